/*
 * Recognises a JPEG, PNG or HEIF picture from its bytes, gathers its size and properties once, and
 * decodes pixels only when asked. The factory functions build a source and run inspect, which
 * leaves either an error in m_status or the filled-in properties. The reading operations pass
 * checkIndex first, so decode can rely on a picture that inspect accepted. Thumbnails add scaling
 * and turning on top of decoding. relinquishData ends a source's use by moving its bytes out and
 * setting m_status.
 */
#include "platform/imageio/CGImageSource.h"

#include "platform/imageio/AreaDownscale.h"
#include "platform/imageio/HEIFCodec.h"
#include "platform/imageio/ImageIOError.h"
#include "platform/imageio/ImageOrientation.h"
#include "platform/imageio/ImageProperties.h"
#include "platform/imageio/JPEGCodec.h"
#include "platform/imageio/PNGCodec.h"
#include "platform/imageio/ReadBufferPool.h"

#include <cmath>
#include <fmt/format.h>
#include <fstream>

namespace ImageIO {

using CoreGraphics::CGImage;

namespace {

constexpr std::uintmax_t largestFile = 1ull << 30;

// The resolution in dots per inch a JPEG states, from its JFIF header or its Exif resolution.
std::optional<std::pair<double, double>> jpegResolution(
    const JPEGLayout& layout, const PropertyDictionary& groups)
{
    // A usable JFIF header wins over Exif. It has the unit at byte 7 and two big-endian densities
    // at bytes 8 to 11, hence the minimum of 12. Bytes 0x01 0x2C give 256 + 44 = 300. Unit 1 is
    // dots per inch and unit 2 dots per centimetre, so 118 becomes 118 * 2.54 = 299.72. With
    // another unit or a zero density the Exif values get their turn.
    for (auto& segment : layout.segments()) {
        if (segment.marker == JPEGLayout::APP0 && segment.startsWith({ "JFIF\0", 5 })
            && segment.payloadLength >= 12) {
            auto units = segment.payload[7];
            double x = (segment.payload[8] << 8) | segment.payload[9];
            double y = (segment.payload[10] << 8) | segment.payload[11];
            if (units == 1 && x > 0 && y > 0)
                return std::pair { x, y };
            if (units == 2 && x > 0 && y > 0)
                return std::pair { x * 2.54, y * 2.54 };
        }
    }
    if (auto* tiff = groups.dictionary(kCGImagePropertyTIFFDictionary)) {
        auto* x = tiff->find(kCGImagePropertyTIFFXResolution);
        auto* y = tiff->find(kCGImagePropertyTIFFYResolution);
        auto* unit = tiff->find(kCGImagePropertyTIFFResolutionUnit);
        // Unit 3 is centimetres; a missing or other unit is taken as inches.
        auto factor = unit && unit->integerValue() == 3 ? 2.54 : 1.0;
        if (x && y && x->numberValue() && y->numberValue() && *x->numberValue() > 0 && *y->numberValue() > 0)
            return std::pair { *x->numberValue() * factor, *y->numberValue() * factor };
    }
    return std::nullopt;
}

} // namespace

std::shared_ptr<CGImageSource> CGImageSource::createWithData(std::shared_ptr<const Foundation::Data> data)
{
    // Null becomes empty data, so m_data can be dereferenced without a test and inspect reports an
    // empty file.
    if (!data)
        data = std::make_shared<const Foundation::Data>();
    auto source = std::shared_ptr<CGImageSource>(new CGImageSource(std::move(data)));
    source->inspect();
    return source;
}

std::shared_ptr<CGImageSource> CGImageSource::createWithData(Foundation::Data data)
{
    return createOwning(std::make_shared<Foundation::Data>(std::move(data)));
}

std::shared_ptr<CGImageSource> CGImageSource::createOwning(std::shared_ptr<Foundation::Data> owned)
{
    // Taken before the move empties owned. It refers to the same object as m_data but without
    // const, which lets relinquishData move the bytes out; m_data keeps the object alive.
    auto* bytes = owned.get();
    auto source = std::shared_ptr<CGImageSource>(new CGImageSource(std::move(owned)));
    source->m_ownedData = bytes;
    source->inspect();
    return source;
}

std::optional<Foundation::Data> CGImageSource::relinquishData()
{
    // Another holder of the shared pointer, for example through sharedData, raises the count above
    // one and the bytes stay here. A source over bytes the caller shared has no m_ownedData and
    // gives none too.
    if (!m_ownedData || m_data.use_count() != 1)
        return std::nullopt;
    auto data = std::move(*m_ownedData);
    m_ownedData = nullptr;
    m_layout.reset();
    // m_data still points at the moved-from object, so the status is set to make checkIndex turn
    // away later reads.
    m_status = makeImageIOError(ImageIOErrorCode::unreadable, "the image source gave its data away");
    return data;
}

std::shared_ptr<CGImageSource> CGImageSource::createWithURL(
    const std::filesystem::path& path, Foundation::Error* error)
{
    std::error_code failure;
    auto size = std::filesystem::file_size(path, failure);
    if (failure) {
        report(error, ImageIOErrorCode::unreadable,
            fmt::format("the file {} cannot be read: {}", path.string(), failure.message()));
        return nullptr;
    }
    if (size > largestFile) {
        report(error, ImageIOErrorCode::tooLarge,
            fmt::format("the file {} is too large to open ({} bytes)", path.string(), size));
        return nullptr;
    }
    auto data = ReadBufferPool::shared().take(static_cast<std::size_t>(size));
    std::ifstream file(path, std::ios::binary);
    // Reaching the end of the file before the buffer is full puts the stream in its fail state, so
    // a short read is an error and not a half-filled picture.
    if (!file
        || !file.read(reinterpret_cast<char*>(data->data()), static_cast<std::streamsize>(data->size()))) {
        report(error, ImageIOErrorCode::unreadable, fmt::format("the file {} cannot be read", path.string()));
        return nullptr;
    }
    // Bytes that hold no known picture still give a source; the reason is then in getStatus, not
    // in error.
    return createOwning(std::move(data));
}

CGImageSource::CGImageSource(std::shared_ptr<const Foundation::Data> data)
    : m_data(std::move(data))
{ }

void CGImageSource::inspect()
{
    auto* bytes = m_data->data();
    auto size = m_data->size();
    // Each failure returns before m_properties is assigned, so a failed source keeps an empty
    // dictionary, though its type may already be set.
    auto fail = [&](ImageIOErrorCode code, std::string reason) {
        m_status = makeImageIOError(code, std::move(reason));
    };
    if (size == 0)
        return fail(ImageIOErrorCode::unknownFormat, "the file is empty");

    PropertyDictionary properties;
    if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        m_type = kUTTypeJPEG;
        std::string reason;
        // decode dereferences the layout of a JPEG without a test. A failed parse is recorded as
        // the status, so checkIndex stops callers before they get there.
        m_layout = JPEGLayout::parse(bytes, size, &reason);
        if (!m_layout)
            return fail(ImageIOErrorCode::damaged, reason);
        m_width = m_layout->width();
        m_height = m_layout->height();
        m_metadata = ImageMetadata::fromJPEG(*m_layout);
        properties = m_metadata->properties();
        auto components = m_layout->components();
        properties.set(kCGImagePropertyColorModel,
            components == 1       ? kCGImagePropertyColorModelGray
                : components == 4 ? kCGImagePropertyColorModelCMYK
                                  : kCGImagePropertyColorModelRGB);
        // Needs the properties already copied from the metadata, since the Exif fallback looks in
        // their {TIFF} group.
        if (auto resolution = jpegResolution(*m_layout, properties)) {
            properties.set(kCGImagePropertyDPIWidth, resolution->first);
            properties.set(kCGImagePropertyDPIHeight, resolution->second);
        }
    } else if (PNGCodec::looksLikePNG(bytes, size)) {
        m_type = kUTTypePNG;
        std::string reason;
        auto header = PNGCodec::readHeader(bytes, size, &reason);
        if (!header)
            return fail(ImageIOErrorCode::damaged, reason);
        m_width = header->width;
        m_height = header->height;
        m_metadata = ImageMetadata::fromFile(bytes, size);
        properties = m_metadata->properties();
        properties.set(kCGImagePropertyColorModel,
            header->isGray ? kCGImagePropertyColorModelGray : kCGImagePropertyColorModelRGB);
        properties.set(kCGImagePropertyHasAlpha, header->hasAlpha);
        properties.set(kCGImagePropertyDepth, header->bitsPerComponent);
    } else if (HEIFCodec::looksLikeHEIF(bytes, size)) {
        m_type = kUTTypeHEIC;
        std::string reason;
        auto header = HEIFCodec::readHeader(bytes, size, &reason);
        if (!header)
            return fail(ImageIOErrorCode::damaged, reason);
        m_width = header->width;
        m_height = header->height;
        m_metadata = header->metadata;
        properties = m_metadata->properties();
        properties.set(kCGImagePropertyColorModel, kCGImagePropertyColorModelRGB);
        if (header->hasAlpha)
            properties.set(kCGImagePropertyHasAlpha, true);
    } else {
        return fail(ImageIOErrorCode::unknownFormat, "the data is not a JPEG, PNG or HEIF image");
    }
    if (m_width == 0 || m_height == 0)
        return fail(ImageIOErrorCode::damaged, "the image has no pixels");
    properties.set(kCGImagePropertyPixelWidth, m_width);
    properties.set(kCGImagePropertyPixelHeight, m_height);
    // PNG has stated its own depth above; a picture whose properties have none is given 8 bits.
    if (!properties.contains(kCGImagePropertyDepth))
        properties.set(kCGImagePropertyDepth, 8);
    properties.setMetadataOrigin(m_metadata);
    m_properties = std::move(properties);
}

bool CGImageSource::checkIndex(std::size_t index, Foundation::Error* error) const
{
    // The status comes first, so an unreadable source gives the same reason for every index.
    if (m_status) {
        if (error)
            *error = *m_status;
        return false;
    }
    if (index != 0) {
        report(error, ImageIOErrorCode::badIndex,
            fmt::format("the file holds one image; there is no image at index {}", index));
        return false;
    }
    return true;
}

std::optional<PropertyDictionary> CGImageSource::copyPropertiesAtIndex(std::size_t index) const
{
    if (!checkIndex(index, nullptr))
        return std::nullopt;
    return m_properties;
}

std::shared_ptr<CGImage> CGImageSource::decode(
    std::optional<std::size_t> longSide, Foundation::Error* error) const
{
    // To be called only after checkIndex has passed. PNG takes no longSide here, so a caller that
    // needs a limit has to scale the result itself, as createThumbnailAtIndex does.
    auto* bytes = m_data->data();
    auto size = m_data->size();
    if (m_type == kUTTypeJPEG)
        return JPEGCodec::decode(bytes, size, *m_layout, longSide, error);
    if (m_type == kUTTypePNG)
        return PNGCodec::decode(bytes, size, error);
    return HEIFCodec::decode(bytes, size, longSide, error);
}

std::shared_ptr<CGImage> CGImageSource::createImageAtIndex(std::size_t index, Foundation::Error* error) const
{
    if (!checkIndex(index, error))
        return nullptr;
    return decode(std::nullopt, error);
}

std::shared_ptr<CGImage> CGImageSource::createImageAtIndexIncrementally(
    std::size_t index, Foundation::Error* error) const
{
    if (!checkIndex(index, error))
        return nullptr;
    // The decoder gets the shared pointer, not bare bytes, because rows are still being decoded
    // after this call returns. While a copy of it is held, relinquishData refuses.
    if (m_type == kUTTypeJPEG)
        return JPEGCodec::decodeIncrementally(m_data, *m_layout, error);
    return decode(std::nullopt, error);
}

std::shared_ptr<CGImage> CGImageSource::createThumbnailAtIndex(
    std::size_t index, const CGImageSourceThumbnailOptions& options, Foundation::Error* error) const
{
    if (!checkIndex(index, error))
        return nullptr;
    // A maximum of zero switches the exact scaling off, like a missing one.
    bool scaling = options.maxPixelSize && *options.maxPixelSize > 0 && options.scaleToMaxPixelSize;
    std::shared_ptr<CGImage> image;
    // Decoding and scaling happen in one call here, so the scaledToLongSide step of the other
    // branch is not needed.
    if (scaling && m_type == kUTTypeJPEG && JPEGCodec::decodesInBands(*m_layout)) {
        image = JPEGCodec::decodeScaledDown(m_data->data(), m_data->size(), *m_layout, *options.maxPixelSize, error);
        if (!image)
            return nullptr;
    } else {
        image = decode(options.maxPixelSize, error);
        if (!image)
            return nullptr;
        if (scaling) {
            image = scaledToLongSide(std::move(image), *options.maxPixelSize, error);
            if (!image)
                return nullptr;
        }
    }
    // Turning comes last, on the smaller picture. A quarter turn swaps the sides but keeps the
    // longer one, so the limit still holds: 4000 x 3000 with a maximum of 1000 becomes 1000 x 750,
    // then 750 x 1000. Without a stated orientation 1 is used, which means as stored.
    if (options.createThumbnailWithTransform && m_metadata) {
        image = ImageOrientation::upright(image, m_metadata->orientation().value_or(1));
        if (!image)
            report(error, ImageIOErrorCode::outOfMemory,
                "there is not enough memory to turn the picture upright");
    }
    return image;
}

std::shared_ptr<CGImage> scaledToLongSide(
    std::shared_ptr<CGImage> image, std::size_t longSide, Foundation::Error* error)
{
    auto [width, height] = AreaDownscale::sizeWithLongSide(image->width(), image->height(), longSide);
    if (width == image->width() && height == image->height())
        return image;
    return AreaDownscale::downscaled(*image, width, height, error);
}

} // namespace ImageIO
