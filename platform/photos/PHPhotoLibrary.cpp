/*
 * Holds the process-wide photo library and the state that readers see: an immutable snapshot of
 * photos and albums paired with the current access, swapped together under one mutex. Opening runs
 * on its own thread under the writer lock: it loads the index, checks its integrity and, where
 * access allows, sweeps leftovers and starts following the folder. Callers learn of progress
 * through stages that they can wait for. New state goes through publish, which hands the views
 * before and after to registered observers on a serial queue.
 */
#include "platform/photos/PHPhotoLibrary.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/Sandbox.h"
#include "platform/photos/ChangeTransaction.h"
#include "platform/photos/CloudSimulator.h"
#include "platform/photos/FolderWatcher.h"
#include "platform/photos/LibraryIndex.h"
#include "platform/photos/PHChange.h"
#include "platform/photos/PHScriptedSystemPolicy.h"
#include "platform/photos/UnfinishedWriteSweep.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace Photos {

namespace fs = std::filesystem;

namespace {

// Guards the installed policy, which may be set and asked for from different threads.
std::mutex policyMutex;
std::shared_ptr<PHSystemPolicy> installedPolicy;

// A plain pointer to a heap-allocated shared_ptr, so no static destructor releases the library
// during process exit.
std::shared_ptr<PHPhotoLibrary>* sharedInstance = nullptr;

std::mutex pauseMutex;
std::function<void(PHLibraryOpeningStage)> openingPause;

// Reads a stored status back as a number. A missing entry or a number outside 0 to limited counts
// as not determined, so "-1" never becomes an enum value without a name.
PHAuthorizationStatus statusFromText(const std::optional<std::string>& text)
{
    if (!text)
        return PHAuthorizationStatus::notDetermined;
    int value = std::atoi(text->c_str());
    if (value < 0 || value > static_cast<int>(PHAuthorizationStatus::limited))
        return PHAuthorizationStatus::notDetermined;
    return static_cast<PHAuthorizationStatus>(value);
}

AlbumRecord smartAlbum(PHAssetCollectionSubtype subtype, std::string title, std::int64_t order)
{
    AlbumRecord album;
    album.localIdentifier = makeAlbumIdentifier();
    album.order = order;
    album.isSmart = true;
    album.subtype = subtype;
    album.title = std::move(title);
    album.titleFollowsFolder = false;
    album.revision = 1;
    return album;
}

// The folder by its real path: however it is spelled, the same folder is the same library.
fs::path realFolder(const fs::path& folder)
{
    // weakly_canonical resolves links and also accepts a path whose last parts do not exist yet.
    // If it fails, the path is only tidied as text, so "/a/b/../c" becomes "/a/c" without looking
    // at the disk.
    std::error_code error;
    auto real = fs::weakly_canonical(fs::absolute(folder, error), error);
    return error ? fs::absolute(folder, error).lexically_normal() : real;
}

} // namespace

std::shared_ptr<PHPhotoLibrary> PHPhotoLibrary::sharedPhotoLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        auto folder = Foundation::Sandbox::photoLibrary();
        auto indexFile = Foundation::Sandbox::library() / "Photos" / "PhotoLibraryIndex.sqlite";
        sharedInstance = new std::shared_ptr<PHPhotoLibrary>(new PHPhotoLibrary(folder, indexFile));
        (*sharedInstance)->open();
        // Registered once the instance exists, inside the same call_once, so the handler is added
        // a single time.
        std::atexit(&PHPhotoLibrary::stopWatchingAtExit);
    });
    return *sharedInstance;
}

// The originals folder is derived from the member because the parameter has already been moved
// from; m_indexFile must therefore stay declared before m_originalsFolder. An index at
// "Photos/PhotoLibraryIndex.sqlite" gives "Photos/Originals". The empty snapshot gives readers
// something valid to look at before the index is loaded.
PHPhotoLibrary::PHPhotoLibrary(fs::path folder, fs::path indexFile)
    : m_folder(realFolder(folder))
    , m_indexFile(std::move(indexFile))
    , m_originalsFolder(m_indexFile.parent_path() / "Originals")
    , m_snapshot(LibrarySnapshot::make({}, {}))
    , m_queue(Foundation::OperationQueue::create())
    , m_cloud(std::make_unique<CloudSimulator>())
{
    // One operation at a time, so observers never receive two changes at once.
    m_queue->setMaxConcurrentOperationCount(1);
}

// The library itself lives as long as the process; its threads are stopped before the process tears
// down what they use.
void PHPhotoLibrary::stopWatchingAtExit()
{
    if (!sharedInstance || !*sharedInstance)
        return;
    auto& library = **sharedInstance;
    if (library.m_opener.joinable())
        library.m_opener.join();
    library.m_watcher.reset();
}

PHPhotoLibrary::~PHPhotoLibrary()
{
    // The opening thread works on this object's members, so it has to finish before any of them
    // goes. Destroying a thread that is still joinable would also end the process.
    if (m_opener.joinable())
        m_opener.join();
    m_watcher.reset();
}

void PHPhotoLibrary::setOpeningPause(std::function<void(PHLibraryOpeningStage)> pause)
{
    std::lock_guard lock(pauseMutex);
    openingPause = std::move(pause);
}

void PHPhotoLibrary::pauseAt(PHLibraryOpeningStage stage)
{
    // The function is copied out and called without the lock, so a pause that blocks for long does
    // not hold up setOpeningPause. An empty function means no pause.
    std::function<void(PHLibraryOpeningStage)> pause;
    {
        std::lock_guard lock(pauseMutex);
        pause = openingPause;
    }
    if (pause)
        pause(stage);
}

// Nothing here may wait for the disk: the first frame of the window waits for this call.
void PHPhotoLibrary::open()
{
    // Call this once per library: assigning to a thread that is still joinable ends the process.
    // The writer lock is held for the whole opening, so anyone else who needs it waits until the
    // folder has been dealt with.
    m_opener = std::thread([this] {
        std::lock_guard writer(m_writerMutex);
        loadIndex();
        checkIndexIntegrity();
        if (currentView().access.seesAnything()) {
            sweepUnfinishedWrites();
            followFolder();
        }
        reachStage(Stage::open);
    });
}

void PHPhotoLibrary::reachStage(Stage stage)
{
    {
        std::lock_guard lock(m_stageMutex);
        // Taking the larger value means a stage never goes back, even if an earlier one is
        // reported late.
        m_stage = std::max(m_stage, stage);
    }
    m_stageReached.notify_all();
}

void PHPhotoLibrary::awaitStage(Stage stage) const
{
    std::unique_lock lock(m_stageMutex);
    m_stageReached.wait(lock, [&] { return m_stage >= stage; });
}

// Returns false if the time runs out first. With zero seconds it simply tells whether the library
// is open now.
bool PHPhotoLibrary::waitUntilOpen(double seconds) const
{
    std::unique_lock lock(m_stageMutex);
    return m_stageReached.wait_for(lock, std::chrono::duration<double>(seconds),
        [&] { return m_stage >= Stage::open; });
}

// Under the writer lock, on the opening thread.
void PHPhotoLibrary::loadIndex()
{
    m_index = LibraryIndex::open(m_indexFile, m_folder);
    LibraryAccess access;
    if (m_index) {
        access.status = statusFromText(m_index->meta("authorization.readWrite"));
        std::lock_guard state(m_stateMutex);
        m_addOnlyStatus = statusFromText(m_index->meta("authorization.addOnly"));
        m_access.status = access.status;
    }
    // Reached even when the index could not be opened, otherwise those waiting for the access
    // would wait forever. The state lock is already released here.
    reachStage(Stage::accessKnown);
    pauseAt(PHLibraryOpeningStage::indexOpened);
    publishIndexContents();
}

// After the access is known, which is all the first frame waits for: reading every page of a large
// index takes a while, longer still when it is not in the page cache.
void PHPhotoLibrary::checkIndexIntegrity()
{
    if (!m_index || m_index->passesIntegrityCheck())
        return;
    // The answers come from memory, not from the index that has just failed its check.
    PHAuthorizationStatus readWrite, addOnly;
    {
        std::lock_guard state(m_stateMutex);
        readWrite = m_access.status;
        addOnly = m_addOnlyStatus;
    }
    // The index object is let go before its file is set aside and a new one is opened at the same
    // path.
    m_index.reset();
    LibraryIndex::setAside(m_indexFile);
    m_index = LibraryIndex::open(m_indexFile, m_folder);
    // The answers the application has already acted on stay; the photos are read again from the folder.
    if (m_index) {
        m_index->setMeta("authorization.readWrite", std::to_string(static_cast<int>(readWrite)));
        m_index->setMeta("authorization.addOnly", std::to_string(static_cast<int>(addOnly)));
    }
    publishIndexContents();
}

void PHPhotoLibrary::publishIndexContents()
{
    // Starts from the access in force, so the status is kept and only the selection is replaced by
    // what the index holds.
    LibraryAccess access = currentView().access;
    access.limitedSelection.reset();
    std::vector<AssetPointer> assets;
    std::vector<AlbumRecord> albums;
    if (m_index) {
        Foundation::Error error;
        auto contents = m_index->load(error);
        if (!contents) {
            Foundation::print("Photos: the library index cannot be read (" + error.localizedDescription
                + "); rebuilding it from the photos folder");
            // Empty contents let the opening go on: the library starts with no photos and just the
            // built-in albums.
            contents = LibraryIndex::Contents {};
        }
        assets.reserve(contents->assets.size());
        for (auto& asset : contents->assets)
            assets.push_back(std::make_shared<const AssetRecord>(std::move(asset)));
        albums = std::move(contents->albums);
        m_refusedFiles = std::move(contents->refusedFiles);
        access.limitedSelection = std::make_shared<const std::unordered_set<std::string>>(
            contents->limitedSelection.begin(), contents->limitedSelection.end());
    }
    static const std::pair<PHAssetCollectionSubtype, const char*> smartAlbums[] = {
        { PHAssetCollectionSubtype::smartAlbumUserLibrary, "Recents" },
        { PHAssetCollectionSubtype::smartAlbumFavorites, "Favorites" },
        { PHAssetCollectionSubtype::smartAlbumPanoramas, "Panoramas" },
    };
    // Adds only the built-in albums that are missing. An index holding just Favorites gains
    // Recents and Panoramas, in table order, and a second run adds nothing.
    for (auto& [subtype, title] : smartAlbums) {
        bool present = std::any_of(albums.begin(), albums.end(),
            [&](auto& album) { return album.isSmart && album.subtype == subtype; });
        if (present)
            continue;
        // Each new album gets a fresh identifier, so it has to be saved to keep that identifier at
        // the next launch. Without an index it lives in memory only, with order 0.
        albums.push_back(smartAlbum(subtype, title, m_index ? m_index->takeOrder() : 0));
        if (m_index)
            m_index->saveAlbum(albums.back());
    }
    std::vector<AlbumPointer> albumPointers;
    for (auto& album : albums)
        albumPointers.push_back(std::make_shared<const AlbumRecord>(std::move(album)));
    // Readers get an empty set instead of a null pointer when there is no index.
    if (!access.limitedSelection)
        access.limitedSelection = std::make_shared<const std::unordered_set<std::string>>();
    publish(LibrarySnapshot::make(std::move(assets), std::move(albumPointers)), access, true);
}

// Changes write only into the folder itself and the folders of the application's albums and photos.
void PHPhotoLibrary::sweepUnfinishedWrites()
{
    auto snapshot = currentView().snapshot;
    // A set, so ten photos in one folder add that folder once.
    std::set<std::string> folders { "" };
    for (auto& album : snapshot->albums) {
        if (album->acceptsApplicationPhotos())
            folders.insert(album->relativePath);
    }
    for (auto& asset : snapshot->assets) {
        if (asset->createdByApp)
            folders.insert(asset->folder);
    }
    UnfinishedWriteSweep::sweep(m_folder, { folders.begin(), folders.end() }, *snapshot);
}

void PHPhotoLibrary::setSystemPolicy(std::shared_ptr<PHSystemPolicy> policy)
{
    std::lock_guard lock(policyMutex);
    installedPolicy = std::move(policy);
}

std::shared_ptr<PHSystemPolicy> PHPhotoLibrary::systemPolicy()
{
    std::lock_guard lock(policyMutex);
    if (!installedPolicy) {
        // Nobody to ask: access is denied and nothing is confirmed.
        installedPolicy = PHScriptedSystemPolicy::create();
    }
    return installedPolicy;
}

LibraryView PHPhotoLibrary::currentView() const
{
    std::lock_guard state(m_stateMutex);
    return { m_snapshot, m_access };
}

// The stored path must be relative: joining an absolute path would drop the library folder
// altogether.
fs::path PHPhotoLibrary::fileOf(const AssetRecord& asset) const
{
    return m_folder / fs::path(asset.relativePath);
}

void PHPhotoLibrary::keepInCloud(const std::string& localIdentifier, PHCloudSimulation simulation)
{
    m_cloud->keepInCloud(localIdentifier, simulation);
}

// Only a weak reference is kept, so registering does not keep an observer alive. One registered
// twice is called twice for each change.
void PHPhotoLibrary::registerChangeObserver(const std::shared_ptr<PHPhotoLibraryChangeObserver>& observer)
{
    if (!observer)
        return;
    std::lock_guard lock(m_observerMutex);
    m_observers.push_back(observer);
}

void PHPhotoLibrary::unregisterChangeObserver(const std::shared_ptr<PHPhotoLibraryChangeObserver>& observer)
{
    std::lock_guard lock(m_observerMutex);
    // Removes every entry for this observer, and the dead ones along the way. A change already
    // queued still reaches it.
    std::erase_if(m_observers, [&](const std::weak_ptr<PHPhotoLibraryChangeObserver>& registered) {
        auto alive = registered.lock();
        return !alive || alive == observer;
    });
}

// A null snapshot or an absent access leaves that half as it was. Both views are taken under the
// same lock as the swap, so no other change can slip between them; observers are dealt with after
// it is released.
void PHPhotoLibrary::publish(
    std::shared_ptr<const LibrarySnapshot> snapshot, std::optional<LibraryAccess> access, bool notify)
{
    LibraryView before;
    LibraryView after;
    {
        std::lock_guard state(m_stateMutex);
        before = { m_snapshot, m_access };
        if (snapshot)
            m_snapshot = std::move(snapshot);
        if (access)
            m_access = std::move(*access);
        after = { m_snapshot, m_access };
    }
    if (notify)
        notifyObservers(before, after);
}

void PHPhotoLibrary::notifyObservers(const LibraryView& before, const LibraryView& after)
{
    // Access taken away in the settings is news too, though nothing can be seen any more.
    if (!after.access.seesAnything() && after.access.status == before.access.status)
        return;
    // Strong references are gathered under the lock and carried by the queued operation, so each
    // observer stays alive until it has been told.
    std::vector<std::shared_ptr<PHPhotoLibraryChangeObserver>> observers;
    {
        std::lock_guard lock(m_observerMutex);
        std::erase_if(m_observers, [](auto& observer) { return observer.expired(); });
        for (auto& observer : m_observers) {
            if (auto alive = observer.lock())
                observers.push_back(alive);
        }
    }
    if (observers.empty())
        return;
    // Observers run on the queue, not on the publishing thread, which may hold the writer lock.
    // They all share one change object built from the two views.
    m_queue->addOperation([observers, change = std::make_shared<PHChange>(before, after)] {
        for (auto& observer : observers)
            observer->photoLibraryDidChange(*change);
    });
}

} // namespace Photos
