// Change blocks: the requests are checked against the library (only the application's own photos
// may be changed or deleted), confirmed by the user where the system asks, and then applied to the
// folder and the index together; whatever fails undoes the rest, so a change happens whole or not.
#include "platform/photos/PHPhotoLibrary.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UUID.h"
#include "platform/photos/ChangeTransaction.h"
#include "platform/photos/DesktopTrash.h"
#include "platform/photos/FileFacts.h"
#include "platform/photos/LibraryIndex.h"
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHAssetChangeRequest.h"
#include "platform/photos/PHAssetCollectionChangeRequest.h"
#include "platform/photos/SnapshotEdit.h"
#include "platform/photos/UnfinishedWriteSweep.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace Photos {

namespace fs = std::filesystem;
using Foundation::Error;

// What `plan` works out from a change block's requests, for `confirm` and `apply` to read. Its
// records belong to the view it was planned from, so `runChange` makes a second plan under the
// writer lock and applies that one.
struct ChangePlan {
    struct Creation {
        std::shared_ptr<PHAssetCreationRequest> request;
        const PHAssetCreationRequest::Resource* resource { nullptr };
        FileFacts facts;
        // The album it goes into: an album of the library, one created in the same change, or none
        // (the top of the photos folder).
        std::string albumIdentifier;
    };
    struct Edit {
        std::shared_ptr<PHAssetChangeRequest> request;
        AssetPointer asset;
        // Set only when the request carries an edited picture; `plan` has then made sure it is a
        // readable `public.jpeg`, so `apply` reads it without testing.
        std::optional<FileFacts> renderedFacts;
    };
    std::vector<std::shared_ptr<PHAssetCollectionChangeRequest>> newAlbums;
    std::vector<Creation> creations;
    std::vector<Edit> edits;
    std::vector<AssetPointer> deletions;

    bool isEmpty() const
    {
        return newAlbums.empty() && creations.empty() && edits.empty() && deletions.empty();
    }
};

namespace {

Error changeError(PHPhotosError code, std::string description)
{
    return makePhotosError(code, std::move(description));
}

// Waits for a callback-style answer; on the main thread the run loop keeps turning meanwhile, so an
// alert shown there can be answered.
template <typename T> T waitForAnswer(const std::function<void(std::function<void(T)>)>& ask)
{
    // Shared with the callback rather than kept on the stack, so a second call that comes after
    // this function has returned still finds the state alive. Only the first answer counts.
    struct State {
        std::mutex mutex;
        std::condition_variable answered;
        std::optional<T> answer;
    };
    auto state = std::make_shared<State>();
    ask([state](T answer) {
        std::lock_guard lock(state->mutex);
        if (!state->answer)
            state->answer = std::move(answer);
        state->answered.notify_all();
    });
    if (Foundation::DispatchQueue::isMainThread()) {
        // The lock is let go before each turn of the run loop: the answer may be delivered by that
        // very turn, and its callback has to take the same mutex.
        while (true) {
            {
                std::lock_guard lock(state->mutex);
                if (state->answer)
                    return *state->answer;
            }
            Foundation::RunLoop::main().runOnce(0.01);
        }
    }
    std::unique_lock lock(state->mutex);
    // The predicate also covers an answer given inside `ask`, before the wait began, when the
    // notification had nobody to wake.
    state->answered.wait(lock, [&] { return state->answer.has_value(); });
    return *state->answer;
}

// Makes one path component of a title: slashes become dashes, and leading dots and spaces go, so
// "../Trip" gives "-Trip" and the result is not a hidden name. A name with nothing left takes the
// fallback.
std::string safeName(std::string name, const std::string& fallback)
{
    for (auto& c : name) {
        if (c == '/' || c == '\0')
            c = '-';
    }
    while (!name.empty() && (name.front() == '.' || name.front() == ' '))
        name.erase(name.begin());
    return name.empty() ? fallback : name;
}

std::string extensionFor(const std::string& type)
{
    if (type == "public.png")
        return ".PNG";
    if (type == "public.heic")
        return ".HEIC";
    return ".JPG";
}

// A folder of the library opened for writing into: every file is made and named relative to it, so
// nothing is written elsewhere even if a folder on the way is swapped for a link meanwhile.
class LibraryFolderHandle {
public:
    // Each part of `relativeFolder` is opened without following links; none when one is a link or
    // is not a folder.
    static std::shared_ptr<LibraryFolderHandle> open(const fs::path& library, const std::string& relativeFolder)
    {
        // An empty `relativeFolder` has no parts, so the handle is then the library folder itself.
        // For "Trips" the library is opened first and "Trips" relative to it.
        int descriptor = ::open(library.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (auto& part : fs::path(relativeFolder)) {
            if (descriptor < 0 || part.empty())
                break;
            int next = ::openat(descriptor, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            ::close(descriptor);
            descriptor = next;
        }
        if (descriptor < 0)
            return nullptr;
        return std::shared_ptr<LibraryFolderHandle>(new LibraryFolderHandle(descriptor));
    }
    // The handle owns the descriptor. Undo steps hold the handle by shared pointer, so it stays
    // open until the change is rolled back or committed.
    ~LibraryFolderHandle() { ::close(m_descriptor); }
    int descriptor() const { return m_descriptor; }

private:
    explicit LibraryFolderHandle(int descriptor)
        : m_descriptor(descriptor)
    { }
    int m_descriptor;
};

std::optional<Error> writeBytes(const LibraryFolderHandle& folder, const std::string& name, const Foundation::Data& bytes)
{
    // O_EXCL makes an existing name an error, so whatever `failed` unlinks later is a file this
    // call created.
    int descriptor
        = ::openat(folder.descriptor(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return changeError(
            PHPhotosError::internalError, "cannot write " + name + ": " + std::strerror(errno));
    auto failed = [&](int code) {
        ::unlinkat(folder.descriptor(), name.c_str(), 0);
        return changeError(code == ENOSPC || code == EDQUOT ? PHPhotosError::notEnoughSpace
                                                            : PHPhotosError::internalError,
            "cannot write " + name + ": " + std::strerror(code));
    };
    if (int code = Foundation::FileManager::writeFully(
            descriptor, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        ::close(descriptor);
        return failed(code);
    }
    // Only bytes on the disk count as written: a photo the system could still lose is no photo saved.
    int flushed = ::fsync(descriptor) == 0 ? 0 : errno;
    int closed = ::close(descriptor) == 0 ? 0 : errno;
    if (flushed || closed)
        return failed(flushed ? flushed : closed);
    return std::nullopt;
}

// A file moved into the folder was written by someone else, who may not have waited for the disk.
std::optional<Error> flushFile(const LibraryFolderHandle& folder, const std::string& name)
{
    int descriptor = ::openat(folder.descriptor(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // Holds the error of the open or of the flush, saved at once because the close below may
    // overwrite `errno`.
    int failure = descriptor < 0 ? errno : ::fsync(descriptor) == 0 ? 0 : errno;
    if (descriptor >= 0)
        ::close(descriptor);
    if (failure)
        return changeError(failure == ENOSPC || failure == EDQUOT ? PHPhotosError::notEnoughSpace
                                                                  : PHPhotosError::internalError,
            "cannot write " + name + ": " + std::strerror(failure));
    return std::nullopt;
}

// The folder's own entries on the disk, so a name just placed survives a crash as the file does.
std::optional<Error> flushFolder(const LibraryFolderHandle& folder, const std::string& what)
{
    // EINVAL is let through: it is what a file system that cannot sync a directory answers, and it
    // does not mean that a write was lost.
    if (::fsync(folder.descriptor()) != 0 && errno != EINVAL)
        return changeError(PHPhotosError::internalError, "cannot write " + what + ": " + std::strerror(errno));
    return std::nullopt;
}

// Gives the file `temporary` of the folder the first free name `nameFor(1)`, `nameFor(2)`, ...,
// never replacing a file. With `keepTemporary` set the name is a second link and the temporary
// name stays until the change is recorded: a crash in between leaves both to the start-up sweep,
// which removes the name the index never learnt. Where there are no hard links the file is renamed
// and `keepTemporary` is cleared.
std::optional<std::string> claimName(const LibraryFolderHandle& folder, const std::string& temporary,
    const std::function<std::string(int)>& nameFor, bool* keepTemporary = nullptr)
{
    int descriptor = folder.descriptor();
    // A taken name moves on to the next attempt. When none is returned the temporary file is still
    // there, and the callers remove it.
    for (int attempt = 1; attempt < 100000; ++attempt) {
        auto target = nameFor(attempt);
        // A link that fails for a reason other than a taken name turns linking off for the rest of
        // the call: this attempt goes on to the rename below with the same target, and the caller
        // learns that no temporary name remains to be removed.
        if (keepTemporary && *keepTemporary) {
            if (::linkat(descriptor, temporary.c_str(), descriptor, target.c_str(), 0) == 0)
                return target;
            if (errno == EEXIST)
                continue;
            *keepTemporary = false;
        }
        // RENAME_NOREPLACE makes the check for a free name and the move one step, so a file that
        // another process creates meanwhile is not overwritten.
        if (::renameat2(descriptor, temporary.c_str(), descriptor, target.c_str(), RENAME_NOREPLACE) == 0)
            return target;
        if (errno == EEXIST)
            continue;
        // EINVAL comes from a file system that does not know the flag, ENOSYS from a kernel
        // without the call.
        if (errno == EINVAL || errno == ENOSYS) {
            // Without an atomic no-replace rename: a hard link never replaces either.
            if (::linkat(descriptor, temporary.c_str(), descriptor, target.c_str(), 0) == 0) {
                ::unlinkat(descriptor, temporary.c_str(), 0);
                return target;
            }
            if (errno == EEXIST)
                continue;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

void setModificationTime(const fs::path& file, const Foundation::Date& date)
{
    double seconds = date.timeIntervalSince1970();
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_NOW;
    // Rounding down keeps the nanoseconds from going negative for dates before 1970: -1.25 seconds
    // becomes -2 seconds and 750,000,000 nanoseconds.
    times[1].tv_sec = static_cast<time_t>(std::floor(seconds));
    times[1].tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
    ::utimensat(AT_FDCWD, file.c_str(), times, 0);
}

bool isJPEGName(const fs::path& file)
{
    auto extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return std::tolower(c); });
    return extension == ".jpg" || extension == ".jpeg" || extension == ".jpe";
}

// File operations done so far by one change, undone in reverse when a later step fails.
class Undo {
public:
    void add(std::function<void()> step) { m_steps.push_back(std::move(step)); }
    // For files that a rollback still needs, such as the backup of an edited photo: they are
    // removed only after the index has been saved.
    void afterSuccess(std::function<void()> step) { m_cleanups.push_back(std::move(step)); }
    void rollBack()
    {
        // Last step first, because later steps build on earlier ones: a new album's folder can be
        // removed only once the new photos in it are gone.
        for (auto step = m_steps.rbegin(); step != m_steps.rend(); ++step)
            (*step)();
        m_steps.clear();
        m_cleanups.clear();
    }
    void commit()
    {
        for (auto& step : m_cleanups)
            step();
        m_steps.clear();
        m_cleanups.clear();
    }

private:
    std::vector<std::function<void()>> m_steps;
    std::vector<std::function<void()>> m_cleanups;
};

} // namespace

void PHPhotoLibrary::performChanges(std::function<void()> changeBlock, ChangeCompletion completionHandler)
{
    // The queued operation does not keep the library alive; if it is gone by then, neither the
    // block nor the handler runs. Otherwise both run on the library's queue.
    std::weak_ptr<PHPhotoLibrary> weakSelf = weak_from_this();
    m_queue->addOperation(
        [weakSelf, changeBlock = std::move(changeBlock), completionHandler = std::move(completionHandler)] {
            auto self = weakSelf.lock();
            if (!self)
                return;
            auto error = self->runChange(changeBlock);
            if (completionHandler)
                completionHandler(!error, error);
        });
}

// Runs the block on the calling thread and returns the error itself, or none both when the change
// was made and when there was nothing to do.
std::optional<Error> PHPhotoLibrary::performChangesAndWait(std::function<void()> changeBlock)
{
    return runChange(changeBlock);
}

// Collects the block's requests, checks access, plans, asks the user, then plans again and applies
// under the writer lock. An error at one stage returns before the later ones run. `plan` only
// reads; the folder and the index are written in `apply`.
std::optional<Error> PHPhotoLibrary::runChange(const std::function<void()>& changeBlock)
{
    if (ChangeTransaction::current())
        return changeError(PHPhotosError::changeNotSupported, "a change block cannot start another change");
    ChangeTransaction transaction;
    {
        ChangeTransaction::Scope scope(transaction);
        if (changeBlock)
            changeBlock();
    }
    if (transaction.isEmpty())
        return std::nullopt;
    awaitStage(Stage::open);

    // Add-only access is enough when the transaction has nothing but new photos. Making an album
    // or putting a photo into one counts as a collection request and needs read-write access, full
    // or limited.
    bool onlyAdds = transaction.assetChanges.empty() && transaction.deletions.empty()
        && transaction.collectionRequests.empty();
    auto status = storedStatus(PHAccessLevel::readWrite);
    bool mayWrite = status == PHAuthorizationStatus::authorized || status == PHAuthorizationStatus::limited;
    if (!mayWrite
        && !(onlyAdds && storedStatus(PHAccessLevel::addOnly) == PHAuthorizationStatus::authorized)) {
        bool restricted = status == PHAuthorizationStatus::restricted;
        return changeError(restricted ? PHPhotosError::accessRestricted : PHPhotosError::accessUserDenied,
            "the user has not allowed this application to change the photo library");
    }

    // This plan finds errors early and tells `confirm` which photos to show. The writer lock is
    // not held yet, so other writers, `setAccess` among them, are not kept waiting for the user's
    // answer.
    ChangePlan firstPlan;
    if (auto error = plan(transaction, currentView(), firstPlan))
        return error;
    if (auto error = confirm(firstPlan))
        return error;
    // Held through the second plan and `apply`, so a writer that takes the same lock cannot change
    // the library between the check and the edit.
    std::lock_guard writer(m_writerMutex);
    // The library may have changed while the user was asked.
    ChangePlan finalPlan;
    if (auto error = plan(transaction, currentView(), finalPlan))
        return error;
    // Nothing left to do (say, deleting photos that are gone already): no change to announce.
    if (finalPlan.isEmpty())
        return std::nullopt;
    return apply(finalPlan);
}

// Turns the requests into a plan checked against one view, without changing files or the index.
// The first failed check ends the planning; the plan may then be half filled, and `runChange`
// drops it.
std::optional<Error> PHPhotoLibrary::plan(
    const ChangeTransaction& transaction, const LibraryView& view, ChangePlan& plan)
{
    const LibrarySnapshot& snapshot = *view.snapshot;
    auto refuse = [](const AssetRecord& asset, const char* action) {
        Foundation::print("Photos: refused to " + std::string(action) + " " + asset.relativePath + " ("
            + asset.localIdentifier + "): this application may " + action + " only the photos it made");
        return changeError(PHPhotosError::accessRestricted,
            "this application may " + std::string(action) + " only the photos it made");
    };

    // Handled before the asset changes, which need to know what is being deleted. A photo hidden
    // by limited access is passed over like one that is gone, while changing such a photo is an
    // error.
    for (auto& identifier : transaction.deletions) {
        auto asset = snapshot.asset(identifier);
        // A photo that is already gone needs no deleting.
        if (!asset || !view.access.sees(*asset))
            continue;
        if (!asset->createdByApp)
            return refuse(*asset, "delete");
        plan.deletions.push_back(asset);
    }
    auto isDeleted = [&](const std::string& identifier) {
        return std::any_of(plan.deletions.begin(), plan.deletions.end(),
            [&](auto& asset) { return asset->localIdentifier == identifier; });
    };

    for (auto& request : transaction.assetChanges) {
        auto asset = snapshot.asset(request->assetIdentifier());
        if (!asset || !view.access.sees(*asset))
            return changeError(PHPhotosError::identifierNotFound,
                "the photo " + request->assetIdentifier() + " is not in the library");
        // Deleting wins over changing the same photo: the change is dropped, and so is any edited
        // picture it brings.
        if (isDeleted(asset->localIdentifier))
            continue;
        if (!asset->createdByApp)
            return refuse(*asset, "change");
        ChangePlan::Edit edit { request, asset, std::nullopt };
        if (auto& output = request->contentEditingOutput()) {
            if (output->assetIdentifier() != asset->localIdentifier)
                return changeError(PHPhotosError::invalidResource, "the edit was made for another photo");
            if (!output->adjustmentData)
                return changeError(
                    PHPhotosError::invalidResource, "an edit must come with its adjustment data");
            std::string reason;
            // The picture is read here, before the user is asked, so an unreadable one is refused
            // with no file changed.
            edit.renderedFacts = readFileFacts(output->renderedContentURL.filePath(), &reason);
            if (!edit.renderedFacts || edit.renderedFacts->uniformTypeIdentifier != "public.jpeg")
                return changeError(PHPhotosError::invalidResource,
                    "the edited picture is not a readable JPEG file"
                        + (reason.empty() ? std::string() : ": " + reason));
        }
        plan.edits.push_back(std::move(edit));
    }

    // Maps each new photo that a collection request adds to its album's identifier, or to an empty
    // string for the library itself.
    std::unordered_map<std::string, std::string> destinations;
    std::unordered_map<std::string, const PHAssetCreationRequest*> creations;
    for (auto& request : transaction.creations)
        creations.emplace(request->assetIdentifier(), request.get());
    for (auto& request : transaction.collectionRequests) {
        std::string folder;
        if (request->isCreation()) {
            plan.newAlbums.push_back(request);
        } else {
            // An album that is not found ends the planning here, which lets the lookup of the same
            // identifier below go without a test. Ordinary albums also depend on `seesAlbums`;
            // smart ones do not.
            auto album = snapshot.album(request->collectionIdentifier());
            if (!album || (!album->isSmart && !view.access.seesAlbums()))
                return changeError(PHPhotosError::identifierNotFound,
                    "the album \"" + request->title() + "\" is not in the library");
            folder = album->isSmart ? std::string() : album->relativePath;
        }
        // Adding to the library itself puts a new photo at the top of the folder.
        bool intoLibrary = !request->isCreation() && snapshot.album(request->collectionIdentifier())->isSmart;
        for (auto& added : request->addedIdentifiers()) {
            if (creations.count(added)) {
                auto target = intoLibrary ? std::string() : request->collectionIdentifier();
                // A real album wins over the library itself, whichever request comes first. Adding
                // a new photo to the library and to album A gives A; adding it to A and to B is
                // refused.
                auto [entry, inserted] = destinations.emplace(added, target);
                if (!inserted && entry->second != target && !target.empty() && !entry->second.empty())
                    return changeError(
                        PHPhotosError::changeNotSupported, "a new photo can go into one album only");
                if (!target.empty())
                    entry->second = target;
                continue;
            }
            auto asset = snapshot.asset(added);
            if (!asset)
                return changeError(
                    PHPhotosError::identifierNotFound, "the photo " + added + " is not in the library");
            // An existing photo stays where its file is: the request is accepted when it names the
            // library or the album whose folder already holds the photo, and then nothing is
            // planned for it. A new album cannot take an existing photo.
            if (!intoLibrary && (request->isCreation() || asset->folder != folder))
                return changeError(PHPhotosError::changeNotSupported,
                    "a photo is a file in one folder and cannot be added to another album");
        }
    }

    for (auto& request : transaction.creations) {
        const PHAssetCreationRequest::Resource* picture = nullptr;
        // The first resource of a picture type is taken, in the order of the list; the plan
        // carries only that one.
        for (auto& resource : request->resources()) {
            if (resource.type == PHAssetResourceType::photo
                || resource.type == PHAssetResourceType::fullSizePhoto
                || resource.type == PHAssetResourceType::alternatePhoto) {
                picture = &resource;
                break;
            }
        }
        if (!picture)
            return changeError(PHPhotosError::missingResource, "a new photo needs a photo resource");
        std::string reason;
        std::optional<FileFacts> facts
            = picture->data ? readFileFacts(*picture->data, &reason) : readFileFacts(*picture->file, &reason);
        if (!facts || facts->mediaType != PHAssetMediaType::image)
            return changeError(PHPhotosError::invalidResource,
                "the new photo's data is not a readable picture"
                    + (reason.empty() ? std::string() : ": " + reason));
        auto destination = destinations.find(request->assetIdentifier());
        plan.creations.push_back({ request, picture, *facts,
            destination == destinations.end() ? std::string() : destination->second });
    }
    return std::nullopt;
}

// Asks about deletions first and about edited pictures second, each in one question for all the
// photos concerned, and blocks until the answer. The first refusal cancels the whole change.
std::optional<Error> PHPhotoLibrary::confirm(const ChangePlan& plan)
{
    auto policy = systemPolicy();
    if (!plan.deletions.empty()) {
        std::vector<std::shared_ptr<PHAsset>> assets;
        for (auto& asset : plan.deletions)
            assets.push_back(PHAsset::fromRecord(asset));
        bool allowed = waitForAnswer<bool>(
            [&](std::function<void(bool)> answer) { policy->confirmDeletion(assets, std::move(answer)); });
        if (!allowed)
            return changeError(PHPhotosError::userCancelled, "the user did not allow deleting the photos");
    }
    std::vector<std::shared_ptr<PHAsset>> edited;
    // Changes of date, location or favorite go ahead without a question; only requests with an
    // edited picture are put to the user.
    for (auto& edit : plan.edits) {
        if (edit.request->contentEditingOutput())
            edited.push_back(PHAsset::fromRecord(edit.asset));
    }
    if (!edited.empty()) {
        bool allowed = waitForAnswer<bool>([&](std::function<void(bool)> answer) {
            policy->confirmModification(edited, std::move(answer));
        });
        if (!allowed)
            return changeError(PHPhotosError::userCancelled, "the user did not allow modifying the photos");
    }
    return std::nullopt;
}

// Hands out the number for the next IMG name and stores the one after it: a stored 7 returns 7 and
// leaves 8. A missing or unreadable value, or one below 1, starts again at 1. `Undo` gets no step
// that gives a number back, so gaps can appear.
std::int64_t PHPhotoLibrary::nextFileNumber()
{
    std::int64_t number = 1;
    if (m_index) {
        if (auto stored = m_index->meta("nextFileNumber"))
            number = std::max<std::int64_t>(1, std::atoll(stored->c_str()));
        m_index->setMeta("nextFileNumber", std::to_string(number + 1));
    }
    return number;
}

// Carries out the plan in the order albums, new photos, edits, deletions, then the index, then the
// announcement. Files are changed as it goes, with undo steps recorded, while the records gather
// in `changes` and reach the index in one save. The caller holds the writer lock.
std::optional<Error> PHPhotoLibrary::apply(const ChangePlan& plan)
{
    auto view = currentView();
    SnapshotEdit changes(view.snapshot);
    std::vector<std::string> removedAssets;
    Undo undo;
    auto fail = [&](Error error) {
        undo.rollBack();
        Foundation::print("Photos: the change was not made: " + error.localizedDescription);
        return error;
    };
    auto order = [&] {
        return m_index ? m_index->takeOrder() : static_cast<std::int64_t>(changes.count() + 1);
    };

    // New albums: a folder each, named after the title (with a number when the name is taken).
    for (auto& request : plan.newAlbums) {
        auto name = safeName(request->title(), "Untitled Album");
        fs::path made;
        // `mkdir` itself is the test for a free name, so two makers cannot both get it. When
        // "Trip" exists the next tries are "Trip 2" and "Trip 3".
        for (int attempt = 1; attempt < 10000 && made.empty(); ++attempt) {
            auto candidate = m_folder / (attempt == 1 ? name : name + " " + std::to_string(attempt));
            if (::mkdir(candidate.c_str(), 0755) == 0)
                made = candidate;
            else if (errno != EEXIST)
                return fail(changeError(PHPhotosError::internalError,
                    "cannot make the album folder " + candidate.string() + ": " + std::strerror(errno)));
        }
        if (made.empty())
            return fail(
                changeError(PHPhotosError::internalError, "no free folder name for the album " + name));
        undo.add([made] { ::rmdir(made.c_str()); });
        AlbumRecord album;
        album.localIdentifier = request->collectionIdentifier();
        album.order = order();
        album.relativePath = made.filename().string();
        // The title is stored as given, though the folder name may differ: "May/June" lives in the
        // folder "May-June".
        album.title = request->title();
        album.titleFollowsFolder = false;
        album.createdByApp = true;
        struct stat status { };
        if (::stat(made.c_str(), &status) == 0)
            album.inode = static_cast<std::uint64_t>(status.st_ino);
        album.revision = 1;
        changes.save(std::move(album));
    }

    // New photos.
    for (auto& creation : plan.creations) {
        std::string folder;
        if (!creation.albumIdentifier.empty()) {
            // Looked up in `changes`, not in the old view, because the album may have been made a
            // moment ago by this same change.
            auto album = changes.album(creation.albumIdentifier);
            if (album && !album->isSmart)
                folder = album->relativePath;
        }
        auto folderPath = folder.empty() ? m_folder : m_folder / folder;
        auto handle = LibraryFolderHandle::open(m_folder, folder);
        if (!handle)
            return fail(changeError(PHPhotosError::internalError,
                "the album folder " + folderPath.string() + " is not a folder inside the library"));
        // The bytes go in under a temporary name and are flushed there, so the final name does not
        // show a half-written photo.
        auto temporary = UnfinishedWriteSweep::temporaryName();
        auto& resource = *creation.resource;
        if (resource.data) {
            if (auto error = writeBytes(*handle, temporary, *resource.data))
                return fail(*error);
        } else {
            // A move can fail, for instance when the file is on another file system; the bytes are
            // then read and written as a copy.
            bool moved = resource.options.shouldMoveFile
                && ::renameat(AT_FDCWD, resource.file->c_str(), handle->descriptor(), temporary.c_str()) == 0;
            if (moved) {
                if (auto error = flushFile(*handle, temporary)) {
                    // The file goes back where it was found, as the change does not happen.
                    ::renameat(handle->descriptor(), temporary.c_str(), AT_FDCWD, resource.file->c_str());
                    return fail(*error);
                }
            } else {
                auto bytes = Foundation::FileManager::defaultManager().contents(*resource.file);
                if (!bytes)
                    return fail(changeError(
                        PHPhotosError::invalidResource, "cannot read " + resource.file->string()));
                if (auto error = writeBytes(*handle, temporary, *bytes))
                    return fail(*error);
            }
        }
        auto extension = extensionFor(creation.facts.uniformTypeIdentifier);
        std::string givenName;
        // Only the stem of the given name is used, as the extension follows the real type: JPEG
        // data offered as "Beach.png" becomes "Beach.JPG", or "Beach 2.JPG" if that is taken.
        if (resource.options.originalFilename)
            givenName = safeName(fs::path(*resource.options.originalFilename).stem().string(), "");
        bool keptTemporary = true;
        auto placedName = claimName(
            *handle, temporary,
            [&](int attempt) {
                if (!givenName.empty())
                    return givenName + (attempt == 1 ? "" : " " + std::to_string(attempt)) + extension;
                char number[32];
                // Four digits are the least, not the limit: 7 gives IMG_0007 and 12345 gives
                // IMG_12345. With an index each attempt draws a new number, so taken names are
                // stepped over.
                std::snprintf(number, sizeof number, "IMG_%04lld", static_cast<long long>(nextFileNumber()));
                return std::string(number) + extension;
            },
            &keptTemporary);
        if (!placedName) {
            ::unlinkat(handle->descriptor(), temporary.c_str(), 0);
            return fail(changeError(
                PHPhotosError::internalError, "cannot place the new photo in " + folderPath.string()));
        }
        auto placed = std::optional<fs::path>(folderPath / *placedName);
        undo.add([handle, name = *placedName] { ::unlinkat(handle->descriptor(), name.c_str(), 0); });
        if (keptTemporary) {
            // The second link has to go either way: with the photo when the change fails, or alone
            // once the index knows the final name.
            auto removeTemporary = [handle, temporary] { ::unlinkat(handle->descriptor(), temporary.c_str(), 0); };
            undo.add(removeTemporary);
            undo.afterSuccess(removeTemporary);
        }
        // Comes after the undo steps are in place, so a failed flush also takes the new names
        // away.
        if (auto error = flushFolder(*handle, *placedName))
            return fail(*error);
        auto& request = *creation.request;
        auto creationDate = request.creationDate().value_or(Foundation::Date::now());
        // The file's time carries the date too, so the order survives even without the index.
        setModificationTime(*placed, creationDate);
        auto stamp = stampOf(*placed);
        if (!stamp)
            return fail(changeError(
                PHPhotosError::internalError, "the new photo " + placed->string() + " cannot be read back"));
        AssetRecord record;
        record.localIdentifier = request.assetIdentifier();
        record.order = order();
        record.folder = folder;
        // Relative to the library: "IMG_0007.JPG" at the top, "Trip/IMG_0007.JPG" in an album.
        record.relativePath
            = folder.empty() ? placed->filename().string() : folder + "/" + placed->filename().string();
        record.mediaType = PHAssetMediaType::image;
        record.mediaSubtypes = creation.facts.mediaSubtypes;
        record.uniformTypeIdentifier = creation.facts.uniformTypeIdentifier;
        record.pixelWidth = creation.facts.pixelWidth;
        record.pixelHeight = creation.facts.pixelHeight;
        record.orientation = creation.facts.orientation;
        record.creationDate = creationDate;
        record.modificationDate = Foundation::Date::now();
        record.location = request.changesLocation() ? request.location() : creation.facts.location;
        record.isFavorite = request.isFavorite();
        record.createdByApp = true;
        record.file = *stamp;
        record.revision = 1;
        record.contentRevision = 1;
        changes.save(std::move(record));
    }

    // Changes of the application's photos.
    for (auto& edit : plan.edits) {
        // The copy comes from `changes`, so a second request for the same photo builds on the
        // first. `plan` found the record under the same lock, which is why it can be read without
        // a test.
        AssetRecord record = *changes.asset(edit.asset->localIdentifier);
        auto& request = *edit.request;
        if (request.changesCreationDate() && request.creationDate())
            record.creationDate = *request.creationDate();
        if (request.changesLocation())
            record.location = request.location();
        if (request.changesFavorite())
            record.isFavorite = request.isFavorite();
        if (auto& output = request.contentEditingOutput()) {
            auto current = fileOf(record);
            auto currentName = current.filename().string();
            auto handle = LibraryFolderHandle::open(m_folder, record.folder);
            if (!handle)
                return fail(changeError(PHPhotosError::internalError,
                    "the folder of " + current.string() + " is not a folder inside the library"));
            int folder = handle->descriptor();
            auto temporary = UnfinishedWriteSweep::temporaryName();
            auto bytes = Foundation::FileManager::defaultManager().contents(output->renderedContentURL.filePath());
            if (!bytes)
                return fail(changeError(PHPhotosError::invalidResource, "cannot read the edited picture"));
            if (auto error = writeBytes(*handle, temporary, *bytes))
                return fail(*error);
            std::error_code error;
            // The original is copied aside at the first edit only. Later edits find `originalPath`
            // set and keep that copy, so it stays the picture from before the first edit.
            if (record.originalPath.empty()) {
                Foundation::FileManager::defaultManager().createDirectory(m_originalsFolder);
                auto original
                    = m_originalsFolder / (Foundation::UUID().uuidString() + current.extension().string());
                fs::copy_file(current, original, error);
                if (error) {
                    ::unlinkat(folder, temporary.c_str(), 0);
                    return fail(changeError(PHPhotosError::internalError,
                        "cannot keep the original of " + current.string() + ": " + error.message()));
                }
                undo.add([original] { ::unlink(original.c_str()); });
                record.originalPath = original.string();
            }
            // The backup is a second link to the old file. The rename below gives the current name
            // to the new file, and the old bytes live on under this name until commit or rollback.
            auto backup = UnfinishedWriteSweep::temporaryName();
            if (::linkat(folder, currentName.c_str(), folder, backup.c_str(), 0) != 0) {
                // A file system without hard links: a copy is the backup.
                auto keptBytes = Foundation::FileManager::defaultManager().contents(current);
                auto copyError = !keptBytes
                    ? std::optional(changeError(PHPhotosError::internalError, "cannot read " + current.string()))
                    : writeBytes(*handle, backup, *keptBytes);
                if (copyError) {
                    ::unlinkat(folder, temporary.c_str(), 0);
                    return fail(*copyError);
                }
            }
            std::string placedName = currentName;
            bool replaced = false;
            // The edited picture is JPEG. A JPEG name is replaced in one step; another, such as
            // "IMG_0007.HEIC", cannot stay, so the picture goes to "IMG_0007.JPG", or "IMG_0007
            // 2.JPG" if that is taken.
            if (isJPEGName(current)) {
                replaced = ::renameat(folder, temporary.c_str(), folder, currentName.c_str()) == 0;
            } else {
                auto stem = current.stem().string();
                auto named = claimName(*handle, temporary, [&](int attempt) {
                    return stem + (attempt == 1 ? "" : " " + std::to_string(attempt)) + ".JPG";
                });
                if (named) {
                    // The old name is removed only after the new file is in place, so the photo is
                    // on the disk under some name throughout.
                    placedName = *named;
                    replaced = true;
                    ::unlinkat(folder, currentName.c_str(), 0);
                }
            }
            if (!replaced) {
                ::unlinkat(folder, temporary.c_str(), 0);
                ::unlinkat(folder, backup.c_str(), 0);
                return fail(changeError(PHPhotosError::internalError, "cannot replace " + current.string()));
            }
            // Puts the old bytes back under the old name. When the edit changed the name, the new
            // file has to be removed separately, as the rename does not cover it.
            undo.add([handle, backup, currentName, placedName] {
                if (placedName != currentName)
                    ::unlinkat(handle->descriptor(), placedName.c_str(), 0);
                ::renameat(handle->descriptor(), backup.c_str(), handle->descriptor(), currentName.c_str());
            });
            undo.afterSuccess([handle, backup] { ::unlinkat(handle->descriptor(), backup.c_str(), 0); });
            // The rendered file was only copied, so after a failed change it is still there for
            // another try.
            undo.afterSuccess(
                [rendered = output->renderedContentURL.filePath()] { ::unlink(rendered.c_str()); });
            fs::path placed = current.parent_path() / placedName;
            auto stamp = stampOf(placed);
            if (!stamp)
                return fail(changeError(PHPhotosError::internalError,
                    "the edited photo " + placed.string() + " cannot be read back"));
            record.relativePath = record.folder.empty() ? placed.filename().string()
                                                        : record.folder + "/" + placed.filename().string();
            record.file = *stamp;
            auto& facts = *edit.renderedFacts;
            record.uniformTypeIdentifier = facts.uniformTypeIdentifier;
            record.pixelWidth = facts.pixelWidth;
            record.pixelHeight = facts.pixelHeight;
            record.orientation = facts.orientation;
            record.mediaSubtypes = facts.mediaSubtypes;
            record.adjustmentData = AdjustmentRecord { output->adjustmentData->formatIdentifier,
                output->adjustmentData->formatVersion, output->adjustmentData->data };
            // Counts only changes of the picture itself; `revision` below also counts those of
            // date, location and favorite.
            ++record.contentRevision;
        }
        record.modificationDate = Foundation::Date::now();
        ++record.revision;
        changes.save(std::move(record));
    }

    // Deletions: into the desktop trash, together with the kept original of an edited photo.
    for (auto& asset : plan.deletions) {
        Error error;
        auto file = fileOf(*asset);
        auto trashed = DesktopTrash::moveToTrash(file, error);
        // A file that is already missing is no failure: its record still has to leave the library.
        if (!trashed && fs::exists(file))
            return fail(error);
        if (trashed)
            undo.add([file, trashed = *trashed] { DesktopTrash::putBack(trashed, file); });
        if (!asset->originalPath.empty() && fs::exists(asset->originalPath)) {
            fs::path original = asset->originalPath;
            if (auto keptTrashed = DesktopTrash::moveToTrash(original, error))
                undo.add(
                    [original, keptTrashed = *keptTrashed] { DesktopTrash::putBack(keptTrashed, original); });
        }
        changes.removeAsset(asset->localIdentifier);
        removedAssets.push_back(asset->localIdentifier);
    }

    // The last step that can still return an error. It comes after the file work, so the index
    // does not name files that were never placed, and before `commit`, while the files can still
    // be put back. Without an index the change goes into the snapshot only.
    if (m_index && !m_index->save(changes)) {
        return fail(m_index->lastError().value_or(
            changeError(PHPhotosError::internalError, "the library index cannot be written")));
    }
    undo.commit();

    std::optional<LibraryAccess> access;
    if (!removedAssets.empty() && view.access.limitedSelection) {
        // The selection is shared and read-only, so readers of the old view keep theirs and a
        // trimmed copy goes into the new one. Deleting B from a selection of A, B and C leaves A
        // and C.
        auto selection = std::make_shared<std::unordered_set<std::string>>(*view.access.limitedSelection);
        for (auto& identifier : removedAssets)
            selection->erase(identifier);
        access = view.access;
        access->limitedSelection = std::move(selection);
    }
    // Announced last, after the files and the index have been written, and still under the writer
    // lock that `runChange` holds.
    publish(changes.finish(), access, true);
    return std::nullopt;
}

} // namespace Photos
