// Keeping the index in step with the photos folder: a walk of the folder compared with what the
// library knows. Unchanged files are recognised by size, time and inode and never read again; new
// and changed files are read in parallel; a moved file keeps its identifier.
#include "platform/photos/PHPhotoLibrary.h"

#include "platform/foundation/Console.h"
#include "platform/photos/ChangeTransaction.h"
#include "platform/photos/FileFacts.h"
#include "platform/photos/FolderWatcher.h"
#include "platform/photos/LibraryIndex.h"

#include <algorithm>
#include <atomic>
#include <sys/stat.h>
#include <thread>
#include <unordered_map>

namespace Photos {

namespace fs = std::filesystem;

namespace {

struct ScannedFile {
    std::string relativePath;
    std::string folder;
    FileStamp stamp;
};

struct ScannedFolder {
    std::string relativePath;
    std::uint64_t inode { 0 };
};

struct FolderScan {
    bool rootReadable { false };
    std::vector<ScannedFile> files;
    std::vector<ScannedFolder> folders;
    std::vector<std::string> unreadableFolders;
};

std::optional<struct stat> statusOf(const fs::path& path)
{
    struct stat status { };
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return status;
}

FileStamp stampOf(const struct stat& status)
{
    return { static_cast<std::uint64_t>(status.st_size),
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
        static_cast<std::uint64_t>(status.st_ino) };
}

std::string joined(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

void scanFolder(const fs::path& root, const std::string& relative, FolderScan& scan)
{
    std::error_code error;
    fs::directory_iterator entries(relative.empty() ? root : root / relative, error);
    if (error) {
        if (relative.empty())
            scan.rootReadable = false;
        else
            scan.unreadableFolders.push_back(relative);
        return;
    }
    for (fs::directory_iterator end; entries != end; entries.increment(error)) {
        if (error) {
            scan.unreadableFolders.push_back(relative);
            return;
        }
        auto name = entries->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        std::error_code statusError;
        bool isLink = entries->is_symlink(statusError);
        auto status = statusOf(entries->path());
        if (!status)
            continue;
        auto path = joined(relative, name);
        if (S_ISDIR(status->st_mode)) {
            // Linked folders are not followed: they may lead out of the library or round in a circle.
            if (isLink)
                continue;
            scan.folders.push_back({ path, static_cast<std::uint64_t>(status->st_ino) });
            scanFolder(root, path, scan);
        } else if (S_ISREG(status->st_mode) && libraryFileKind(name) != LibraryFileKind::none) {
            scan.files.push_back({ path, relative, stampOf(*status) });
        }
    }
}

bool isBelow(const std::string& path, const std::vector<std::string>& folders)
{
    return std::any_of(folders.begin(), folders.end(),
        [&](const std::string& folder) { return path == folder || path.rfind(folder + "/", 0) == 0; });
}

Foundation::Date dateOfStamp(const FileStamp& stamp)
{
    return Foundation::Date::fromTimeIntervalSince1970(
        static_cast<double>(stamp.modificationNanoseconds) / 1e9);
}

struct ReadJob {
    fs::path file;
    std::optional<FileFacts> facts;
    std::string reason;
};

void readAll(std::vector<ReadJob>& jobs)
{
    if (jobs.empty())
        return;
    std::atomic<std::size_t> next { 0 };
    auto work = [&] {
        for (std::size_t index; (index = next++) < jobs.size();)
            jobs[index].facts = readFileFacts(jobs[index].file, &jobs[index].reason);
    };
    auto threads = std::min<std::size_t>(
        { std::max(1u, std::thread::hardware_concurrency()), 8, jobs.size() / 4 + 1 });
    std::vector<std::thread> workers;
    for (std::size_t index = 1; index < threads; ++index)
        workers.emplace_back(work);
    work();
    for (auto& worker : workers)
        worker.join();
}

void applyFacts(AssetRecord& record, const FileFacts& facts, const FileStamp& stamp)
{
    record.mediaType = facts.mediaType;
    record.mediaSubtypes = facts.mediaSubtypes;
    record.uniformTypeIdentifier = facts.uniformTypeIdentifier;
    record.pixelWidth = facts.pixelWidth;
    record.pixelHeight = facts.pixelHeight;
    record.orientation = facts.orientation;
    record.file = stamp;
    record.modificationDate = dateOfStamp(stamp);
}

} // namespace

void PHPhotoLibrary::startWatching()
{
    std::weak_ptr<PHPhotoLibrary> weakSelf = weak_from_this();
    m_watcher = FolderWatcher::start(m_folder, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->reconcile(true);
    });
}

void PHPhotoLibrary::rescanLibraryFolder()
{
    reconcile(true);
}

void PHPhotoLibrary::reconcile(bool notify)
{
    std::lock_guard writer(m_writerMutex);
    FolderScan scan;
    scan.rootReadable = true;
    scanFolder(m_folder, "", scan);
    if (!scan.rootReadable) {
        Foundation::print("Photos: the photos folder " + m_folder.string()
            + " cannot be read; keeping what the library knew");
        return;
    }
    auto view = currentView();
    const LibrarySnapshot& old = *view.snapshot;
    auto nextOrder = [&] {
        return m_index ? m_index->takeOrder()
                       : static_cast<std::int64_t>(old.assets.size() + old.albumsById.size() + 1);
    };

    std::unordered_map<std::string, AssetPointer> assets(old.assetsById.begin(), old.assetsById.end());
    std::unordered_map<std::string, AlbumPointer> albums(old.albumsById.begin(), old.albumsById.end());
    std::vector<AssetRecord> savedAssets;
    std::vector<std::string> removedAssets;
    std::vector<AlbumRecord> savedAlbums;
    std::vector<std::string> removedAlbums;

    // Folders: new ones become albums, vanished ones stop being albums, renamed ones keep theirs.
    std::unordered_map<std::string, const ScannedFolder*> scannedFolders;
    for (auto& folder : scan.folders)
        scannedFolders.emplace(folder.relativePath, &folder);
    std::vector<AlbumPointer> vanishedAlbums;
    for (auto& album : old.albums) {
        if (!scannedFolders.count(album->relativePath)
            && !isBelow(album->relativePath, scan.unreadableFolders))
            vanishedAlbums.push_back(album);
    }
    for (auto& folder : scan.folders) {
        if (old.albumsByPath.count(folder.relativePath))
            continue;
        auto renamed = std::find_if(vanishedAlbums.begin(), vanishedAlbums.end(),
            [&](const AlbumPointer& album) { return album->inode == folder.inode; });
        AlbumRecord record;
        if (renamed != vanishedAlbums.end()) {
            record = **renamed;
            vanishedAlbums.erase(renamed);
            ++record.revision;
        } else {
            record.localIdentifier = makeAlbumIdentifier();
            record.order = nextOrder();
            record.inode = folder.inode;
            record.revision = 1;
        }
        record.relativePath = folder.relativePath;
        if (record.titleFollowsFolder || record.title.empty())
            record.title = fs::path(folder.relativePath).filename().string();
        albums[record.localIdentifier] = std::make_shared<const AlbumRecord>(record);
        savedAlbums.push_back(std::move(record));
    }
    for (auto& album : vanishedAlbums) {
        albums.erase(album->localIdentifier);
        removedAlbums.push_back(album->localIdentifier);
    }

    // Files.
    std::unordered_map<std::string, const ScannedFile*> scannedFiles;
    for (auto& file : scan.files)
        scannedFiles.emplace(file.relativePath, &file);
    std::vector<AssetPointer> vanishedAssets;
    for (auto& asset : old.assets) {
        if (!scannedFiles.count(asset->relativePath) && !isBelow(asset->folder, scan.unreadableFolders))
            vanishedAssets.push_back(asset);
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
        auto rejected = m_rejectedFiles.find(file.relativePath);
        if (rejected != m_rejectedFiles.end() && rejected->second == file.stamp)
            continue;
        // A file that moved keeps its identifier.
        auto moved = std::find_if(vanishedAssets.begin(), vanishedAssets.end(),
            [&](const AssetPointer& asset) { return asset->file == file.stamp; });
        if (moved != vanishedAssets.end()) {
            AssetRecord record = **moved;
            vanishedAssets.erase(moved);
            record.relativePath = file.relativePath;
            record.folder = file.folder;
            ++record.revision;
            assets[record.localIdentifier] = std::make_shared<const AssetRecord>(record);
            savedAssets.push_back(std::move(record));
            continue;
        }
        newFiles.push_back(&file);
    }
    for (auto& asset : vanishedAssets) {
        assets.erase(asset->localIdentifier);
        removedAssets.push_back(asset->localIdentifier);
    }

    std::sort(
        newFiles.begin(), newFiles.end(), [](auto a, auto b) { return a->relativePath < b->relativePath; });
    std::vector<ReadJob> jobs;
    for (auto& [asset, file] : changedFiles)
        jobs.push_back({ m_folder / file->relativePath, std::nullopt, {} });
    for (auto file : newFiles)
        jobs.push_back({ m_folder / file->relativePath, std::nullopt, {} });
    readAll(jobs);

    auto reject = [&](const ScannedFile& file, const std::string& reason) {
        m_rejectedFiles[file.relativePath] = file.stamp;
        Foundation::print("Photos: left out " + file.relativePath + ": " + reason);
    };
    std::size_t job = 0;
    for (auto& [asset, file] : changedFiles) {
        auto& read = jobs[job++];
        if (!read.facts) {
            assets.erase(asset->localIdentifier);
            removedAssets.push_back(asset->localIdentifier);
            reject(*file, read.reason);
            continue;
        }
        AssetRecord record = *asset;
        applyFacts(record, *read.facts, file->stamp);
        if (!record.createdByApp) {
            record.creationDate = read.facts->dateTaken.value_or(dateOfStamp(file->stamp));
            record.location = read.facts->location;
        }
        ++record.revision;
        ++record.contentRevision;
        assets[record.localIdentifier] = std::make_shared<const AssetRecord>(record);
        savedAssets.push_back(std::move(record));
    }
    for (auto file : newFiles) {
        auto& read = jobs[job++];
        if (!read.facts) {
            reject(*file, read.reason);
            continue;
        }
        AssetRecord record;
        record.localIdentifier = makeAssetIdentifier();
        record.order = nextOrder();
        record.relativePath = file->relativePath;
        record.folder = file->folder;
        applyFacts(record, *read.facts, file->stamp);
        record.creationDate = read.facts->dateTaken.value_or(dateOfStamp(file->stamp));
        record.location = read.facts->location;
        record.revision = 1;
        record.contentRevision = 1;
        assets[record.localIdentifier] = std::make_shared<const AssetRecord>(record);
        savedAssets.push_back(std::move(record));
    }
    std::erase_if(m_rejectedFiles, [&](auto& entry) { return !scannedFiles.count(entry.first); });

    if (savedAssets.empty() && removedAssets.empty() && savedAlbums.empty() && removedAlbums.empty())
        return;
    if (m_index) {
        bool written = m_index->begin();
        for (auto& record : savedAlbums)
            written = written && m_index->saveAlbum(record);
        for (auto& identifier : removedAlbums)
            written = written && m_index->removeAlbum(identifier);
        for (auto& record : savedAssets)
            written = written && m_index->saveAsset(record);
        for (auto& identifier : removedAssets)
            written = written && m_index->removeAsset(identifier);
        if (written)
            written = m_index->commit();
        else
            m_index->rollback();
        if (!written)
            Foundation::print("Photos: the library index cannot be updated: "
                + (m_index->lastError() ? m_index->lastError()->localizedDescription
                                        : std::string("unknown error")));
    }

    std::vector<AssetPointer> assetList;
    assetList.reserve(assets.size());
    for (auto& [identifier, asset] : assets)
        assetList.push_back(asset);
    std::vector<AlbumPointer> albumList;
    for (auto& [identifier, album] : albums)
        albumList.push_back(album);
    std::optional<LibraryAccess> access;
    if (!removedAssets.empty() && view.access.limitedSelection && !view.access.limitedSelection->empty()) {
        auto selection = std::make_shared<std::unordered_set<std::string>>(*view.access.limitedSelection);
        for (auto& identifier : removedAssets)
            selection->erase(identifier);
        access = view.access;
        access->limitedSelection = std::move(selection);
    }
    publish(LibrarySnapshot::make(std::move(assetList), std::move(albumList)), access, notify);
}

} // namespace Photos
