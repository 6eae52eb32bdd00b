/*
 * Pairs a picture source with a property dictionary. Both factories end in fromSource, which reads
 * the first picture's properties; imageBySettingProperties puts another dictionary beside the same
 * source, and writeJPEGRepresentation joins the two in a file.
 */
#include "core/Metadata/CIImage.h"

#include "platform/imageio/CGImageDestination.h"
#include "platform/imageio/ImageProperties.h"

namespace Kasels {

std::shared_ptr<CIImage> CIImage::createWithContentsOfURL(const Foundation::URL& url)
{
    if (!url.isFileURL())
        return nullptr;
    return fromSource(ImageIO::CGImageSource::createWithURL(url.filePath()));
}

std::shared_ptr<CIImage> CIImage::createWithData(Foundation::Data data)
{
    return fromSource(ImageIO::CGImageSource::createWithData(std::move(data)));
}

std::shared_ptr<CIImage> CIImage::fromSource(std::shared_ptr<const ImageIO::CGImageSource> source)
{
    if (!source || source->getCount() == 0)
        return nullptr;
    // Only picture 0 counts, here and when writing. If its properties cannot be had, there is no
    // image.
    auto properties = source->copyPropertiesAtIndex(0);
    if (!properties)
        return nullptr;
    return std::shared_ptr<CIImage>(new CIImage(std::move(source), std::move(*properties)));
}

std::shared_ptr<CIImage> CIImage::imageBySettingProperties(ImageIO::PropertyDictionary properties) const
{
    // The new dictionary replaces the old one without merging, so a caller that wants to keep
    // other entries starts from a copy of properties().
    return std::shared_ptr<CIImage>(new CIImage(m_source, std::move(properties)));
}

std::optional<Foundation::Error> CIImage::writeJPEGRepresentation(const std::filesystem::path& path) const
{
    auto destination = ImageIO::CGImageDestination::createWithURL(path, ImageIO::kUTTypeJPEG, 1);
    if (!destination)
        return Foundation::Error { "CIImage", 1, "a JPEG file cannot be made at " + path.string() };
    destination->addImageFromSource(m_source, 0, m_properties);
    Foundation::Error error;
    // An error is returned only on failure; an empty result means the file was written.
    if (!destination->finalize(&error))
        return error;
    return std::nullopt;
}

} // namespace Kasels
