/*
 * Finds or creates the album and saves a split's images into it. Each image becomes one operation
 * on a serial queue, and a final operation on the main queue depends on all of them. The
 * operations share a map of saved identifiers and a flag telling the tiles whether the whole
 * picture is missing. Both work without a lock of their own because the images run one after
 * another and the final operation starts last. Each save is a blocking library change, so its
 * outcome is known before the next image starts.
 */
#include "split/Export/SplitAlbumSaver.h"

#include "core/Records/SplitRecordWriter.h"
#include "platform/foundation/BlockOperation.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHAssetChangeRequest.h"
#include "platform/photos/PHAssetCollectionChangeRequest.h"
#include "platform/photos/PHPhotoLibrary.h"

#include <algorithm>
#include <atomic>

namespace Kasels {

using namespace Photos;

std::shared_ptr<PHAssetCollection> SplitAlbumSaver::findAppAlbum()
{
    if (PHPhotoLibrary::authorizationStatusForAccessLevel(PHAccessLevel::readWrite)
        == PHAuthorizationStatus::limited) {
        return PHAssetCollection::fetchAssetCollectionsWithType(PHAssetCollectionType::smartAlbum,
            PHAssetCollectionSubtype::smartAlbumUserLibrary, PHFetchOptions {})
            ->firstObject();
    }
    PHFetchOptions options;
    // The title goes in as an argument and not as part of the format, so quotes in it could not
    // break the predicate.
    options.predicate = NSPredicate::predicateWithFormat("title = %@", { std::string(albumTitle) });
    return PHAssetCollection::fetchAssetCollectionsWithType(
        PHAssetCollectionType::album, PHAssetCollectionSubtype::any, options)
        ->firstObject();
}

void SplitAlbumSaver::createAppAlbum(std::function<void(bool, std::optional<Foundation::Error>)> completion)
{
    PHPhotoLibrary::sharedPhotoLibrary()->performChanges(
        [] { PHAssetCollectionChangeRequest::creationRequestForAssetCollectionWithTitle(albumTitle); },
        [completion = std::move(completion)](bool success, std::optional<Foundation::Error> error) {
            // Calling an empty `std::function` throws, so a caller that passes no completion is
            // served by this check.
            if (completion)
                completion(success, std::move(error));
        });
}

void SplitAlbumSaver::saveSlideImages(std::vector<ExportImageEntry> images, std::string uuid,
    std::shared_ptr<SplitJournal> journal, Completion completion, Progress progress)
{
    auto album = findAppAlbum();
    if (!album) {
        // Gone since the images were written: the split ends as one that saved nothing.
        Foundation::print("saveSlideImages: the album \"" + std::string(albumTitle) + "\" is gone");
        // Queued on the main queue so that the caller gets its completion on the same queue as
        // after an ordinary run.
        Foundation::OperationQueue::main()->addOperation([completion] {
            if (completion)
                completion({}, {});
        });
        return;
    }
    // The order decides whether tiles are saved at all: the whole picture has to come first.
    // Stability keeps the caller's order for equal dates, so positions 0, 2 and 1 dated 10, 10 and
    // 9 become 1, 0, 2, and the check on the front entry then treats the whole picture as missing.
    std::stable_sort(images.begin(), images.end(),
        [](const ExportImageEntry& a, const ExportImageEntry& b) { return a.creationDate < b.creationDate; });

    // Written by one image operation at a time, read by the final one after all of them.
    auto saved = std::make_shared<SavedIdentifiers>();
    // Tiles wait for the whole picture, which is the oldest; one that was never written counts as
    // missing too.
    auto wholePictureMissing = std::make_shared<std::atomic<bool>>(images.empty() || images.front().position != 0);
    auto queue = Foundation::OperationQueue::create();
    // With more than one at a time, a tile could read the flag before the whole picture's result
    // is in, and two operations could change the map together.
    queue->setMaxConcurrentOperationCount(1);
    auto finalOperation = Foundation::BlockOperation::create([saved, uuid, completion] {
        // The records are built from the map before the next statement moves it away.
        auto tileRecords = SplitRecordWriter::tileRecords(uuid, *saved);
        if (completion)
            completion(std::move(*saved), std::move(tileRecords));
    });
    for (auto& entry : images) {
        // Copied out before the entry is moved into the operation, because the completion block
        // still needs it.
        int position = entry.position;
        auto operation = Foundation::BlockOperation::create(
            [album, image = std::move(entry), saved, wholePictureMissing, journal]() mutable {
                // If position 0 fails, tiles 1 to 9 skip the save but still run the rest of the
                // block, so their files are removed and their progress is reported. A failed tile
                // does not set the flag, and the tiles after it go on.
                if (image.position == 0 || !wholePictureMissing->load()) {
                    auto identifier = saveSlideImage(album, image, journal.get());
                    if (identifier)
                        saved->emplace(image.position, std::move(*identifier));
                    else if (image.position == 0)
                        wholePictureMissing->store(true);
                }
                // A file the library did not take is not kept.
                if (image.file)
                    Foundation::FileManager::defaultManager().removeItem(*image.file);
            });
        operation->completionBlock = [progress, position] {
            if (progress)
                progress(position);
        };
        // The dependency is set before either operation is queued, so the final one cannot start
        // early. With no images it has no dependencies, and the completion gets an empty map.
        finalOperation->addDependency(operation);
        queue->addOperation(operation);
    }
    Foundation::OperationQueue::main()->addOperation(finalOperation);
}

std::optional<std::string> SplitAlbumSaver::saveSlideImage(
    const std::shared_ptr<PHAssetCollection>& album, ExportImageEntry& image, SplitJournal* journal)
{
    std::optional<std::string> identifier;
    // The call waits for the change to finish, which is why the block may capture locals by
    // reference.
    auto error = PHPhotoLibrary::sharedPhotoLibrary()->performChangesAndWait([&] {
        auto albumRequest = PHAssetCollectionChangeRequest::changeRequestForAssetCollection(album);
        if (!albumRequest)
            return;
        auto request = PHAssetCreationRequest::creationRequestForAsset();
        auto placeholder = request->placeholderForCreatedAsset();
        if (!placeholder)
            return;
        // Noted before the photo exists, so a kill at any later moment leaves it findable. A photo
        // that cannot be noted gets no picture, and the library refuses the whole change.
        if (journal && !journal->notePhoto(image.position, placeholder->localIdentifier))
            return;
        if (image.file) {
            PHAssetResourceCreationOptions options;
            options.shouldMoveFile = true;
            request->addResourceWithType(PHAssetResourceType::photo, Foundation::URL::fileURL(*image.file), options);
        } else {
            request->addResourceWithType(PHAssetResourceType::photo, std::move(image.data));
        }
        request->setCreationDate(image.creationDate);
        // Set only once every early return is behind it, so a change abandoned half-way yields no
        // identifier even if the library reports no error.
        identifier = placeholder->localIdentifier;
        albumRequest->addAssets({ placeholder });
    });
    // The identifier may already be set when the library refuses the change, so the error decides.
    if (error) {
        Foundation::print("saveImage: there was a problem: " + error->localizedDescription);
        return std::nullopt;
    }
    return identifier;
}

} // namespace Kasels
