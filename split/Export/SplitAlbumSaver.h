#pragma once

// Puts a split's written images into the photo library: the application's album "Kasels" (the
// user's library under limited access), one image at a time in date order, and hands back the new
// photos' identifiers by position with one tile record per saved tile.
#include "core/Metadata/ExportImageWriter.h"
#include "core/Records/KaselImage.h"
#include "core/Records/SplitJournal.h"
#include "platform/foundation/Error.h"
#include "platform/photos/PHAssetCollection.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kasels {

class SplitAlbumSaver {
public:
    // Position in the split (0 for the whole picture, k for tile k) to the saved photo's identifier.
    using SavedIdentifiers = std::map<int, std::string>;
    using Completion = std::function<void(SavedIdentifiers, std::vector<std::shared_ptr<KaselImage>> tileRecords)>;
    using Progress = std::function<void(int position)>;

    // Under limited access the library's own collection, else the first album titled "Kasels"; null
    // when there is none. Any thread.
    static std::shared_ptr<Photos::PHAssetCollection> findAppAlbum();
    // One library change that makes the album; the completion runs on the library's queue.
    static void createAppAlbum(std::function<void(bool success, std::optional<Foundation::Error>)> completion);

    // Saves the images oldest first on a queue of its own and returns at once; an image written out
    // to a file is moved into the library, and a file the library did not take is removed. With a
    // journal, each photo's identifier goes into it before the photo is saved; one that cannot be
    // noted is not saved. `progress` follows each image on the saving thread; `completion` runs on the main queue
    // once every image is handled, with only the photos that were really saved (none when the album
    // has gone). A split's tiles are saved only after its whole picture, so a failed whole picture
    // leaves no tile behind in the library.
    static void saveSlideImages(std::vector<ExportImageEntry> images, std::string uuid,
        std::shared_ptr<SplitJournal> journal, Completion completion, Progress progress);

    static constexpr const char* albumTitle = "Kasels";

private:
    // One image in one synchronous library change; its identifier, or none when it was not saved.
    static std::optional<std::string> saveSlideImage(const std::shared_ptr<Photos::PHAssetCollection>& album,
        ExportImageEntry& image, SplitJournal* journal);
};

} // namespace Kasels
