// Keeping the index in step with the photos folder: a walk of the folder compared with what the
// library knows. Unchanged files are recognised by size, time and inode and never read again; new
// and changed files are read in parallel; a moved file keeps its identifier.
#include "platform/photos/PHPhotoLibrary.h"

#include "platform/foundation/Console.h"
#include "platform/photos/ChangeTransaction.h"
#include "platform/photos/FactReading.h"
#include "platform/photos/FileFacts.h"
#include "platform/photos/FolderWatcher.h"
#include "platform/photos/IndexWriting.h"
#include "platform/photos/LibraryIndex.h"
#include "platform/photos/PHAsset.h"
#include "platform/photos/SnapshotEdit.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace Photos {

namespace fs = std::filesystem;

namespace {

// Paths here are relative to the photos folder, with no leading slash. The folder is the path
// without its last part: "2020/a.jpg" has folder "2020", and a file at the top has an empty one.
// stampListed cuts names by this rule.
struct ScannedFile {
    std::string relativePath;
    std::string folder;
    // Stays empty for files listed by type alone until stampListed has run, so it must not be
    // compared before then.
    FileStamp stamp;
};

struct ScannedFolder {
    std::string relativePath;
    // Survives a rename, which is how reconcile matches a vanished album with a folder under a new
    // name.
    std::uint64_t inode { 0 };
};

struct FolderScan {
    // The walk only ever clears this, so a caller that means to test it sets it to true first, as
    // reconcile does.
    bool rootReadable { false };
    std::vector<ScannedFile> files;
    // Files listed by their type alone, whose stamps are still to be read.
    std::vector<std::size_t> unstamped;
    std::vector<ScannedFolder> folders;
    // What lies below these was not seen, which is not the same as gone: reconcile keeps the
    // assets and albums it knew there. An empty path stands for the top folder and so covers
    // everything.
    std::vector<std::string> unreadableFolders;
};

// Seconds are widened to 64 bits before they are multiplied, then the nanoseconds are added: 1000
// s and 5 ns give 1'000'000'000'005.
FileStamp stampOf(const struct stat& status)
{
    return { static_cast<std::uint64_t>(status.st_size),
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
        static_cast<std::uint64_t>(status.st_ino) };
}

std::string joined(const std::string& folder, const std::string& name)
{
    // A slash before a top-level name would make the path differ from the keys the snapshot is
    // searched by.
    return folder.empty() ? name : folder + "/" + name;
}

// Listed through the folder's own descriptor, so each entry is looked at without resolving its
// whole path again. Files the listing says are regular are stamped later, all together.
void listFolder(const fs::path& root, const std::string& relative, FolderScan& scan)
{
    auto folder = relative.empty() ? root : root / relative;
    int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Once fdopendir succeeds the stream owns the descriptor and closedir closes both. If it
    // fails, the descriptor is still ours and has to be closed here.
    DIR* listing = descriptor >= 0 ? ::fdopendir(descriptor) : nullptr;
    if (!listing) {
        if (descriptor >= 0)
            ::close(descriptor);
        if (relative.empty())
            scan.rootReadable = false;
        else
            scan.unreadableFolders.push_back(relative);
        return;
    }
    while (true) {
        // readdir returns null both at the end and on an error, and only errno tells them apart,
        // so it is cleared before each call.
        errno = 0;
        auto* entry = ::readdir(listing);
        if (!entry) {
            // The entries read so far stay in the scan, but the folder counts as unreadable so
            // that those not reached are not taken for deleted.
            if (errno != 0)
                scan.unreadableFolders.push_back(relative);
            break;
        }
        std::string_view name = entry->d_name;
        // This also passes over "." and "..", without which the walk would go round forever.
        if (name.empty() || name[0] == '.')
            continue;
        // Files of other kinds are passed over without a look at them.
        if (entry->d_type == DT_REG && libraryFileKind(name) == LibraryFileKind::none)
            continue;
        if (entry->d_type == DT_REG) {
            // The index is taken before the push, so it is the position the new entry is about to
            // get.
            scan.unstamped.push_back(scan.files.size());
            scan.files.push_back({ joined(relative, std::string(name)), relative, {} });
            continue;
        }
        bool isLink = entry->d_type == DT_LNK;
        struct stat status { };
        // Some file systems do not report a type. The entry is then looked at without following
        // it, to learn whether it is a link before the next call looks through it.
        if (entry->d_type == DT_UNKNOWN) {
            if (::fstatat(::dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            isLink = S_ISLNK(status.st_mode);
        }
        // This call follows links, so a linked photo gets the stamp of its target, and a link that
        // leads nowhere is skipped.
        if (::fstatat(::dirfd(listing), entry->d_name, &status, 0) != 0)
            continue;
        auto path = joined(relative, std::string(name));
        if (S_ISDIR(status.st_mode)) {
            // Linked folders are not followed: they may lead out of the library or round in a circle.
            if (isLink)
                continue;
            // Recorded before going down, so a parent precedes its subfolders, and a folder that
            // turns out to be unreadable is still known to exist.
            scan.folders.push_back({ path, static_cast<std::uint64_t>(status.st_ino) });
            listFolder(root, path, scan);
        } else if (S_ISREG(status.st_mode) && libraryFileKind(name) != LibraryFileKind::none) {
            scan.files.push_back({ std::move(path), relative, stampOf(status) });
        }
    }
    ::closedir(listing);
}

// Reads the stamps of the listed files, on several threads when they are many; a file gone
// meanwhile, or no longer a regular file, is dropped.
void stampListed(const fs::path& root, FolderScan& scan)
{
    constexpr std::size_t filesPerThread = 2000;
    // One char for each file lets threads mark different files without a lock; the packed bits of
    // a vector<bool> would share bytes between threads.
    std::vector<char> gone(scan.files.size(), 0);
    // Files are taken a run at a time, so that one thread stamps many files of one folder through
    // that folder's descriptor instead of resolving each whole path.
    constexpr std::size_t run = 256;
    std::atomic<std::size_t> next { 0 };
    auto stampSome = [&] {
        std::string openFolder;
        int folder = -1;
        // fetch_add gives each thread a run of its own. With 600 files the runs start at 0, 256
        // and 512, the last one cut short at 600, and the next start, 768, ends the loop.
        for (std::size_t first; (first = next.fetch_add(run)) < scan.unstamped.size();) {
            for (auto taken = first; taken < std::min(first + run, scan.unstamped.size()); ++taken) {
                // Each index is handed out once and the vector does not grow meanwhile, so no two
                // threads touch the same file.
                auto& file = scan.files[scan.unstamped[taken]];
                // The descriptor is kept while the folder stays the same. After a failed open it
                // is still negative, so the next file tries again.
                if (folder < 0 || file.folder != openFolder) {
                    if (folder >= 0)
                        ::close(folder);
                    openFolder = file.folder;
                    auto path = openFolder.empty() ? root : root / openFolder;
                    folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                }
                // Points at the last part inside the relative path: for "2020/a.jpg" the folder's
                // 4 characters and the slash are skipped, leaving "a.jpg".
                auto name = file.relativePath.c_str() + (file.folder.empty() ? 0 : file.folder.size() + 1);
                struct stat status { };
                if (folder >= 0 && ::fstatat(folder, name, &status, 0) == 0 && S_ISREG(status.st_mode))
                    file.stamp = stampOf(status);
                else
                    gone[scan.unstamped[taken]] = 1;
            }
        }
        if (folder >= 0)
            ::close(folder);
    };
    std::vector<std::thread> helpers;
    // The calling thread counts as one of these. 5000 files allow 2 threads, so one helper is
    // started; below 4000 there is none. hardware_concurrency may return 0, hence the lower bound
    // of 1.
    auto threads = std::min<std::size_t>(
        std::max(1u, std::thread::hardware_concurrency()), scan.unstamped.size() / filesPerThread);
    for (std::size_t helper = 1; helper < threads; ++helper)
        helpers.emplace_back(stampSome);
    stampSome();
    // The helpers use this function's locals by reference, so they must have ended before the
    // marks are read or the function returns.
    for (auto& helper : helpers)
        helper.join();
    // These are positions in the file list, and they would no longer fit once dropped files are
    // taken out below.
    scan.unstamped.clear();
    if (std::find(gone.begin(), gone.end(), 1) == gone.end())
        return;
    std::vector<ScannedFile> kept;
    for (std::size_t index = 0; index < scan.files.size(); ++index) {
        if (!gone[index])
            kept.push_back(std::move(scan.files[index]));
    }
    scan.files = std::move(kept);
}

// The listing has to come first, since stampListed works through the positions it leaves behind.
void scanFolder(const fs::path& root, const std::string& relative, FolderScan& scan)
{
    listFolder(root, relative, scan);
    stampListed(root, scan);
}

bool isBelow(const std::string& path, const std::string& folder)
{
    // The added slash keeps names that merely begin alike apart: "2020/a.jpg" is below "2020", but
    // "2020b/a.jpg" is not. A path counts as below itself, and everything is below the empty path.
    return folder.empty() || path == folder || path.rfind(folder + "/", 0) == 0;
}

bool isBelowAny(const std::string& path, const std::vector<std::string>& folders)
{
    return std::any_of(
        folders.begin(), folders.end(), [&](const std::string& folder) { return isBelow(path, folder); });
}

// Reads the given paths (a folder with all below it) as a walk from the top would have found them.
void scanPaths(const fs::path& root, const std::vector<std::string>& paths, FolderScan& scan)
{
    for (auto& path : paths) {
        // The empty path is the photos folder itself. It gets no folder entry, so it never becomes
        // an album.
        if (path.empty()) {
            listFolder(root, "", scan);
            continue;
        }
        auto slash = path.rfind('/');
        // "2020/trip/a.jpg" splits into "2020/trip" and "a.jpg"; without a slash the folder is
        // empty and the whole path is the name.
        auto folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
        auto name = path.substr(slash == std::string::npos ? 0 : slash + 1);
        // A path that no longer exists adds nothing to the scan, and reconcile reads that absence
        // as a removal.
        struct stat status { };
        // A link is never followed, whatever it points at.
        if (::lstat((root / path).c_str(), &status) != 0)
            continue;
        if (S_ISDIR(status.st_mode)) {
            // The walk below records only what it finds inside, so the folder itself is added
            // here.
            scan.folders.push_back({ path, static_cast<std::uint64_t>(status.st_ino) });
            listFolder(root, path, scan);
        } else if (S_ISREG(status.st_mode) && libraryFileKind(name) != LibraryFileKind::none) {
            scan.files.push_back({ path, folder, stampOf(status) });
        }
    }
    stampListed(root, scan);
}

// The paths to look at: none hidden, none below another one.
std::vector<std::string> outermost(std::vector<std::string> paths)
{
    std::erase_if(paths, [](const std::string& path) {
        return path.front() == '.' || path.find("/.") != std::string::npos;
    });
    // Sorting puts a folder ahead of what is below it and equal paths side by side. "2020/a.jpg",
    // "2020" and "2020" come down to "2020" alone.
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> result;
    for (auto& path : paths) {
        if (result.empty() || !isBelow(path, result.back()))
            result.push_back(path);
    }
    return result;
}

// Equal stamps give equal hashes because the same three fields go in each time. A collision costs
// only time, as the map still compares the stamps themselves.
struct StampHash {
    std::size_t operator()(const FileStamp& stamp) const
    {
        return std::hash<std::uint64_t>()(stamp.inode) ^ (std::hash<std::int64_t>()(stamp.modificationNanoseconds) << 1)
            ^ (std::hash<std::uint64_t>()(stamp.size) << 2);
    }
};

// 1'500'000'000 ns becomes 1.5 s. A double cannot hold present-day times to the nanosecond, so
// files are compared by their stamps and not by these dates.
Foundation::Date dateOfStamp(const FileStamp& stamp)
{
    return Foundation::Date::fromTimeIntervalSince1970(
        static_cast<double>(stamp.modificationNanoseconds) / 1e9);
}

// Creation date, location, identifier and revisions are left to the caller, because a changed file
// and a new one treat them differently.
void applyFacts(AssetRecord& record, const FileFacts& facts, const FileStamp& stamp)
{
    record.mediaType = facts.mediaType;
    record.mediaSubtypes = facts.mediaSubtypes;
    record.uniformTypeIdentifier = facts.uniformTypeIdentifier;
    record.pixelWidth = facts.pixelWidth;
    record.pixelHeight = facts.pixelHeight;
    record.orientation = facts.orientation;
    // With the new stamp in the record, the next scan finds the file unchanged and does not read
    // it again.
    record.file = stamp;
    record.modificationDate = dateOfStamp(stamp);
}

} // namespace

// Needs an index to ask for its last error, so it is called only where there is one.
void PHPhotoLibrary::reportIndexFailure()
{
    Foundation::print("Photos: the library index cannot be updated: "
        + (m_index->lastError() ? m_index->lastError()->localizedDescription : std::string("unknown error")));
}

void PHPhotoLibrary::followFolder()
{
    // reconcile locks this mutex again further down, so it has to be one that its owner may lock
    // twice.
    std::lock_guard writer(m_writerMutex);
    if (m_followsFolder || !currentView().access.seesAnything())
        return;
    // Set before the first read, since reconcile returns at once while this is false.
    m_followsFolder = true;
    // Watched before it is read, so that nothing added meanwhile is missed.
    std::weak_ptr<PHPhotoLibrary> weakSelf = weak_from_this();
    // The library holds the watcher, so the callback holds the library only weakly; a strong
    // pointer would keep both alive forever. When no paths are given, the whole folder is walked.
    m_watcher = FolderWatcher::start(m_folder, [weakSelf](std::optional<std::vector<std::string>> paths) {
        if (auto self = weakSelf.lock())
            self->reconcile(false, paths ? &*paths : nullptr);
    });
    reconcile(true, nullptr);
}

// Lists the folder without opening any photo or changing the snapshot or the index. Known files
// come with their full record, others with what the name and stamp tell.
std::vector<std::shared_ptr<PHAsset>> PHPhotoLibrary::listFolderForPicker()
{
    std::lock_guard writer(m_writerMutex);
    FolderScan scan;
    scanFolder(m_folder, "", scan);
    // Folder listings come in no fixed order; sorting makes the result the same from call to call.
    std::sort(scan.files.begin(), scan.files.end(),
        [](const ScannedFile& a, const ScannedFile& b) { return a.relativePath < b.relativePath; });
    auto view = currentView();
    std::vector<std::shared_ptr<PHAsset>> photos;
    for (auto& file : scan.files) {
        AssetRecord record;
        auto known = view.snapshot->assetsByPath.find(file.relativePath);
        if (known != view.snapshot->assetsByPath.end()) {
            if (known->second->createdByApp)
                continue;
            record = *known->second;
        } else {
            // The lookup creates an empty entry for a new path. Once filled it is reused, so a
            // file has the same identifier in later listings, and reconcile gives it to the asset
            // when it first reads the file.
            auto& identifier = m_pickerIdentifiers[file.relativePath];
            if (identifier.empty())
                identifier = makeAssetIdentifier();
            record.localIdentifier = identifier;
            record.relativePath = file.relativePath;
            record.folder = file.folder;
            // Judged by the name alone; the real type is settled when reconcile reads the file.
            record.mediaType = libraryFileKind(file.relativePath) == LibraryFileKind::video
                ? PHAssetMediaType::video
                : PHAssetMediaType::image;
            record.file = file.stamp;
            record.creationDate = record.modificationDate = dateOfStamp(file.stamp);
        }
        photos.push_back(PHAsset::fromRecord(std::make_shared<const AssetRecord>(std::move(record))));
    }
    return photos;
}

void PHPhotoLibrary::rescanLibraryFolder()
{
    reconcile(false, nullptr);
}

// Scans first, then sorts the differences into one edit: albums, moved files, removals, and lastly
// files whose contents must be read. That edit goes to the index and is then published. A null
// list of paths means the whole folder; otherwise nothing outside the given paths may be judged as
// gone. The writer mutex is held throughout, so no other holder of it changes the library between
// the comparison and the publishing.
void PHPhotoLibrary::reconcile(bool firstRead, const std::vector<std::string>* changedPaths)
{
    std::lock_guard writer(m_writerMutex);
    if (!m_followsFolder)
        return;
    std::optional<std::vector<std::string>> scope;
    if (changedPaths)
        scope = outermost(*changedPaths);
    FolderScan scan;
    scan.rootReadable = true;
    if (scope)
        scanPaths(m_folder, *scope, scan);
    else
        scanFolder(m_folder, "", scan);
    // Going on with an empty scan would make every photo look deleted, for instance while a disk
    // is not mounted.
    if (!scan.rootReadable) {
        Foundation::print("Photos: the photos folder " + m_folder.string()
            + " cannot be read; keeping what the library knew");
        return;
    }
    if (firstRead)
        pauseAt(PHLibraryOpeningStage::folderListed);
    auto view = currentView();
    // Refers into the snapshot held by the view, so the view has to stay alive to the end of the
    // method.
    const LibrarySnapshot& old = *view.snapshot;
    SnapshotEdit edit(view.snapshot);
    auto nextOrder = [&] {
        return m_index ? m_index->takeOrder() : static_cast<std::int64_t>(edit.count() + 1);
    };
    // What the looked-at paths held before: with no scope, everything.
    auto inScope = [&](const std::string& path) { return !scope || isBelowAny(path, *scope); };
    std::vector<AssetPointer> knownAssets;
    if (!scope) {
        knownAssets = old.assets;
    } else {
        // A scope may name folders or single files. For "2020" and "b.jpg", all members of "2020"
        // and the folders below it are taken, and "b.jpg" is found by its path.
        for (auto& [folder, members] : old.membersByFolder) {
            if (isBelowAny(folder, *scope)) {
                knownAssets.insert(knownAssets.end(), members.begin(), members.end());
                continue;
            }
            for (auto& path : *scope) {
                auto asset = old.assetsByPath.find(path);
                // Without the folder test, the same asset would be added once for every folder
                // outside the scope.
                if (asset != old.assetsByPath.end() && asset->second->folder == folder)
                    knownAssets.push_back(asset->second);
            }
        }
    }

    // Folders: new ones become albums, vanished ones stop being albums, renamed ones keep theirs.
    std::unordered_map<std::string, const ScannedFolder*> scannedFolders;
    // These point into the scan, so its folder list must not change from here on.
    for (auto& folder : scan.folders)
        scannedFolders.emplace(folder.relativePath, &folder);
    std::unordered_map<std::uint64_t, AlbumPointer> vanishedAlbums;
    for (auto& album : old.albums) {
        // An album counts as vanished only if its place was looked at, was not found, and is not
        // below a folder that failed to list.
        if (inScope(album->relativePath) && !scannedFolders.count(album->relativePath)
            && !isBelowAny(album->relativePath, scan.unreadableFolders))
            vanishedAlbums.emplace(album->inode, album);
    }
    for (auto& folder : scan.folders) {
        if (old.albumsByPath.count(folder.relativePath))
            continue;
        // If "Trip" with inode 77 is gone and "Paris" with inode 77 has appeared, the album keeps
        // its identifier and order and gets the new path. Both places must lie within this scan's
        // scope for that.
        auto renamed = vanishedAlbums.find(folder.inode);
        AlbumRecord record;
        if (renamed != vanishedAlbums.end()) {
            record = *renamed->second;
            // Taken out so that the album is not removed below after being renamed here.
            vanishedAlbums.erase(renamed);
            ++record.revision;
        } else {
            record.localIdentifier = makeAlbumIdentifier();
            record.order = nextOrder();
            record.inode = folder.inode;
            record.revision = 1;
        }
        record.relativePath = folder.relativePath;
        // A title set apart from the folder's name survives the rename; otherwise "2020/Trip"
        // gives "Trip".
        if (record.titleFollowsFolder || record.title.empty())
            record.title = fs::path(folder.relativePath).filename().string();
        edit.save(std::move(record));
    }
    for (auto& [inode, album] : vanishedAlbums)
        edit.removeAlbum(album->localIdentifier);

    // Files.
    std::unordered_map<std::string, FileStamp> scannedFiles;
    for (auto& file : scan.files)
        scannedFiles.emplace(file.relativePath, file.stamp);
    // A file that moved keeps its identifier: it is found by its stamp, which a move keeps.
    std::unordered_map<FileStamp, AssetPointer, StampHash> vanishedAssets;
    for (auto& asset : knownAssets) {
        // An asset in a folder that could not be listed is kept, since its absence from the scan
        // proves nothing.
        if (!scannedFiles.count(asset->relativePath) && !isBelowAny(asset->folder, scan.unreadableFolders))
            vanishedAssets.emplace(asset->file, asset);
    }
    std::vector<std::pair<AssetPointer, const ScannedFile*>> changedFiles;
    std::vector<const ScannedFile*> newFiles;
    for (auto& file : scan.files) {
        auto known = old.assetsByPath.find(file.relativePath);
        if (known != old.assetsByPath.end()) {
            if (!(known->second->file == file.stamp))
                changedFiles.push_back({ known->second, &file });
            continue;
        }
        // A file refused earlier is not tried again while its stamp is the same. Once it changes,
        // it goes on to be read like a new one.
        auto refused = m_refusedFiles.find(file.relativePath);
        if (refused != m_refusedFiles.end() && refused->second == file.stamp)
            continue;
        // A move within one file system keeps size, time and inode, so the record only needs its
        // new place and no reading. A copy has another inode and counts as new.
        auto moved = vanishedAssets.find(file.stamp);
        if (moved != vanishedAssets.end()) {
            AssetRecord record = *moved->second;
            vanishedAssets.erase(moved);
            record.relativePath = file.relativePath;
            record.folder = file.folder;
            ++record.revision;
            edit.save(std::move(record));
            continue;
        }
        newFiles.push_back(&file);
    }
    for (auto& [stamp, asset] : vanishedAssets)
        edit.removeAsset(asset->localIdentifier);

    // New assets get their order numbers in this sequence, so it follows the paths and not the
    // chance order of the listing.
    std::sort(
        newFiles.begin(), newFiles.end(), [](auto a, auto b) { return a->relativePath < b->relativePath; });
    std::vector<std::string> files;
    files.reserve(changedFiles.size() + newFiles.size());
    auto fileOf = [&](const ScannedFile& file) { return m_folder.native() + "/" + file.relativePath; };
    // Changed files go in first and new ones after. The loops below take the results by position
    // and must keep this order.
    for (auto& [asset, file] : changedFiles)
        files.push_back(fileOf(*file));
    for (auto file : newFiles)
        files.push_back(fileOf(*file));
    FactReading reading(std::move(files));
    edit.reserve(changedFiles.size() + newFiles.size());

    // The index is written while the files are read: what the edit holds so far at once, then
    // each record as soon as its file is read, on a thread of its own; one transaction all the same.
    bool indexing = m_index && !(edit.isEmpty() && changedFiles.empty() && newFiles.empty());
    // A failure here only stops the writing to the index; the edit is still carried through and
    // published.
    bool indexFailed = indexing && !m_index->beginEdit(edit);
    std::optional<IndexWriting> writing;
    if (indexing && !indexFailed)
        writing.emplace(*m_index);
    // Both helpers change the edit first and pass the change to the index only while it is being
    // written, so the loops need not know whether there is an index.
    auto saveRecord = [&](AssetRecord record) {
        auto saved = edit.save(std::move(record));
        if (writing)
            writing->save(std::move(saved));
    };
    auto removeRecord = [&](const std::string& identifier) {
        edit.removeAsset(identifier);
        if (writing)
            writing->remove(identifier);
    };

    std::vector<std::pair<std::string, FileStamp>> refusedNow;
    auto refuse = [&](const ScannedFile& file, const std::string& reason) {
        refusedNow.push_back({ file.relativePath, file.stamp });
        Foundation::print("Photos: left out " + file.relativePath + ": " + reason);
    };
    std::size_t job = 0;
    for (auto& [asset, file] : changedFiles) {
        // The result is taken before any branch can skip the rest, which keeps the count in step.
        // With 2 changed and 3 new files, the new ones use results 2 to 4.
        auto& read = reading.result(job++);
        // A known photo that can no longer be read as one leaves the library, and is remembered as
        // refused so that it is not read on each scan.
        if (!read.facts) {
            removeRecord(asset->localIdentifier);
            refuse(*file, read.reason);
            continue;
        }
        AssetRecord record = *asset;
        applyFacts(record, *read.facts, file->stamp);
        // Records created by the app keep the date and location they already have; for others the
        // file decides, with its modification time standing in for a missing date taken.
        if (!record.createdByApp) {
            record.creationDate = read.facts->dateTaken.value_or(dateOfStamp(file->stamp));
            record.location = read.facts->location;
        }
        // A move raises only the first number, changed contents raise both, so the two cases can
        // be told apart.
        ++record.revision;
        ++record.contentRevision;
        saveRecord(std::move(record));
    }
    for (auto file : newFiles) {
        auto& read = reading.result(job++);
        if (!read.facts) {
            refuse(*file, read.reason);
            continue;
        }
        AssetRecord record;
        // A photo already listed for the picker keeps the identifier it was given there.
        auto listed = m_pickerIdentifiers.find(file->relativePath);
        record.localIdentifier = listed != m_pickerIdentifiers.end() ? listed->second : makeAssetIdentifier();
        record.order = nextOrder();
        record.relativePath = file->relativePath;
        record.folder = file->folder;
        applyFacts(record, *read.facts, file->stamp);
        record.creationDate = read.facts->dateTaken.value_or(dateOfStamp(file->stamp));
        record.location = read.facts->location;
        record.revision = 1;
        record.contentRevision = 1;
        saveRecord(std::move(record));
    }
    // The writing has to be finished before the edit can be closed. If any of it failed, the index
    // is rolled back instead of keeping half an edit.
    if (writing && !writing->finish()) {
        m_index->rollback();
        indexFailed = true;
    } else if (writing && !m_index->finishEdit(edit.assetEdits().size())) {
        indexFailed = true;
    }
    if (indexFailed)
        reportIndexFailure();
    if (firstRead)
        m_pickerIdentifiers.clear();
    // Refused files that are gone, or changed (and were read again just now), are forgotten.
    std::vector<std::string> forgotten;
    // Collected first, because erasing from the map while looping over it would break the loop.
    // Paths outside the scope were not looked at and stay.
    for (auto& [path, stamp] : m_refusedFiles) {
        auto scanned = scannedFiles.find(path);
        if (inScope(path) && (scanned == scannedFiles.end() || !(scanned->second == stamp)))
            forgotten.push_back(path);
    }
    // Forgetting must come before adding: a file that changed and was refused again is in both
    // lists, and the other order would lose its new stamp.
    for (auto& path : forgotten)
        m_refusedFiles.erase(path);
    for (auto& [path, stamp] : refusedNow)
        m_refusedFiles[path] = stamp;
    // Saved before the check for an empty edit, as a scan may find nothing but new refusals.
    if (m_index && (!forgotten.empty() || !refusedNow.empty())
        && !m_index->saveRefusedFiles(forgotten, refusedNow))
        reportIndexFailure();

    if (edit.isEmpty())
        return;
    std::vector<std::string> removedAssets;
    // An edit without an asset stands for a removal. Moved files still have one, so they stay in a
    // limited selection.
    for (auto& [identifier, asset] : edit.assetEdits()) {
        if (!asset)
            removedAssets.push_back(identifier);
    }
    std::optional<LibraryAccess> access;
    if (!removedAssets.empty() && view.access.limitedSelection && !view.access.limitedSelection->empty()) {
        // A copy is changed and put in place of the old set, so anyone still holding the earlier
        // access sees it unaltered. When nothing was removed, access stays empty.
        auto selection = std::make_shared<std::unordered_set<std::string>>(*view.access.limitedSelection);
        for (auto& identifier : removedAssets)
            selection->erase(identifier);
        access = view.access;
        access->limitedSelection = std::move(selection);
    }
    publish(edit.finish(), access, true);
}

} // namespace Photos
