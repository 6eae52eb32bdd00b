#pragma once

// An image file's data, read for its properties and its pixels: JPEG, PNG and HEIF. A source is
// immutable once made; every operation may be called from any thread.
#include "platform/coregraphics/CGImage.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/Error.h"
#include "platform/imageio/ImageMetadata.h"
#include "platform/imageio/JPEGLayout.h"
#include "platform/imageio/PropertyValue.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace ImageIO {

struct CGImageSourceThumbnailOptions {
    // The longest side of the thumbnail; none keeps the picture's own size. Never enlarges.
    std::optional<std::size_t> maxPixelSize;
    // Turns the picture upright as its orientation property says.
    bool createThumbnailWithTransform { true };
    // False: a JPEG picture comes as its decoder makes it at the smallest reduced scale that still
    // covers maxPixelSize (up to twice as large), not scaled further: no second bitmap is made.
    bool scaleToMaxPixelSize { true };
};

// `image` made smaller, each new pixel the average of the old ones under it (AreaDownscale), so
// that its longer side is `longSide`; the image itself when it is no larger. Null with an error when memory runs out.
std::shared_ptr<CoreGraphics::CGImage> scaledToLongSide(
    std::shared_ptr<CoreGraphics::CGImage> image, std::size_t longSide, Foundation::Error* error = nullptr);

class CGImageSource {
public:
    // Over bytes in memory; the shared bytes are read, never copied or changed.
    static std::shared_ptr<CGImageSource> createWithData(std::shared_ptr<const Foundation::Data>);
    // Over bytes the source then owns. An image destination that holds the only reference to such
    // a source may reuse its buffer for the file it writes instead of copying the picture.
    static std::shared_ptr<CGImageSource> createWithData(Foundation::Data);
    // Reads the file (into a buffer of ReadBufferPool); null with an error when it cannot be read or
    // is larger than 1 GiB.
    static std::shared_ptr<CGImageSource> createWithURL(
        const std::filesystem::path&, Foundation::Error* error = nullptr);

    // The type identifier ("public.jpeg", "public.png", "public.heic"); empty when unknown.
    const std::string& getType() const { return m_type; }
    // 1 for a readable picture, 0 otherwise.
    std::size_t getCount() const { return m_status ? 0 : 1; }
    // Why the data cannot be read; none when it can.
    const std::optional<Foundation::Error>& getStatus() const { return m_status; }

    // PixelWidth, PixelHeight, Depth, ColorModel, HasAlpha (PNG), DPIWidth and DPIHeight when known,
    // Orientation when the file states one, and the {TIFF}, {Exif}, {GPS} and {IPTC} groups present
    // in the file. None for a bad index or unreadable data.
    std::optional<PropertyDictionary> copyPropertiesAtIndex(std::size_t index) const;
    // The pixels as stored (not turned by their orientation). Null with an error for damaged or
    // cut-short data and for pictures larger than the pixel limit (see CoreGraphics::PixelBuffer).
    std::shared_ptr<CoreGraphics::CGImage> createImageAtIndex(
        std::size_t index, Foundation::Error* error = nullptr) const;
    // As above, but a JPEG picture comes back at once while its rows are still being decoded on a
    // worker thread, so its encoding can follow the decoder band by band (see
    // JPEGCodec::decodeIncrementally). A file found damaged part-way leaves the picture failed
    // instead of giving null.
    std::shared_ptr<CoreGraphics::CGImage> createImageAtIndexIncrementally(
        std::size_t index, Foundation::Error* error = nullptr) const;
    // A smaller picture: JPEG files are decoded at the smallest scale that still covers the
    // requested size, then scaled down (scaledToLongSide).
    std::shared_ptr<CoreGraphics::CGImage> createThumbnailAtIndex(
        std::size_t index, const CGImageSourceThumbnailOptions&, Foundation::Error* error = nullptr) const;

    const Foundation::Data& data() const { return *m_data; }
    const std::shared_ptr<const Foundation::Data>& sharedData() const { return m_data; }
    // For image destinations: the stream's layout (JPEG only) and the file's metadata.
    const std::optional<JPEGLayout>& jpegLayout() const { return m_layout; }
    const std::shared_ptr<const ImageMetadata>& metadata() const { return m_metadata; }
    std::size_t pixelWidth() const { return m_width; }
    std::size_t pixelHeight() const { return m_height; }

private:
    friend class CGImageDestination;

    explicit CGImageSource(std::shared_ptr<const Foundation::Data>);
    // Over bytes the source then owns (see relinquishData).
    static std::shared_ptr<CGImageSource> createOwning(std::shared_ptr<Foundation::Data>);
    // The owned bytes, moved out, when nothing but this source refers to them; the source is
    // unusable afterwards.
    std::optional<Foundation::Data> relinquishData();
    void inspect();
    std::shared_ptr<CoreGraphics::CGImage> decode(
        std::optional<std::size_t> longSide, Foundation::Error*) const;
    bool checkIndex(std::size_t index, Foundation::Error*) const;

    std::shared_ptr<const Foundation::Data> m_data;
    Foundation::Data* m_ownedData { nullptr };
    std::string m_type;
    std::optional<Foundation::Error> m_status;
    std::optional<JPEGLayout> m_layout;
    std::shared_ptr<const ImageMetadata> m_metadata;
    PropertyDictionary m_properties;
    std::size_t m_width { 0 };
    std::size_t m_height { 0 };
};

} // namespace ImageIO
