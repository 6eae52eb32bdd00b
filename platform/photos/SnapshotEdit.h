#pragma once

// The next snapshot of the library, made from the current one by a few changes: what stayed is
// shared, not rebuilt, so a change of one photo costs little more than copying the maps' entries.
#include "platform/photos/LibraryRecords.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace Photos {

class SnapshotEdit {
public:
    explicit SnapshotEdit(std::shared_ptr<const LibrarySnapshot> base);

    // As edited so far; null when absent or removed.
    AssetPointer asset(const std::string& localIdentifier) const;
    AlbumPointer album(const std::string& localIdentifier) const;
    AssetPointer save(AssetRecord);
    AlbumPointer save(AlbumRecord);
    void removeAsset(const std::string& localIdentifier);
    // Room for that many more photos saved or removed.
    void reserve(std::size_t assets) { m_assets.reserve(m_assets.size() + assets); }
    void removeAlbum(const std::string& localIdentifier);

    bool isEmpty() const { return m_assets.empty() && m_albums.empty(); }
    // Photos and albums there are now.
    std::size_t count() const;
    const LibrarySnapshot& base() const { return *m_base; }
    // Null for a removed record.
    const std::unordered_map<std::string, AssetPointer>& assetEdits() const { return m_assets; }
    const std::unordered_map<std::string, AlbumPointer>& albumEdits() const { return m_albums; }

    std::shared_ptr<const LibrarySnapshot> finish() const;

private:
    std::shared_ptr<const LibrarySnapshot> m_base;
    std::unordered_map<std::string, AssetPointer> m_assets;
    std::unordered_map<std::string, AlbumPointer> m_albums;
};

} // namespace Photos
