#pragma once

// What the metadata path uses of a Core Image image: a picture file as read (decoded only when it
// must be re-encoded), its image properties, copies carrying other properties, and writing it as a
// JPEG the way a Core Image context does.
#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/imageio/PropertyValue.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace Kasels {

class CIImage {
public:
    // Null when the file cannot be read or holds no picture.
    static std::shared_ptr<CIImage> createWithContentsOfURL(const Foundation::URL&);
    static std::shared_ptr<CIImage> createWithData(Foundation::Data);

    const ImageIO::PropertyDictionary& properties() const { return m_properties; }
    // The same picture carrying `properties` instead.
    std::shared_ptr<CIImage> imageBySettingProperties(ImageIO::PropertyDictionary properties) const;

    // Writes the picture with its properties as a JPEG file, atomically. A JPEG keeps its compressed
    // picture, so re-rendering only for new metadata loses nothing; other formats are encoded at
    // full quality.
    std::optional<Foundation::Error> writeJPEGRepresentation(const std::filesystem::path&) const;

    // The file's bytes, shared and never copied.
    const Foundation::Data& data() const { return m_source->data(); }
    const std::shared_ptr<const ImageIO::CGImageSource>& source() const { return m_source; }

private:
    CIImage(std::shared_ptr<const ImageIO::CGImageSource> source, ImageIO::PropertyDictionary properties)
        : m_source(std::move(source))
        , m_properties(std::move(properties))
    { }
    static std::shared_ptr<CIImage> fromSource(std::shared_ptr<const ImageIO::CGImageSource>);

    std::shared_ptr<const ImageIO::CGImageSource> m_source;
    ImageIO::PropertyDictionary m_properties;
};

} // namespace Kasels
