#pragma once

// Fetches over one view of the library: what the application may see, filtered by the predicate,
// ordered by the sort descriptors (creation date, oldest first, when none), cut at the limit.
#include "platform/photos/LibraryRecords.h"
#include "platform/photos/PHFetchOptions.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Photos {

class PHAsset;
class PHAssetCollection;

struct AssetScope {
    enum class Kind { everything, album, identifiers, mediaType };
    Kind kind { Kind::everything };
    std::string albumIdentifier;
    std::vector<std::string> identifiers;
    PHAssetMediaType mediaType { PHAssetMediaType::image };
};

struct CollectionScope {
    enum class Kind { typed, identifiers };
    Kind kind { Kind::typed };
    PHAssetCollectionType type { PHAssetCollectionType::album };
    PHAssetCollectionSubtype subtype { PHAssetCollectionSubtype::any };
    std::vector<std::string> identifiers;
};

// A predicate or sort key the objects do not have makes the fetch empty; `report` prints why.
std::vector<std::shared_ptr<PHAsset>> fetchAssets(
    const LibraryView&, const AssetScope&, const std::optional<PHFetchOptions>&, bool report);
// The answer to the same fetch after the change from `before` to `after`, from the photos `held`
// (its answer before) and the photos the change touched; none when that cannot tell.
std::optional<std::vector<std::shared_ptr<PHAsset>>> updateFetchedAssets(const LibraryView& before,
    const LibraryView& after, const AssetScope&, const std::optional<PHFetchOptions>&,
    const std::vector<std::shared_ptr<PHAsset>>& held);
std::vector<std::shared_ptr<PHAssetCollection>> fetchCollections(
    const LibraryView&, const CollectionScope&, const std::optional<PHFetchOptions>&, bool report);

// The photos of an album that the application may see, in library order.
std::vector<AssetPointer> visibleMembers(const LibraryView&, const AlbumRecord&);

} // namespace Photos
