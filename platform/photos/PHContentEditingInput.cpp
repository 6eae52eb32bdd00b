#include "platform/photos/PHContentEditingInput.h"

#include "platform/imageio/CGImageSource.h"

namespace Photos {

std::shared_ptr<PHContentEditingInput> PHContentEditingInput::create(
    AssetPointer asset, std::filesystem::path file, std::shared_ptr<PHAdjustmentData> adjustmentData)
{
    std::shared_ptr<PHContentEditingInput> input(new PHContentEditingInput());
    input->mediaType = asset->mediaType;
    input->mediaSubtypes = asset->mediaSubtypes;
    input->creationDate = asset->creationDate;
    input->location = asset->location;
    input->uniformTypeIdentifier = asset->uniformTypeIdentifier;
    input->fullSizeImageURL = Foundation::URL::fileURL(file);
    input->fullSizeImageOrientation = asset->orientation;
    input->adjustmentData = std::move(adjustmentData);
    input->m_assetIdentifier = asset->localIdentifier;
    input->m_contentRevision = asset->contentRevision;
    return input;
}

std::shared_ptr<CoreGraphics::CGImage> PHContentEditingInput::displaySizeImage() const
{
    std::call_once(m_displayOnce, [this] {
        if (!fullSizeImageURL)
            return;
        auto source = ImageIO::CGImageSource::createWithURL(fullSizeImageURL->filePath());
        if (!source)
            return;
        ImageIO::CGImageSourceThumbnailOptions options;
        options.maxPixelSize = 1024;
        m_displayImage = source->createThumbnailAtIndex(0, options);
    });
    return m_displayImage;
}

} // namespace Photos
