/*
 * Collects saved and removed photos and albums over an unchanging base snapshot and turns them
 * into the next one. Edits wait in two maps keyed by identifier, where a null pointer marks a
 * removal, and look-ups and the count take them into account at once. finish() derives the new
 * lists and indexes by leaving out replaced records and merging in the saved ones, which relies on
 * the base's lists being sorted already. It changes neither the edit nor the base.
 */
#include "platform/photos/SnapshotEdit.h"

#include <algorithm>
#include <future>
#include <set>
#include <unordered_set>

namespace Photos {

namespace {

bool byOrder(const AssetPointer& a, const AssetPointer& b)
{
    return a->order < b->order;
}

} // namespace

SnapshotEdit::SnapshotEdit(std::shared_ptr<const LibrarySnapshot> base)
    : m_base(std::move(base))
{ }

AssetPointer SnapshotEdit::asset(const std::string& localIdentifier) const
{
    // A null entry is returned as it is: falling through to the base would bring a removed photo
    // back.
    auto edited = m_assets.find(localIdentifier);
    return edited != m_assets.end() ? edited->second : m_base->asset(localIdentifier);
}

AlbumPointer SnapshotEdit::album(const std::string& localIdentifier) const
{
    auto edited = m_albums.find(localIdentifier);
    return edited != m_albums.end() ? edited->second : m_base->album(localIdentifier);
}

AssetPointer SnapshotEdit::save(AssetRecord record)
{
    auto pointer = std::make_shared<const AssetRecord>(std::move(record));
    // The key is read from the new record because `record` has been moved from. A second save of
    // the same identifier replaces the first.
    m_assets[pointer->localIdentifier] = pointer;
    return pointer;
}

AlbumPointer SnapshotEdit::save(AlbumRecord record)
{
    auto pointer = std::make_shared<const AlbumRecord>(std::move(record));
    m_albums[pointer->localIdentifier] = pointer;
    return pointer;
}

void SnapshotEdit::removeAsset(const std::string& localIdentifier)
{
    // Erasing the entry instead would uncover the base's record again.
    m_assets[localIdentifier] = nullptr;
}

void SnapshotEdit::removeAlbum(const std::string& localIdentifier)
{
    m_albums[localIdentifier] = nullptr;
}

std::size_t SnapshotEdit::count() const
{
    std::size_t count = m_base->assets.size() + m_base->albumsById.size();
    // Each edit adds the difference it makes: a new record 1, a replaced one 0, a removed one -1.
    // The -1 wraps in std::size_t but the sum wraps back: 10 photos with one added and two removed
    // give 9.
    for (auto& [identifier, asset] : m_assets)
        count += (asset ? 1 : 0) - (m_base->asset(identifier) ? 1 : 0);
    for (auto& [identifier, album] : m_albums)
        count += (album ? 1 : 0) - (m_base->album(identifier) ? 1 : 0);
    return count;
}

std::shared_ptr<const LibrarySnapshot> SnapshotEdit::finish() const
{
    const LibrarySnapshot& base = *m_base;
    auto next = std::make_shared<LibrarySnapshot>();

    // What the edit saved, in library order, and the records it replaced or removed.
    std::vector<AssetPointer> saved;
    std::unordered_set<const AssetRecord*> dropped;
    std::set<std::string_view> touchedFolders;
    saved.reserve(m_assets.size());
    for (auto& [identifier, asset] : m_assets) {
        if (auto old = base.asset(identifier)) {
            dropped.insert(old.get());
            touchedFolders.insert(old->folder);
        }
        if (asset) {
            saved.push_back(asset);
            touchedFolders.insert(asset->folder);
        }
    }
    std::sort(saved.begin(), saved.end(), byOrder);
    // Compares record addresses, not identifiers: a replaced photo's old record goes, and its new
    // one comes in by the merge.
    auto kept = [&](const std::vector<AssetPointer>& list) {
        std::vector<AssetPointer> result;
        result.reserve(list.size() + saved.size());
        if (dropped.empty()) {
            result.insert(result.end(), list.begin(), list.end());
            return result;
        }
        for (auto& asset : list) {
            if (!dropped.count(asset.get()))
                result.push_back(asset);
        }
        return result;
    };
    // Each list is what it kept merged with what was saved: saved photos keep their place in
    // library order, new ones take the next places.
    auto mergedWith = [](std::vector<AssetPointer> list, const std::vector<AssetPointer>& more, auto before) {
        // insert returns the first appended element, the border between the two sorted runs. On a
        // tie the kept photo comes first, since inplace_merge is stable.
        auto middle = list.insert(list.end(), more.begin(), more.end());
        std::inplace_merge(list.begin(), middle, list.end(), before);
        return list;
    };
    next->assets = mergedWith(kept(base.assets), saved, byOrder);

    // The indexes: one merge of the kept entries with the saved ones; a large one by path on a
    // thread of its own meanwhile.
    std::vector<RecordIndex<AssetRecord>::Entry> byId, byPath;
    byId.reserve(saved.size());
    byPath.reserve(saved.size());
    for (auto& asset : saved) {
        byId.emplace_back(asset->localIdentifier, asset);
        byPath.emplace_back(asset->relativePath, asset);
    }
    // A photo saved at the path of one that stays replaces it there.
    auto droppedPaths = dropped;
    // The displaced photo leaves only the path index, which is why `dropped` is copied rather than
    // extended.
    for (auto& [path, asset] : byPath) {
        auto atPath = base.assetsByPath.find(path);
        if (atPath != base.assetsByPath.end())
            droppedPaths.insert(atPath->second.get());
    }
    constexpr std::size_t largeEdit = 4096;
    auto mergePaths = [&] {
        next->assetsByPath
            = RecordIndex<AssetRecord>::merged(base.assetsByPath, droppedPaths, std::move(byPath));
    };
    // Declared after everything mergePaths refers to: should a later step throw, the future from
    // std::async waits for its thread when destroyed, before those objects go. Until the thread is
    // done, nothing else here may touch next->assetsByPath, droppedPaths or byPath.
    std::future<void> pathsMerged;
    if (saved.size() >= largeEdit)
        pathsMerged = std::async(std::launch::async, mergePaths);
    else
        mergePaths();
    next->assetsById = RecordIndex<AssetRecord>::merged(base.assetsById, dropped, std::move(byId));

    auto savedByCreation = saved;
    std::sort(savedByCreation.begin(), savedByCreation.end(), LibrarySnapshot::createdBefore);
    next->byCreation = mergedWith(kept(base.byCreation), savedByCreation, LibrarySnapshot::createdBefore);

    next->membersByFolder = base.membersByFolder;
    std::unordered_map<std::string_view, std::vector<AssetPointer>> savedByFolder;
    for (auto& asset : saved)
        savedByFolder[asset->folder].push_back(asset);
    // Only folders that lost or gained a record are rebuilt. Moving the last photo of A to B
    // touches both: A ends up empty and is erased, B gets the photo merged in.
    for (auto folder : touchedFolders) {
        std::vector<AssetPointer> members;
        auto known = base.membersByFolder.find(std::string(folder));
        if (known != base.membersByFolder.end())
            members = kept(known->second);
        if (auto edited = savedByFolder.find(folder); edited != savedByFolder.end())
            members = mergedWith(std::move(members), edited->second, byOrder);
        if (members.empty())
            next->membersByFolder.erase(std::string(folder));
        else
            next->membersByFolder[std::string(folder)] = std::move(members);
    }

    std::vector<AlbumPointer> albums;
    // An album with an edit is left out here, whether saved or removed; the next loop puts back
    // the saved ones.
    for (auto& [identifier, album] : base.albumsById) {
        if (!m_albums.count(album->localIdentifier))
            albums.push_back(album);
    }
    for (auto& [identifier, album] : m_albums) {
        if (album)
            albums.push_back(album);
    }
    next->placeAlbums(std::move(albums));
    next->editedFrom = m_base.get();
    // Removed photos are listed as well as saved ones.
    for (auto& [identifier, asset] : m_assets)
        next->editedAssets.push_back(identifier);
    // The path index is written into `next`: it must be done before `next` leaves.
    if (pathsMerged.valid())
        pathsMerged.get();
    return next;
}

} // namespace Photos
