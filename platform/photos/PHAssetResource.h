#pragma once

// The files behind a photo: the photo as made and, once edited, its current full-size version.
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHInfoDictionary.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Photos {

class PHAssetResource {
public:
    static std::vector<std::shared_ptr<PHAssetResource>> assetResourcesForAsset(
        const std::shared_ptr<PHAsset>&);

    PHAssetResourceType type { PHAssetResourceType::photo };
    std::string assetLocalIdentifier;
    std::string uniformTypeIdentifier;
    std::string originalFilename;

    // "fileSize" (bytes, an integer), "originalFilename", "uniformTypeIdentifier"; empty for others or
    // when the file is gone.
    PHValue valueForKey(std::string_view key) const;

private:
    PHAssetResource() = default;
    std::filesystem::path m_file;
};

struct PHAssetResourceCreationOptions {
    std::optional<std::string> originalFilename;
    std::optional<std::string> uniformTypeIdentifier;
    // With a file resource: move the file instead of copying it.
    bool shouldMoveFile { false };
};

} // namespace Photos
