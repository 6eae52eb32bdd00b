#pragma once

// Writes one image as a JPEG file together with a property dictionary: the Exif, TIFF, GPS and
// IPTC groups are written back through exiv2 (IPTC as UTF-8, with its character-set marker). An
// image copied from a JPEG source keeps its compressed bytes; only its metadata is rewritten.
#include "platform/coregraphics/CGImage.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/Error.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/imageio/JPEGStripEncoder.h"
#include "platform/imageio/PropertyValue.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ImageIO {

class CGImageDestination {
public:
    // Into memory; `data()` holds the file after `finalize`. Only "public.jpeg" can be written:
    // any other type gives null.
    static std::shared_ptr<CGImageDestination> createWithData(std::string_view type, std::size_t count);
    // Into a file, which takes its name only once whole (see Foundation::AtomicFile). An encoded
    // image is written out as it is encoded, so it never waits in memory; `data()` stays empty.
    static std::shared_ptr<CGImageDestination> createWithURL(
        const std::filesystem::path&, std::string_view type, std::size_t count);

    // `properties` may hold kCGImageDestinationLossyCompressionQuality (0 to 1, default 1 when
    // absent; 1 is libjpeg-turbo quality 100 with full-resolution colour). A dictionary read from
    // an image source replaces that file's metadata: what differs is written, what is missing is
    // removed, and tags it does not show are kept. Any other dictionary is added over nothing.
    // The encoding starts here, on every core (see JPEGStripEncoder), and `finalize` waits for it.
    void addImage(std::shared_ptr<const CoreGraphics::CGImage>,
        std::optional<PropertyDictionary> properties = std::nullopt);
    // An image whose properties are not known yet: its encoding starts here, at the default
    // quality, and the file's head waits for `setImageProperties` (or for `finalize`, which then
    // writes none).
    void addImageBeforeProperties(std::shared_ptr<const CoreGraphics::CGImage>);
    // The properties of the image added before them, taken as `addImage` takes them but for the
    // quality. Later calls are ignored.
    void setImageProperties(PropertyDictionary properties);
    // The image at `index` of `source`. Without properties its own metadata is kept. A dictionary
    // read from an image source replaces metadata as above; any other dictionary is added over the
    // source's own metadata.
    void addImageFromSource(std::shared_ptr<const CGImageSource>, std::size_t index,
        std::optional<PropertyDictionary> properties = std::nullopt);

    // Encodes and writes. False with an error when no image or too many were added, or the image
    // cannot be encoded or written. Always written: the pixel size is the image's own, and no
    // embedded thumbnail is carried over.
    bool finalize(Foundation::Error* error = nullptr);

    const Foundation::Data& data() const { return m_output; }
    Foundation::Data takeData() { return std::move(m_output); }

private:
    CGImageDestination(std::optional<std::filesystem::path>, std::size_t count);
    std::optional<Foundation::Data> encode(Foundation::Error*);
    // The encoding of `image`, started now, into the file when there is one; the file's head waits
    // for the properties unless `propertiesKnown`.
    void startEncoding(std::shared_ptr<const CoreGraphics::CGImage> image,
        const std::shared_ptr<const ImageMetadata>& own, bool propertiesKnown = true);
    // The file's head for the properties, once they are known.
    void writeHead();
    // Puts the finished file in its place; the reason when it cannot be.
    std::optional<Foundation::Error> writeFile(const Foundation::Data& output);

    std::optional<std::filesystem::path> m_path;
    std::size_t m_capacity { 1 };
    std::size_t m_added { 0 };
    std::shared_ptr<JPEGStripEncoder> m_encoder;
    // The file the encoder writes into, shared with it until it is done.
    std::shared_ptr<Foundation::AtomicFile> m_file;
    // The size of an image whose properties are still to come; none once they came.
    std::optional<std::pair<std::size_t, std::size_t>> m_awaitingProperties;
    std::shared_ptr<const CGImageSource> m_source;
    std::size_t m_sourceIndex { 0 };
    std::optional<PropertyDictionary> m_properties;
    bool m_finalized { false };
    Foundation::Data m_output;
};

} // namespace ImageIO
