#include "platform/photos/PHAssetResource.h"

#include "platform/photos/PHPhotoLibrary.h"

#include <system_error>

namespace Photos {

std::vector<std::shared_ptr<PHAssetResource>> PHAssetResource::assetResourcesForAsset(
    const std::shared_ptr<PHAsset>& asset)
{
    std::vector<std::shared_ptr<PHAssetResource>> resources;
    if (!asset)
        return resources;
    auto& record = *asset->record();
    auto current = PHPhotoLibrary::sharedPhotoLibrary()->fileOf(record);
    auto make = [&](PHAssetResourceType type, std::filesystem::path file, std::string typeIdentifier) {
        std::shared_ptr<PHAssetResource> resource(new PHAssetResource());
        resource->type = type;
        resource->assetLocalIdentifier = record.localIdentifier;
        resource->uniformTypeIdentifier = std::move(typeIdentifier);
        resource->originalFilename = current.filename().string();
        resource->m_file = std::move(file);
        resources.push_back(resource);
    };
    bool isVideo = record.mediaType == PHAssetMediaType::video;
    if (record.originalPath.empty()) {
        make(isVideo ? PHAssetResourceType::video : PHAssetResourceType::photo, current,
            record.uniformTypeIdentifier);
    } else {
        make(PHAssetResourceType::photo, record.originalPath, record.uniformTypeIdentifier);
        make(PHAssetResourceType::fullSizePhoto, current, "public.jpeg");
    }
    return resources;
}

PHValue PHAssetResource::valueForKey(std::string_view key) const
{
    if (key == "fileSize") {
        std::error_code error;
        auto size = std::filesystem::file_size(m_file, error);
        if (error)
            return std::monostate {};
        return static_cast<std::int64_t>(size);
    }
    if (key == "originalFilename")
        return originalFilename;
    if (key == "uniformTypeIdentifier")
        return uniformTypeIdentifier;
    return std::monostate {};
}

} // namespace Photos
