#include "platform/photos/SnapshotEdit.h"

#include <algorithm>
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
    m_assets[localIdentifier] = nullptr;
}

void SnapshotEdit::removeAlbum(const std::string& localIdentifier)
{
    m_albums[localIdentifier] = nullptr;
}

std::size_t SnapshotEdit::count() const
{
    std::size_t count = m_base->assets.size() + m_base->albumsById.size();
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

    // Photos in library order: the kept ones where they were, new ones behind (they take the
    // next orders).
    next->assets.reserve(base.assets.size() + m_assets.size());
    for (auto& asset : base.assets) {
        auto edited = m_assets.find(asset->localIdentifier);
        if (edited == m_assets.end())
            next->assets.push_back(asset);
        else if (edited->second)
            next->assets.push_back(edited->second);
    }
    std::vector<AssetPointer> added;
    for (auto& [identifier, asset] : m_assets) {
        if (asset && !base.asset(identifier))
            added.push_back(asset);
    }
    std::sort(added.begin(), added.end(), byOrder);
    next->assets.insert(next->assets.end(), added.begin(), added.end());
    if (!std::is_sorted(next->assets.begin(), next->assets.end(), byOrder))
        std::stable_sort(next->assets.begin(), next->assets.end(), byOrder);

    // The indexes: one merge of the kept entries with the edited ones.
    std::unordered_set<const AssetRecord*> dropped;
    std::vector<RecordIndex<AssetRecord>::Entry> byId, byPath;
    std::set<std::string> touchedFolders;
    for (auto& [identifier, asset] : m_assets) {
        if (auto old = base.asset(identifier)) {
            dropped.insert(old.get());
            touchedFolders.insert(old->folder);
        }
        if (asset) {
            byId.emplace_back(asset->localIdentifier, asset);
            byPath.emplace_back(asset->relativePath, asset);
            touchedFolders.insert(asset->folder);
        }
    }
    // A photo saved at the path of one that stays replaces it there.
    auto droppedPaths = dropped;
    for (auto& [path, asset] : byPath) {
        auto atPath = base.assetsByPath.find(path);
        if (atPath != base.assetsByPath.end())
            droppedPaths.insert(atPath->second.get());
    }
    // The creation-date list: the kept entries merged with the saved ones.
    std::vector<AssetPointer> saved;
    for (auto& [identifier, asset] : m_assets) {
        if (asset)
            saved.push_back(asset);
    }
    std::sort(saved.begin(), saved.end(), LibrarySnapshot::createdBefore);
    next->byCreation.reserve(base.byCreation.size() + saved.size());
    for (auto& asset : base.byCreation) {
        if (!dropped.count(asset.get()))
            next->byCreation.push_back(asset);
    }
    auto firstSaved = next->byCreation.insert(next->byCreation.end(), saved.begin(), saved.end());
    std::inplace_merge(
        next->byCreation.begin(), firstSaved, next->byCreation.end(), LibrarySnapshot::createdBefore);
    next->assetsById = RecordIndex<AssetRecord>::merged(base.assetsById, dropped, std::move(byId));
    next->assetsByPath = RecordIndex<AssetRecord>::merged(base.assetsByPath, droppedPaths, std::move(byPath));
    next->membersByFolder = base.membersByFolder;
    std::unordered_map<std::string_view, std::vector<AssetPointer>> editedByFolder;
    for (auto& [identifier, asset] : m_assets) {
        if (asset)
            editedByFolder[asset->folder].push_back(asset);
    }
    for (auto& folder : touchedFolders) {
        std::vector<AssetPointer> members;
        auto known = base.membersByFolder.find(folder);
        if (known != base.membersByFolder.end()) {
            for (auto& asset : known->second) {
                if (!m_assets.count(asset->localIdentifier))
                    members.push_back(asset);
            }
        }
        if (auto edited = editedByFolder.find(folder); edited != editedByFolder.end())
            members.insert(members.end(), edited->second.begin(), edited->second.end());
        std::sort(members.begin(), members.end(), byOrder);
        if (members.empty())
            next->membersByFolder.erase(folder);
        else
            next->membersByFolder[folder] = std::move(members);
    }

    std::vector<AlbumPointer> albums;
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
    for (auto& [identifier, asset] : m_assets)
        next->editedAssets.push_back(identifier);
    return next;
}

} // namespace Photos
