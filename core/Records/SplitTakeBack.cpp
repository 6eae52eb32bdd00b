/*
 * Deletes a split's saved photos from the photo library or, when that does not succeed, stores a
 * record that lists them. takeBack only starts the library change; its result handler moves to the
 * main queue, where the fallback record is written if needed, the journal is finished if the split
 * is settled, and the completion runs last in either case.
 */
#include "core/Records/SplitTakeBack.h"

#include "core/Records/SplitRecordWriter.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHAssetChangeRequest.h"
#include "platform/photos/PHPhotoLibrary.h"

namespace Kasels {

namespace {

bool keepRecord(const std::shared_ptr<Kasel>& record, const SplitTakeBack::SavedPhotos& saved)
{
    std::optional<Foundation::Error> failure;
    // An uncertain outcome counts as a failure here, so the journal stays and the next start can
    // settle the split.
    if (SplitRecordWriter::storeListing(record, saved, &failure) == SplitRecordWriter::Outcome::stored) {
        Foundation::print("The split's photos were kept; its record lists them");
        return true;
    }
    Foundation::print("The split's photos were kept but cannot be recorded: "
        + (failure ? failure->localizedDescription : std::string("unknown")));
    return false;
}

} // namespace

void SplitTakeBack::takeBack(std::shared_ptr<SplitJournal> journal, std::shared_ptr<Kasel> record, SavedPhotos saved,
    std::function<void()> completion)
{
    // Copied out beforehand, because `saved` itself moves into the result handler for the
    // fallback.
    std::vector<std::string> identifiers;
    for (auto& [position, identifier] : saved)
        identifiers.push_back(identifier);
    Photos::PHPhotoLibrary::sharedPhotoLibrary()->performChanges(
        [identifiers] {
            Photos::PHAssetChangeRequest::deleteAssets(
                *Photos::PHAsset::fetchAssetsWithLocalIdentifiers(identifiers, std::nullopt));
        },
        [journal = std::move(journal), record = std::move(record), saved = std::move(saved),
            completion = std::move(completion)](bool success, std::optional<Foundation::Error> error) {
            if (!success)
                Foundation::print("The split's photos cannot be taken back: "
                    + (error ? error->localizedDescription : std::string("failed")));
            // The library calls its handler on a queue of its own, while the record writer belongs
            // on the main queue.
            Foundation::DispatchQueue::main().async([journal, record, saved, completion, success] {
                // The order of the tests matters: a successful deletion skips keepRecord, which
                // would list photos that are gone, and a missing journal is tested last so that
                // the record is still stored without one.
                if ((success || keepRecord(record, saved)) && journal)
                    journal->finish();
                if (completion)
                    completion();
            });
        });
}

} // namespace Kasels
