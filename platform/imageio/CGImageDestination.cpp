/*
 * Produces one JPEG, in memory or in a file, by one of two routes. A bitmap goes to the strip
 * encoder as soon as it is added, and finalizing waits for the result. A picture from a source is
 * left alone until finalizing, when a JPEG's compressed data is joined with new metadata segments
 * and anything else is decoded and encoded. Between encode and writeFile, a missing result means
 * failure, while an empty one means the bytes already went into the file.
 */
#include "platform/imageio/CGImageDestination.h"

#include "platform/foundation/FileManager.h"
#include "platform/imageio/ImageIOError.h"
#include "platform/imageio/ImageMetadata.h"
#include "platform/imageio/ImageProperties.h"
#include "platform/imageio/JPEGScanCheck.h"
#include "platform/imageio/JPEGStripEncoder.h"

#include <fmt/format.h>

namespace ImageIO {

namespace {

// An absent key and a value that is not a number both give 1.0; the range is not checked here.
double compressionQuality(const std::optional<PropertyDictionary>& properties)
{
    if (properties) {
        if (auto* quality = properties->find(kCGImageDestinationLossyCompressionQuality);
            quality && quality->numberValue())
            return *quality->numberValue();
    }
    return 1.0;
}

// The metadata to write and whether keys missing from the dictionary are removals.
// `keepsPicture` says the file keeps the compressed picture `own` was read with.
std::shared_ptr<ImageMetadata> metadataToWrite(const std::optional<PropertyDictionary>& properties,
    const std::shared_ptr<const ImageMetadata>& own, std::size_t width, std::size_t height,
    bool keepsPicture)
{
    // Without a dictionary the source's metadata is carried over, or empty metadata when there is
    // no source.
    if (!properties)
        return (own ? own : ImageMetadata::empty())->forImage(width, height, keepsPicture && own);
    // A dictionary that came from an image source is applied to that source's metadata, with
    // missing keys as removals. The picture counts as kept only if that source is also the one
    // being copied, hence the pointer comparison.
    if (auto& origin = properties->metadataOrigin())
        return origin->applying(*properties, true, width, height, keepsPicture && origin == own);
    return (own ? own : ImageMetadata::empty())->applying(*properties, false, width, height, keepsPicture && own);
}

} // namespace

std::shared_ptr<CGImageDestination> CGImageDestination::createWithData(
    std::string_view type, std::size_t count)
{
    if (type != kUTTypeJPEG || count == 0)
        return nullptr;
    // The constructor is private, which rules out make_shared.
    return std::shared_ptr<CGImageDestination>(new CGImageDestination(std::nullopt, count));
}

std::shared_ptr<CGImageDestination> CGImageDestination::createWithURL(
    const std::filesystem::path& path, std::string_view type, std::size_t count)
{
    if (type != kUTTypeJPEG || count == 0)
        return nullptr;
    return std::shared_ptr<CGImageDestination>(new CGImageDestination(path, count));
}

CGImageDestination::CGImageDestination(std::optional<std::filesystem::path> path, std::size_t count)
    : m_path(std::move(path))
    , m_capacity(count)
{ }

// The picture's encoding, started at once, with the metadata written into the file's head. A file
// that cannot be opened now is tried again, whole, by `finalize`, which reports why it fails.
void CGImageDestination::startEncoding(std::shared_ptr<const CoreGraphics::CGImage> image,
    const std::shared_ptr<const ImageMetadata>& own, bool propertiesKnown)
{
    ImageMetadata::prepareExiv2();
    std::optional<std::vector<JPEGLayout::NewSegment>> segments;
    // When the properties are unknown, segments stays unset and the size is remembered instead,
    // since writeHead needs it after the image has been moved into the encoder.
    if (propertiesKnown)
        segments = metadataToWrite(m_properties, own, image->width(), image->height(), false)->jpegSegments();
    else
        m_awaitingProperties = std::pair(image->width(), image->height());
    JPEGStripEncoder::Output output;
    if (m_path) {
        // The lambda holds its own reference, so the file outlives m_file for as long as the
        // encoder keeps the output. If the file cannot be created, output stays empty.
        m_file = Foundation::AtomicFile::create(*m_path);
        if (auto file = m_file)
            output = [file](std::span<const std::string_view> pieces) { return file->append(pieces); };
    }
    // The quality is fixed here. Properties that arrive later can change the metadata but not this
    // value.
    m_encoder = JPEGStripEncoder::start(
        std::move(image), compressionQuality(m_properties), std::move(segments), std::move(output));
}

void CGImageDestination::writeHead()
{
    if (!m_awaitingProperties || !m_encoder)
        return;
    auto [width, height] = *m_awaitingProperties;
    // Cleared before the head is set, so it is set once: a later setImageProperties or the call
    // from encode finds nothing to do.
    m_awaitingProperties.reset();
    m_encoder->setMetadata(metadataToWrite(m_properties, nullptr, width, height, false)->jpegSegments());
}

void CGImageDestination::addImage(
    std::shared_ptr<const CoreGraphics::CGImage> image, std::optional<PropertyDictionary> properties)
{
    // Surplus images are counted but otherwise dropped, so that finalize can refuse them and name
    // their number. A null image counts too, and leaves no encoder, which encode reports.
    ++m_added;
    if (m_added > 1)
        return;
    m_properties = std::move(properties);
    // Encoding starts now, on every core, so it overlaps whatever the caller does before finalize.
    if (image)
        startEncoding(std::move(image), nullptr);
}

void CGImageDestination::addImageBeforeProperties(std::shared_ptr<const CoreGraphics::CGImage> image)
{
    ++m_added;
    if (m_added > 1)
        return;
    if (image)
        startEncoding(std::move(image), nullptr, false);
}

void CGImageDestination::setImageProperties(PropertyDictionary properties)
{
    if (!m_awaitingProperties)
        return;
    m_properties = std::move(properties);
    writeHead();
}

void CGImageDestination::addImageFromSource(std::shared_ptr<const CGImageSource> source, std::size_t index,
    std::optional<PropertyDictionary> properties)
{
    ++m_added;
    if (m_added > 1)
        return;
    // Nothing is checked or decoded yet; a bad index or a damaged source shows up in finalize.
    m_source = std::move(source);
    m_sourceIndex = index;
    m_properties = std::move(properties);
}

std::optional<Foundation::Data> CGImageDestination::encode(Foundation::Error* error)
{
    ImageMetadata::prepareExiv2();
    if (m_source) {
        // Index 0 is the one index accepted. If the source has a status of its own, that error is
        // passed on in place of the general one.
        if (m_source->getCount() == 0 || m_sourceIndex != 0) {
            if (m_source->getStatus() && error)
                *error = *m_source->getStatus();
            else
                report(error, ImageIOErrorCode::badIndex,
                    fmt::format("the image source has no image at index {}", m_sourceIndex));
            return std::nullopt;
        }
        auto& own = m_source->metadata();
        if (auto& layout = m_source->jpegLayout()) {
            // The compressed picture is kept as it is; only the metadata segments are new. A
            // damaged one is not copied into a file that would look sound.
            std::string damage;
            auto& data = m_source->data();
            // The second check runs only if the first succeeds, so damage describes the first
            // problem found.
            if (!layout->holdsWholePicture(data.data(), data.size(), &damage)
                || !JPEGScanCheck::holdsEveryBlock(data.data(), data.size(), &damage)) {
                report(error, ImageIOErrorCode::damaged, damage);
                return std::nullopt;
            }
            auto metadata = metadataToWrite(m_properties, own, layout->width(), layout->height(), true);
            // A colour profile in the source's metadata is cleared before the segments are made,
            // and splicing is told of it through its last argument.
            bool ownProfile = own && own->hasICCProfile();
            if (ownProfile)
                metadata->iccProfile.clear();
            auto segments = metadata->jpegSegments();
            if (m_source.use_count() == 1) {
                // Nobody else can see this source: its buffer becomes the file.
                auto ownLayout = *layout;
                // The layout was copied above because the reference points into the source, which
                // is released before the copy is used. If the source does not give up its buffer,
                // control falls through to the copying path below.
                if (auto bytes = const_cast<CGImageSource&>(*m_source).relinquishData()) {
                    m_source.reset();
                    return ownLayout.splicing(std::move(*bytes), segments, !ownProfile);
                }
            }
            auto& bytes = m_source->data();
            return layout->splicing(bytes.data(), bytes.size(), segments, !ownProfile);
        }
        // No JPEG layout means no compressed picture to keep, so the image is decoded and encoded
        // afresh, with the source's metadata passed along.
        auto image = m_source->createImageAtIndex(m_sourceIndex, error);
        if (!image)
            return std::nullopt;
        startEncoding(std::move(image), own);
    }
    if (!m_encoder) {
        report(error, ImageIOErrorCode::writeFailed, "there is no image to write");
        return std::nullopt;
    }
    // If the properties never came, the head is settled now with empty metadata. This has to
    // precede the wait, because the encoder was started without its segments.
    writeHead();
    return m_encoder->wait(error);
}

bool CGImageDestination::finalize(Foundation::Error* error)
{
    if (m_finalized) {
        report(error, ImageIOErrorCode::writeFailed, "the image destination was already finalized");
        return false;
    }
    // Set before the other checks, so a failed attempt also uses up the destination and a second
    // call reports an error.
    m_finalized = true;
    if (m_added == 0) {
        report(error, ImageIOErrorCode::writeFailed, "no image was added to the image destination");
        return false;
    }
    // A larger capacity does not help: with a count of 3, adding two images is still refused.
    if (m_added > m_capacity || m_added > 1) {
        report(error, ImageIOErrorCode::unsupported,
            fmt::format("{} images were added; a JPEG file holds one", m_added));
        return false;
    }
    auto output = encode(error);
    // Tests for a missing result, not an empty one; empty data is the normal outcome when the
    // encoder wrote into the file.
    if (!output)
        return false;
    if (m_path) {
        if (auto failure = writeFile(*output)) {
            report(error, ImageIOErrorCode::writeFailed,
                fmt::format(
                    "the file {} cannot be written: {}", m_path->string(), failure->localizedDescription));
            return false;
        }
        return true;
    }
    m_output = std::move(*output);
    return true;
}

std::optional<Foundation::Error> CGImageDestination::writeFile(const Foundation::Data& output)
{
    // The encoder wrote into the file as it went; anything else is written whole now.
    auto file = std::move(m_file);
    // Committing needs both an open file and empty output. Spliced data, or an encoding made while
    // the file could not be opened, arrives as bytes and takes the other path.
    if (file && output.empty())
        return file->commit();
    return Foundation::FileManager::defaultManager().writeAtomically(*m_path, output);
}

} // namespace ImageIO
