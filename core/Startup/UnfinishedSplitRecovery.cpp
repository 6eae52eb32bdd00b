/*
 * Settles journals of unfinished splits by comparing three things: the photos still in the
 * library, the number the split should have, and whether its record is stored. `recover` waits for
 * the library off the main queue, then returns to it, where recoverInTurn handles one journal
 * after another and recoverSplit picks the outcome.
 */
#include "core/Startup/UnfinishedSplitRecovery.h"

#include "core/Records/SplitRecordWriter.h"
#include "core/Records/SplitTakeBack.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHPhotoLibrary.h"

namespace Kasels {

using namespace Photos;

namespace {

// The journal's photos that are in the library, by position.
std::map<int, std::string> savedPhotos(const SplitJournal& journal)
{
    std::map<int, std::string> saved;
    for (auto& [position, identifier] : journal.photos()) {
        // Each identifier is fetched by itself so that a photo found keeps its position; a missing
        // one leaves a gap.
        if (PHAsset::fetchAssetsWithLocalIdentifiers({ identifier }, std::nullopt)->firstObject())
            saved.emplace(position, identifier);
    }
    return saved;
}

// The record the split would have stored.
std::shared_ptr<Kasel> recordOf(const SplitJournal& journal)
{
    auto kasel = journal.makeRecord();
    // The record takes the journal's identifier, the one by which recoverSplit looks up and
    // removes stored records.
    kasel->setUuid(journal.uuid());
    return kasel;
}

// The split's record, listing the photos it has.
bool storeRecord(const SplitJournal& journal, const std::map<int, std::string>& saved)
{
    std::optional<Foundation::Error> failure;
    if (SplitRecordWriter::storeListing(recordOf(journal), saved, &failure) == SplitRecordWriter::Outcome::stored)
        return true;
    Foundation::print("Unfinished split " + journal.uuid() + " cannot be recorded yet: "
        + (failure ? failure->localizedDescription : std::string("unknown")));
    return false;
}

// Reads the current status without asking the user; limited access is enough to go on.
bool mayReadTheLibrary()
{
    auto status = PHPhotoLibrary::authorizationStatusForAccessLevel(PHAccessLevel::readWrite);
    return status == PHAuthorizationStatus::authorized || status == PHAuthorizationStatus::limited;
}

} // namespace

void UnfinishedSplitRecovery::recover(std::function<void()> completion)
{
    auto journals = SplitJournal::unfinished();
    if (journals.empty()) {
        // Queued rather than called here, so that `completion` runs after `recover` has returned,
        // as on the longer path.
        if (completion)
            Foundation::DispatchQueue::main().async(completion);
        return;
    }
    // The library knows its photos only once it is open; until access is given nothing is decided.
    Foundation::DispatchQueue::global(Foundation::QualityOfService::utility)
        .async([journals = std::move(journals), completion = std::move(completion)]() mutable {
            // Access is checked first, so without it there is no wait. The wait sits on the
            // utility queue to keep the main queue free.
            bool open = mayReadTheLibrary() && PHPhotoLibrary::sharedPhotoLibrary()->waitUntilOpen(120);
            Foundation::DispatchQueue::main().async(
                [journals = std::move(journals), completion = std::move(completion), open]() mutable {
                    if (!open) {
                        Foundation::print("Unfinished splits are left for a start with photo access");
                        if (completion)
                            completion();
                        return;
                    }
                    recoverInTurn(std::move(journals), 0, std::move(completion));
                });
        });
}

// Starts the next journal from the completion of the one before, so two splits are never handled
// at once. With two journals `next` goes 0, 1, 2, and at 2 the caller's completion runs.
void UnfinishedSplitRecovery::recoverInTurn(
    std::vector<std::shared_ptr<SplitJournal>> journals, std::size_t next, std::function<void()> completion)
{
    if (next == journals.size()) {
        if (completion)
            completion();
        return;
    }
    // Copied out first, because the list itself is moved into the closure below.
    auto journal = journals[next];
    recoverSplit(journal, [journals = std::move(journals), next, completion = std::move(completion)]() mutable {
        recoverInTurn(std::move(journals), next + 1, std::move(completion));
    });
}

void UnfinishedSplitRecovery::recoverSplit(
    const std::shared_ptr<SplitJournal>& journal, std::function<void()> completion)
{
    // Given a journal, closes it; given null, leaves it in place so that a later start tries
    // again. Either way the next journal gets its turn.
    auto done = [completion](const std::shared_ptr<SplitJournal>& finished) {
        if (finished)
            finished->finish();
        if (completion)
            completion();
    };
    auto saved = savedPhotos(*journal);
    bool complete = static_cast<int>(saved.size()) == journal->photoCount();
    // Checked before the photos are counted, so a split with a record is not stored a second time,
    // even when some of its photos are missing.
    if (SplitRecordWriter::isStored(journal->uuid())) {
        // A record whose photos are all gone (taken back after a commit that seemed to fail) goes.
        bool consistent = !saved.empty() || SplitRecordWriter::removeSplit(journal->uuid());
        return done(consistent ? journal : nullptr);
    }
    // Neither record nor photos remain, so only the journal has to go.
    if (saved.empty())
        return done(journal);
    // With 9 of 9 photos the record is stored first and the journal closed after; if storing fails
    // the journal stays.
    if (complete)
        return done(storeRecord(*journal, saved) ? journal : nullptr);

    Foundation::print("Unfinished split " + journal->uuid() + ": taking back its " + std::to_string(saved.size())
        + " of " + std::to_string(journal->photoCount()) + " photos");
    // With, say, 4 of 9 photos the split is undone. This path does not go through `done`, which
    // holds its own copy of `completion`, so moving it here is fine.
    SplitTakeBack::takeBack(journal, recordOf(*journal), std::move(saved), std::move(completion));
}

} // namespace Kasels
