#pragma once

// A temporary copy of one photo's full image data in the Documents folder, kept while a split is
// exported: Documents/<local identifier with every "/" as "_">.png, holding the bytes exactly as the
// photo library delivered them (JPEG, HEIF...; the name's ending says nothing of the format). The
// platform adds these operations to the photo asset type; here they take the photo.
#include "platform/foundation/Data.h"
#include "platform/photos/PHAsset.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Kasels {

class ImageFileCache {
public:
    static std::filesystem::path cachedImagePath(const std::string& localIdentifier);

    // The whole file, read on the calling thread; none when it is absent or unreadable.
    static std::optional<Foundation::Data> loadCachedImageData(const Photos::PHAsset&);
    static bool hasCachedImage(const Photos::PHAsset&);
    // Replaces any earlier copy with one atomic write on the background queue; the completion runs
    // once, on the main queue, when the bytes are on disk or the write has failed.
    static void saveCachedImage(const Photos::PHAsset&, std::shared_ptr<const Foundation::Data> bytes,
        std::function<void()> completion);
    // Removes the file on the background queue, when there is one; nobody is told.
    static void removeCachedImage(const Photos::PHAsset&);

private:
    static void saveCachedImage(const std::string& localIdentifier,
        std::shared_ptr<const Foundation::Data> bytes, std::function<void()> completion, bool removalTried);
    static void writeCachedFile(std::shared_ptr<const Foundation::Data> bytes, std::filesystem::path path,
        std::function<void()> completion);
    static void removeCachedFile(std::filesystem::path path, std::function<void()> completion);
};

} // namespace Kasels
