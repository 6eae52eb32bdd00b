#pragma once

// The user's photo library: the photos folder (KASELS_PHOTO_LIBRARY, else the user's pictures
// folder), where every picture file is a photo and every sub-folder an album, with an index in the
// sandbox that keeps identifiers, dates, album membership, edits and originals. The library follows
// the folder while the program runs, applies change blocks atomically, asks the system policy for
// permissions and confirmations, and tells its observers of every change on its own queue.
#include "platform/foundation/Error.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/photos/LibraryRecords.h"
#include "platform/photos/PHPhotoLibraryChangeObserver.h"
#include "platform/photos/PHSystemPolicy.h"
#include "platform/photos/PhotosTypes.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Photos {

class ChangeTransaction;
struct ChangePlan;
class CloudSimulator;
class FolderWatcher;
class LibraryIndex;
class PHChange;

// Makes a photo behave as if kept only in the cloud library: it needs a download, which takes
// `downloadSeconds`, reports progress in `progressSteps` steps and fails when `fails` is set.
struct PHCloudSimulation {
    double downloadSeconds { 0.2 };
    int progressSteps { 4 };
    bool fails { false };
};

// Where the library's opening stands; a test switch can hold it at either point.
enum class PHLibraryOpeningStage {
    // The index is open and the access the user gave is known; its photos are not loaded yet.
    indexOpened,
    // The folder has been listed (and is being watched); its new files are not read yet.
    folderListed,
};

class PHPhotoLibrary : public std::enable_shared_from_this<PHPhotoLibrary> {
public:
    // The process's library. It opens in the background: the first call returns at once with an
    // empty library, the index's photos and then the folder's arrive as announced changes. The
    // folder is read only once the user has given access.
    static std::shared_ptr<PHPhotoLibrary> sharedPhotoLibrary();
    ~PHPhotoLibrary();

    // The status without an access level reads limited access as authorized.
    static PHAuthorizationStatus authorizationStatus();
    static PHAuthorizationStatus authorizationStatusForAccessLevel(PHAccessLevel);
    // While the status is not determined the system policy asks the user; the handler gets the
    // answer on the library's queue.
    static void requestAuthorization(std::function<void(PHAuthorizationStatus)> handler);
    static void requestAuthorizationForAccessLevel(
        PHAccessLevel, std::function<void(PHAuthorizationStatus)> handler);

    // Held weakly.
    void registerChangeObserver(const std::shared_ptr<PHPhotoLibraryChangeObserver>&);
    void unregisterChangeObserver(const std::shared_ptr<PHPhotoLibraryChangeObserver>&);

    using ChangeCompletion = std::function<void(bool success, std::optional<Foundation::Error> error)>;
    // Runs the block on the library's queue, then applies its requests all together or not at all;
    // the completion runs on the library's queue.
    void performChanges(std::function<void()> changeBlock, ChangeCompletion completionHandler);
    // The same on the calling thread; the error when it failed. On the main thread the main run loop
    // keeps turning while the system asks the user.
    std::optional<Foundation::Error> performChangesAndWait(std::function<void()> changeBlock);

    // Under limited access: lets the user change the photos the application may see.
    void presentLimitedLibraryPicker(std::function<void(std::vector<std::string>)> completionHandler = {});
    // The system settings' side: the user sets the application's read-write access there, at any
    // time and in any direction (limited keeps the photos chosen before). Observers hear of it.
    void changeAccessInSettings(PHAuthorizationStatus);

    static void setSystemPolicy(std::shared_ptr<PHSystemPolicy>);
    static std::shared_ptr<PHSystemPolicy> systemPolicy();

    const std::filesystem::path& libraryFolder() const { return m_folder; }
    // The folder of the library's index, where it keeps what it derives from the photos.
    std::filesystem::path indexFolder() const { return m_indexFile.parent_path(); }
    // Reads the folder again now, as the folder watcher does after a change.
    void rescanLibraryFolder();
    void keepInCloud(const std::string& localIdentifier, PHCloudSimulation);
    // Test switch, set before the library is first used: runs on the opening thread at each stage,
    // which waits for it to return.
    static void setOpeningPause(std::function<void(PHLibraryOpeningStage)>);
    // For tests and tools: waits until the index is loaded and, with access given, the folder read
    // once; false when `seconds` pass first.
    bool waitUntilOpen(double seconds) const;

    // For the library's own classes.
    LibraryView currentView() const;
    std::filesystem::path fileOf(const AssetRecord&) const;
    CloudSimulator& cloud() { return *m_cloud; }
    Foundation::OperationQueue& queue() { return *m_queue; }

private:
    PHPhotoLibrary(std::filesystem::path folder, std::filesystem::path indexFile);
    void open();
    void loadIndex();
    // Removes what changes cut short by a crash left in the folders; before the folder is first read.
    void sweepUnfinishedWrites();
    // A damaged index found after opening is set aside and a new one made, keeping the access given.
    void checkIndexIntegrity();
    void publishIndexContents();
    static void stopWatchingAtExit();

    enum class Stage { opening, accessKnown, open };
    void reachStage(Stage);
    void awaitStage(Stage) const;
    static void pauseAt(PHLibraryOpeningStage);

    // Scanning (PHPhotoLibrary+Scanning.cpp).
    // Compares the folder (only `changedPaths` and what is below them, when given) with the index.
    void reconcile(bool firstRead, const std::vector<std::string>* changedPaths);
    void reportIndexFailure();
    // Watches the folder, then reads it; once, when access has been given.
    void followFolder();
    // The folder's photos as the system's picker lists them while the application may not see the
    // folder yet: only the listing is read and nothing is published. Each photo keeps the identifier
    // it is listed with when the folder is first read, so a choice made now names what the
    // application will see.
    std::vector<std::shared_ptr<class PHAsset>> listFolderForPicker();

    // Changes (PHPhotoLibrary+Changes.cpp).
    std::optional<Foundation::Error> runChange(const std::function<void()>& changeBlock);
    std::optional<Foundation::Error> plan(const ChangeTransaction&, const LibraryView&, ChangePlan&);
    std::optional<Foundation::Error> confirm(const ChangePlan&);
    std::optional<Foundation::Error> apply(const ChangePlan&);
    std::int64_t nextFileNumber();

    // Authorization (PHPhotoLibrary+Authorization.cpp).
    PHAuthorizationStatus storedStatus(PHAccessLevel) const;
    void requestAccess(PHAccessLevel, std::function<void(PHAuthorizationStatus)> handler);
    // Asks the system policy, with the photos its picker may show; on the library's queue.
    void promptForAccess(PHAccessLevel);
    void setAccess(PHAccessLevel, PHAuthorizationAnswer);
    std::vector<std::shared_ptr<class PHAsset>> pickableAssets();

    // Publishing.
    void publish(std::shared_ptr<const LibrarySnapshot>, std::optional<LibraryAccess>, bool notify);
    void notifyObservers(const LibraryView& before, const LibraryView& after);

    std::filesystem::path m_folder;
    std::filesystem::path m_indexFile;
    std::filesystem::path m_originalsFolder;

    // Held while the index and the folder are written: by change blocks and by scans.
    std::recursive_mutex m_writerMutex;
    std::unique_ptr<LibraryIndex> m_index;
    // Files that are not readable pictures, until they change.
    std::map<std::string, FileStamp> m_refusedFiles;

    mutable std::mutex m_stateMutex;
    std::shared_ptr<const LibrarySnapshot> m_snapshot;
    LibraryAccess m_access;
    PHAuthorizationStatus m_addOnlyStatus { PHAuthorizationStatus::notDetermined };

    std::mutex m_requestMutex;
    std::map<PHAccessLevel, std::vector<std::function<void(PHAuthorizationStatus)>>> m_pendingRequests;

    std::mutex m_observerMutex;
    std::vector<std::weak_ptr<PHPhotoLibraryChangeObserver>> m_observers;

    mutable std::mutex m_stageMutex;
    mutable std::condition_variable m_stageReached;
    Stage m_stage { Stage::opening };
    std::thread m_opener;
    std::atomic<bool> m_followsFolder { false };
    // Relative path to identifier of the photos the picker listed before the folder was first read.
    std::map<std::string, std::string> m_pickerIdentifiers;

    std::shared_ptr<Foundation::OperationQueue> m_queue;
    std::unique_ptr<CloudSimulator> m_cloud;
    std::unique_ptr<FolderWatcher> m_watcher;
};

} // namespace Photos
