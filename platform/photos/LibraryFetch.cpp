#include "platform/photos/LibraryFetch.h"

#include "platform/foundation/Console.h"
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHAssetCollection.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

namespace Photos {

namespace {

std::optional<NSPredicateValue> assetValue(const AssetRecord& asset, std::string_view key)
{
    if (key == "localIdentifier")
        return asset.localIdentifier;
    if (key == "mediaType")
        return static_cast<std::int64_t>(asset.mediaType);
    if (key == "mediaSubtypes")
        return static_cast<std::int64_t>(asset.mediaSubtypes);
    if (key == "pixelWidth")
        return asset.pixelWidth;
    if (key == "pixelHeight")
        return asset.pixelHeight;
    if (key == "creationDate")
        return asset.creationDate;
    if (key == "modificationDate")
        return asset.modificationDate;
    if (key == "isFavorite" || key == "favorite")
        return asset.isFavorite;
    if (key == "isHidden" || key == "hidden")
        return false;
    if (key == "hasAdjustments")
        return asset.adjustmentData.has_value();
    if (key == "duration")
        return 0.0;
    if (key == "filename")
        return std::filesystem::path(asset.relativePath).filename().string();
    return std::nullopt;
}

std::optional<NSPredicateValue> collectionValue(const PHAssetCollection& collection, std::string_view key)
{
    if (key == "title" || key == "localizedTitle") {
        if (collection.localizedTitle)
            return *collection.localizedTitle;
        return NSPredicateValue {};
    }
    if (key == "localIdentifier")
        return collection.localIdentifier;
    if (key == "estimatedAssetCount")
        return collection.estimatedAssetCount;
    if (key == "assetCollectionType")
        return static_cast<std::int64_t>(collection.assetCollectionType);
    if (key == "assetCollectionSubtype")
        return static_cast<std::int64_t>(collection.assetCollectionSubtype);
    return std::nullopt;
}

int compareValues(const NSPredicateValue& left, const NSPredicateValue& right)
{
    if (left.index() != right.index())
        return left.index() < right.index() ? -1 : 1;
    if (auto date = std::get_if<Foundation::Date>(&left)) {
        auto& other = std::get<Foundation::Date>(right);
        return *date < other ? -1 : (other < *date ? 1 : 0);
    }
    if (left < right)
        return -1;
    return right < left ? 1 : 0;
}

// Checks the keys of the predicate and of the sort descriptors against one sample lookup.
template <typename Lookup>
std::optional<std::string> unknownKey(const std::optional<PHFetchOptions>& options, Lookup lookup)
{
    if (!options)
        return std::nullopt;
    if (options->predicate) {
        if (!options->predicate->isValid())
            return options->predicate->error()->localizedDescription;
        for (auto& key : options->predicate->keys()) {
            if (!lookup(key))
                return "the objects have no key \"" + key + "\"";
        }
    }
    for (auto& descriptor : options->sortDescriptors) {
        if (!lookup(descriptor.key))
            return "cannot sort by \"" + descriptor.key + "\"";
    }
    return std::nullopt;
}

template <typename T, typename Lookup>
void filterSortAndLimit(std::vector<T>& items, const std::optional<PHFetchOptions>& options, Lookup lookup)
{
    if (!options)
        return;
    if (options->predicate) {
        std::erase_if(items, [&](const T& item) {
            return !options->predicate->evaluate([&](std::string_view key) { return lookup(item, key); });
        });
    }
    if (!options->sortDescriptors.empty()) {
        std::stable_sort(items.begin(), items.end(), [&](const T& a, const T& b) {
            for (auto& descriptor : options->sortDescriptors) {
                int order = compareValues(*lookup(a, descriptor.key), *lookup(b, descriptor.key));
                if (order != 0)
                    return descriptor.ascending ? order < 0 : order > 0;
            }
            return false;
        });
    }
    if (options->fetchLimit > 0 && items.size() > options->fetchLimit)
        items.resize(options->fetchLimit);
}

std::int64_t estimatedCount(const LibraryView& view, const AlbumRecord& album)
{
    if (album.isSmart)
        return NSNotFound;
    return static_cast<std::int64_t>(visibleMembers(view, album).size());
}

} // namespace

std::vector<AssetPointer> visibleMembers(const LibraryView& view, const AlbumRecord& album)
{
    auto members = view.snapshot->members(album);
    std::erase_if(members, [&](const AssetPointer& asset) { return !view.access.sees(*asset); });
    return members;
}

std::vector<std::shared_ptr<PHAsset>> fetchAssets(const LibraryView& view, const AssetScope& scope,
    const std::optional<PHFetchOptions>& options, bool report)
{
    AssetRecord sample;
    if (auto problem
        = unknownKey(options, [&](const std::string& key) { return assetValue(sample, key).has_value(); })) {
        if (report)
            Foundation::print("Photos: cannot fetch photos: " + *problem);
        return {};
    }
    if (!view.access.seesAnything())
        return {};

    std::vector<AssetPointer> records;
    bool keepGivenOrder = false;
    switch (scope.kind) {
    case AssetScope::Kind::everything:
        records = view.snapshot->assets;
        break;
    case AssetScope::Kind::mediaType:
        for (auto& asset : view.snapshot->assets) {
            if (asset->mediaType == scope.mediaType)
                records.push_back(asset);
        }
        break;
    case AssetScope::Kind::album:
        if (auto album = view.snapshot->album(scope.albumIdentifier)) {
            if (album->isSmart || view.access.seesAlbums())
                records = view.snapshot->members(*album);
        }
        break;
    case AssetScope::Kind::identifiers: {
        std::unordered_set<std::string> seen;
        for (auto& identifier : scope.identifiers) {
            if (!seen.insert(identifier).second)
                continue;
            if (auto asset = view.snapshot->asset(identifier))
                records.push_back(asset);
        }
        keepGivenOrder = true;
        break;
    }
    }
    std::erase_if(records, [&](const AssetPointer& asset) { return !view.access.sees(*asset); });
    if (!keepGivenOrder) {
        std::stable_sort(records.begin(), records.end(), [](const AssetPointer& a, const AssetPointer& b) {
            if (a->creationDate != b->creationDate)
                return a->creationDate < b->creationDate;
            return a->order < b->order;
        });
    }
    filterSortAndLimit(records, options,
        [](const AssetPointer& asset, std::string_view key) { return assetValue(*asset, key); });

    std::vector<std::shared_ptr<PHAsset>> result;
    result.reserve(records.size());
    for (auto& record : records)
        result.push_back(PHAsset::fromRecord(record));
    return result;
}

std::vector<std::shared_ptr<PHAssetCollection>> fetchCollections(const LibraryView& view,
    const CollectionScope& scope, const std::optional<PHFetchOptions>& options, bool report)
{
    auto sample = PHAssetCollection::fromRecord(std::make_shared<AlbumRecord>(), 0);
    if (auto problem = unknownKey(
            options, [&](const std::string& key) { return collectionValue(*sample, key).has_value(); })) {
        if (report)
            Foundation::print("Photos: cannot fetch albums: " + *problem);
        return {};
    }
    if (!view.access.seesAnything())
        return {};

    std::vector<AlbumPointer> records;
    auto allowed = [&](const AlbumRecord& album) { return album.isSmart || view.access.seesAlbums(); };
    if (scope.kind == CollectionScope::Kind::identifiers) {
        std::unordered_set<std::string> seen;
        for (auto& identifier : scope.identifiers) {
            auto album = view.snapshot->album(identifier);
            if (album && allowed(*album) && seen.insert(identifier).second)
                records.push_back(album);
        }
    } else if (scope.type == PHAssetCollectionType::smartAlbum) {
        for (auto& album : view.snapshot->smartAlbums) {
            if (scope.subtype == PHAssetCollectionSubtype::any || scope.subtype == album->subtype)
                records.push_back(album);
        }
    } else if (scope.type == PHAssetCollectionType::album && view.access.seesAlbums()) {
        if (scope.subtype == PHAssetCollectionSubtype::any
            || scope.subtype == PHAssetCollectionSubtype::albumRegular)
            records = view.snapshot->albums;
    }

    std::vector<std::shared_ptr<PHAssetCollection>> result;
    for (auto& record : records)
        result.push_back(PHAssetCollection::fromRecord(record, estimatedCount(view, *record)));
    filterSortAndLimit(
        result, options, [](const std::shared_ptr<PHAssetCollection>& collection, std::string_view key) {
            return collectionValue(*collection, key);
        });
    return result;
}

} // namespace Photos
