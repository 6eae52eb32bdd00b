/*
 * Answers fetches of photos and albums from a library snapshot, within what the view's access
 * allows. A photo fetch has its keys checked, then either walks the snapshot's creation-date list,
 * when that is the order asked for, or gathers candidates for the scope and lets chooseAssets
 * rank, filter and cut them. updateFetchedAssets carries an earlier result over to an edited
 * snapshot, or returns none when that cannot be done with certainty. Album fetches build the
 * collection objects first, then filter and sort those.
 */
#include "platform/photos/LibraryFetch.h"

#include "platform/foundation/Console.h"
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHAssetCollection.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

namespace Photos {

namespace {

using AssetKey = NSPredicateValue (*)(const AssetRecord&);
// The same key read as a number, for ordering without building values.
using NumericAssetKey = double (*)(const AssetRecord&);

// One name that predicates and sort descriptors may use. A null `number` marks a text key; a
// single one among the sort keys makes chooseAssets compare values for all of them.
struct AssetKeyEntry {
    std::string_view name;
    AssetKey value;
    NumericAssetKey number;
};

// A key added here becomes usable in predicates and sorting at once. `number` must order photos as
// `value` does, since chooseAssets uses whichever the set of keys allows. Constant keys, such as
// isHidden and duration, tie for all photos, so the next key or the final tie-break decides.
const AssetKeyEntry assetKeys[] = {
    { "localIdentifier", [](const AssetRecord& asset) -> NSPredicateValue { return asset.localIdentifier; },
        nullptr },
    { "mediaType",
        [](const AssetRecord& asset) -> NSPredicateValue { return static_cast<std::int64_t>(asset.mediaType); },
        [](const AssetRecord& asset) { return static_cast<double>(asset.mediaType); } },
    { "mediaSubtypes",
        [](const AssetRecord& asset) -> NSPredicateValue {
            return static_cast<std::int64_t>(asset.mediaSubtypes);
        },
        [](const AssetRecord& asset) { return static_cast<double>(asset.mediaSubtypes); } },
    { "pixelWidth", [](const AssetRecord& asset) -> NSPredicateValue { return asset.pixelWidth; },
        [](const AssetRecord& asset) { return static_cast<double>(asset.pixelWidth); } },
    { "pixelHeight", [](const AssetRecord& asset) -> NSPredicateValue { return asset.pixelHeight; },
        [](const AssetRecord& asset) { return static_cast<double>(asset.pixelHeight); } },
    { "creationDate", [](const AssetRecord& asset) -> NSPredicateValue { return asset.creationDate; },
        [](const AssetRecord& asset) { return asset.creationDate.timeIntervalSinceReferenceDate(); } },
    { "modificationDate", [](const AssetRecord& asset) -> NSPredicateValue { return asset.modificationDate; },
        [](const AssetRecord& asset) { return asset.modificationDate.timeIntervalSinceReferenceDate(); } },
    { "isFavorite", [](const AssetRecord& asset) -> NSPredicateValue { return asset.isFavorite; },
        [](const AssetRecord& asset) { return asset.isFavorite ? 1.0 : 0.0; } },
    { "favorite", [](const AssetRecord& asset) -> NSPredicateValue { return asset.isFavorite; },
        [](const AssetRecord& asset) { return asset.isFavorite ? 1.0 : 0.0; } },
    { "isHidden", [](const AssetRecord&) -> NSPredicateValue { return false; },
        [](const AssetRecord&) { return 0.0; } },
    { "hidden", [](const AssetRecord&) -> NSPredicateValue { return false; },
        [](const AssetRecord&) { return 0.0; } },
    { "hasAdjustments",
        [](const AssetRecord& asset) -> NSPredicateValue { return asset.adjustmentData.has_value(); },
        [](const AssetRecord& asset) { return asset.adjustmentData ? 1.0 : 0.0; } },
    { "duration", [](const AssetRecord&) -> NSPredicateValue { return 0.0; },
        [](const AssetRecord&) { return 0.0; } },
    { "filename",
        [](const AssetRecord& asset) -> NSPredicateValue {
            return std::filesystem::path(asset.relativePath).filename().string();
        },
        nullptr },
};

const AssetKeyEntry* assetKey(std::string_view name)
{
    for (auto& entry : assetKeys) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

// None means the key does not exist, which is how unknownKey tells a bad name; a known key yields
// a value for any record.
std::optional<NSPredicateValue> assetValue(const AssetRecord& asset, std::string_view key)
{
    auto entry = assetKey(key);
    return entry ? std::optional(entry->value(asset)) : std::nullopt;
}

std::optional<NSPredicateValue> collectionValue(const PHAssetCollection& collection, std::string_view key)
{
    if (key == "title" || key == "localizedTitle") {
        // A missing title yields a default value, not none: none would make unknownKey reject the
        // key, and filterSortAndLimit dereferences what it looks up.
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

// Three-way order for sorting: -1, 0 or 1. Values of different types are ordered by their place in
// the variant, so a mixed column still sorts consistently.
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
    // Returns the text of the first problem, or none when the options can be used. Sorting relies
    // on this check, since it dereferences lookups without testing them.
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

// The limit must cut after filtering and sorting, or it would drop items that belong in the
// result. The stable sort leaves items that tie on every descriptor in the order they came in, so
// albums keep the snapshot's order or that of the identifiers asked for.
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

// Orders the candidates by the sort descriptors, then by creation date and library order (or, when
// `givenOrder`, as given), and keeps those the predicate matches up to the limit. Keys are read once
// per candidate; only a little more than the limit is ordered, and the predicate is evaluated in that
// order until the limit is reached.
std::vector<AssetPointer> chooseAssets(const std::vector<const AssetPointer*>& candidates,
    const std::optional<PHFetchOptions>& options, bool givenOrder)
{
    const std::size_t count = candidates.size();
    const NSPredicate* predicate = options && options->predicate ? options->predicate.get() : nullptr;
    // Without a limit, all candidates may be chosen, and the loop below then sorts them in one
    // round.
    std::size_t limit = options && options->fetchLimit > 0 ? options->fetchLimit : count;
    std::vector<std::pair<const AssetKeyEntry*, bool>> keys;
    bool numeric = true;
    if (options) {
        for (auto& descriptor : options->sortDescriptors) {
            // The entry is dereferenced at once, so each sort key must be in assetKeys. Numbers
            // are used only if every key has one: pixelWidth together with filename falls back to
            // values for both.
            keys.push_back({ assetKey(descriptor.key), descriptor.ascending });
            numeric = numeric && keys.back().first->number;
        }
    }
    const std::size_t width = keys.size();
    std::vector<double> numbers;
    std::vector<NSPredicateValue> values;
    // A flat table with one row per candidate: with 2 keys, the second key of candidate 3 is at 3
    // * 2 + 1 = 7.
    if (numeric)
        numbers.resize(count * width);
    else
        values.resize(count * width);
    for (std::size_t index = 0; index < count; ++index) {
        for (std::size_t key = 0; key < width; ++key) {
            if (numeric)
                numbers[index * width + key] = keys[key].first->number(**candidates[index]);
            else
                values[index * width + key] = keys[key].first->value(**candidates[index]);
        }
    }
    // Compares positions in `candidates`, so the sort moves indexes and not records. The first key
    // that differs decides; a descending key reverses its own order, but the tie-break at the end
    // still runs forwards.
    auto before = [&](std::size_t a, std::size_t b) {
        for (std::size_t key = 0; key < width; ++key) {
            int order = numeric ? (numbers[a * width + key] < numbers[b * width + key]
                                          ? -1
                                          : numbers[b * width + key] < numbers[a * width + key] ? 1 : 0)
                                : compareValues(values[a * width + key], values[b * width + key]);
            if (order != 0)
                return keys[key].second ? order < 0 : order > 0;
        }
        if (givenOrder)
            return a < b;
        return LibrarySnapshot::createdBefore(*candidates[a], *candidates[b]);
    };
    std::vector<std::size_t> ranks(count);
    for (std::size_t index = 0; index < count; ++index)
        ranks[index] = index;
    std::vector<AssetPointer> chosen;
    for (std::size_t ordered = 0; chosen.size() < limit && ordered < count;) {
        // Each round ranks what is still needed plus 32 spare, and at least doubles what has been
        // ranked, unless the candidates run out. With 1000 candidates and a limit of 10, the first
        // round ranks 42; if the predicate passes 3 of them, the next goes up to max(84, 42 + 7 +
        // 32) = 84. Doubling keeps the rounds few when little matches.
        auto next = std::min(count, std::max(ordered * 2, ordered + (limit - chosen.size()) + 32));
        // Ranks before `ordered` are settled: each round puts ahead what precedes all the rest, so
        // sorting the remainder cannot change them.
        if (next == count)
            std::sort(ranks.begin() + static_cast<std::ptrdiff_t>(ordered), ranks.end(), before);
        else
            std::partial_sort(ranks.begin() + static_cast<std::ptrdiff_t>(ordered),
                ranks.begin() + static_cast<std::ptrdiff_t>(next), ranks.end(), before);
        for (; ordered < next && chosen.size() < limit; ++ordered) {
            const AssetPointer& asset = *candidates[ranks[ordered]];
            if (!predicate
                || predicate->evaluate([&](std::string_view key) { return assetValue(*asset, key); }))
                chosen.push_back(asset);
        }
        ordered = std::max(ordered, next);
    }
    return chosen;
}

// Whether the fetch's order is the snapshot's creation-date list (forwards) or that list backwards
// (newest first); none when it asks for another.
std::optional<bool> creationOrder(const std::optional<PHFetchOptions>& options)
{
    // There are three answers: false for oldest first, true for newest first, none for another
    // order. No sort descriptors count as oldest first; creationDate followed by a second key
    // gives none, because the list does not break ties by that key.
    if (!options || options->sortDescriptors.empty())
        return false;
    if (options->sortDescriptors.size() == 1 && options->sortDescriptors.front().key == "creationDate")
        return !options->sortDescriptors.front().ascending;
    return std::nullopt;
}

// The photos `wanted` takes, read off the creation-date list from its oldest or its newest end until
// the limit: nothing is ordered. Going back, photos of one date keep the library order, as they
// would when sorted.
template <typename Wanted>
std::vector<AssetPointer> walkByCreation(const LibrarySnapshot& snapshot, bool newestFirst,
    const std::optional<PHFetchOptions>& options, Wanted wanted)
{
    const NSPredicate* predicate = options && options->predicate ? options->predicate.get() : nullptr;
    const std::size_t limit
        = options && options->fetchLimit > 0 ? options->fetchLimit : snapshot.byCreation.size();
    std::vector<AssetPointer> chosen;
    auto matches = [&](const AssetRecord& asset) {
        return !predicate
            || predicate->evaluate([&](std::string_view key) { return assetValue(asset, key); });
    };
    auto take = [&](const AssetPointer& asset) {
        if (wanted(*asset) && matches(*asset))
            chosen.push_back(asset);
    };
    auto& list = snapshot.byCreation;
    if (!newestFirst) {
        for (auto asset = list.begin(); asset != list.end() && chosen.size() < limit; ++asset)
            take(*asset);
        return chosen;
    }
    // Steps back one group of equal dates at a time and reads each group forwards. With dates 1,
    // 2, 2, 3 at indexes 0 to 3, the groups are [3], [1, 2] and [0], so the photos come out as 3,
    // 1, 2, 0; plain backward reading would give 3, 2, 1, 0. The limit may stop inside a group.
    for (auto end = list.size(); end > 0 && chosen.size() < limit;) {
        auto begin = end - 1;
        while (begin > 0 && list[begin - 1]->creationDate == list[end - 1]->creationDate)
            --begin;
        for (auto index = begin; index < end && chosen.size() < limit; ++index)
            take(list[index]);
        end = begin;
    }
    return chosen;
}

// Tests one record against the scope, for the edited photos in updateFetchedAssets. It must agree
// with how fetchAssets gathers candidates, or an updated result would differ from a fresh one. It
// does not ask whether the access sees the photo itself; the caller does that.
bool inScope(const LibraryView& view, const AssetScope& scope, const AssetRecord& asset)
{
    switch (scope.kind) {
    case AssetScope::Kind::everything:
        return true;
    case AssetScope::Kind::mediaType:
        return asset.mediaType == scope.mediaType;
    case AssetScope::Kind::album: {
        auto album = view.snapshot->album(scope.albumIdentifier);
        if (!album)
            return false;
        // Smart albums do not depend on album access. A folder album does, and takes only photos
        // whose folder equals its path.
        if (album->isSmart)
            return LibrarySnapshot::isSmartMember(album->subtype, asset);
        return view.access.seesAlbums() && asset.folder == album->relativePath;
    }
    case AssetScope::Kind::identifiers:
        return std::find(scope.identifiers.begin(), scope.identifiers.end(), asset.localIdentifier)
            != scope.identifiers.end();
    }
    return false;
}

std::vector<std::shared_ptr<PHAsset>> assetObjects(const std::vector<AssetPointer>& records)
{
    std::vector<std::shared_ptr<PHAsset>> objects;
    objects.reserve(records.size());
    for (auto& record : records)
        objects.push_back(PHAsset::fromRecord(record));
    return objects;
}

// Smart albums report NSNotFound, which spares going through their members; other albums are
// counted as this view sees them.
std::int64_t estimatedCount(const LibraryView& view, const AlbumRecord& album)
{
    if (album.isSmart)
        return NSNotFound;
    return static_cast<std::int64_t>(visibleMembers(view, album).size());
}

} // namespace

// Works on its own copy of the member list, so taking out photos the access hides leaves the
// snapshot as it was.
std::vector<AssetPointer> visibleMembers(const LibraryView& view, const AlbumRecord& album)
{
    auto members = view.snapshot->members(album);
    std::erase_if(members, [&](const AssetPointer& asset) { return !view.access.sees(*asset); });
    return members;
}

// Keys are checked first, so a bad one is reported even when the access sees nothing, and before
// chooseAssets dereferences their entries. An empty result may mean a bad key, no access or no
// match; only the bad key prints a line, and only when `report` is set.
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

    // Tests that an order was found, not which one: a stored false, meaning oldest first, also
    // enters.
    if (auto newestFirst = creationOrder(options)) {
        // Stays unset for scopes the walk does not serve, which go on to the candidates below; a
        // walk that finds no photos is still a finished result.
        std::optional<std::vector<AssetPointer>> walked;
        auto visible = [&](const AssetRecord& asset) { return view.access.sees(asset); };
        switch (scope.kind) {
        case AssetScope::Kind::everything:
            walked = walkByCreation(*view.snapshot, *newestFirst, options, visible);
            break;
        case AssetScope::Kind::mediaType:
            walked = walkByCreation(*view.snapshot, *newestFirst, options, [&](const AssetRecord& asset) {
                return asset.mediaType == scope.mediaType && visible(asset);
            });
            break;
        case AssetScope::Kind::album:
            // A smart album fetched whole holds few enough photos to order them faster than to pick
            // them out of the whole list; the whole library, or the newest few, are read off it.
            {
                auto album = view.snapshot->album(scope.albumIdentifier);
                bool limited = options && options->fetchLimit > 0;
                if (album && album->isSmart
                    && (limited || album->subtype == PHAssetCollectionSubtype::smartAlbumUserLibrary))
                    walked = walkByCreation(
                        *view.snapshot, *newestFirst, options, [&](const AssetRecord& asset) {
                            return LibrarySnapshot::isSmartMember(album->subtype, asset) && visible(asset);
                        });
                break;
            }
        // Without sort descriptors, identifiers come back in the order given, which the date list
        // does not have.
        case AssetScope::Kind::identifiers:
            break;
        }
        if (walked)
            return assetObjects(*walked);
    }

    // Pointers into the snapshot, which the view keeps alive: nothing is copied before it is chosen.
    std::vector<const AssetPointer*> candidates;
    auto consider = [&](const AssetPointer& asset) {
        if (view.access.sees(*asset))
            candidates.push_back(&asset);
    };
    bool givenOrder = false;
    switch (scope.kind) {
    case AssetScope::Kind::everything:
        candidates.reserve(view.snapshot->assets.size());
        for (auto& asset : view.snapshot->assets)
            consider(asset);
        break;
    case AssetScope::Kind::mediaType:
        for (auto& asset : view.snapshot->assets) {
            if (asset->mediaType == scope.mediaType)
                consider(asset);
        }
        break;
    case AssetScope::Kind::album:
        if (auto album = view.snapshot->album(scope.albumIdentifier)) {
            // Without album access a folder album gives nothing, even if its photos could be seen
            // by themselves.
            if (album->isSmart || view.access.seesAlbums())
                view.snapshot->forEachMember(*album, consider);
        }
        break;
    case AssetScope::Kind::identifiers: {
        // The first mention of an identifier counts: A, B, A gives A, B. Identifiers the snapshot
        // does not have are skipped. The views point into scope.identifiers, which outlives the
        // set.
        std::unordered_set<std::string_view> seen;
        for (auto& identifier : scope.identifiers) {
            auto found = view.snapshot->assetsById.find(identifier);
            if (found != view.snapshot->assetsById.end() && seen.insert(identifier).second)
                consider(found->second);
        }
        givenOrder = true;
        break;
    }
    }
    return assetObjects(chooseAssets(candidates, options, givenOrder));
}

// Returns none whenever the old result and the list of edits are not enough to know the new one,
// so the caller has to fetch again. Otherwise it ranks the untouched photos already held together
// with the edited ones, without going through the library. `held` must be in the order the fetch
// gave, because its last untouched photo marks how far that result is certain.
std::optional<std::vector<std::shared_ptr<PHAsset>>> updateFetchedAssets(const LibraryView& before,
    const LibraryView& after, const AssetScope& scope, const std::optional<PHFetchOptions>& options,
    const std::vector<std::shared_ptr<PHAsset>>& held)
{
    if (!(before.access == after.access))
        return std::nullopt;
    if (before.snapshot == after.snapshot)
        return held;
    // Only an edit of the snapshot held says what it touched; a changed album may hold other photos.
    if (after.snapshot->editedFrom != before.snapshot.get() || scope.kind == AssetScope::Kind::identifiers
        || (scope.kind == AssetScope::Kind::album
            && before.snapshot->album(scope.albumIdentifier) != after.snapshot->album(scope.albumIdentifier)))
        return std::nullopt;

    std::unordered_set<std::string_view> touched(
        after.snapshot->editedAssets.begin(), after.snapshot->editedAssets.end());
    std::vector<const AssetPointer*> candidates;
    const AssetRecord* boundary = nullptr;
    // Edited photos are left out here and come back below from the new snapshot; taking both would
    // list them twice. `boundary` ends as the last untouched photo in the old order.
    for (auto& object : held) {
        if (!touched.count(object->localIdentifier)) {
            candidates.push_back(&object->record());
            boundary = object->record().get();
        }
    }
    // An edited photo need not have been held: one that newly fits joins here, and one gone from
    // the snapshot, hidden or out of scope drops out.
    for (auto& identifier : after.snapshot->editedAssets) {
        auto found = after.snapshot->assetsById.find(identifier);
        if (found != after.snapshot->assetsById.end() && after.access.sees(*found->second)
            && inScope(after, scope, *found->second))
            candidates.push_back(&found->second);
    }
    auto chosen = chooseAssets(candidates, options, false);
    // A result cut at its limit knew nothing beyond it: what ranks after the last photo it kept
    // untouched may be outranked by photos it never held.
    std::size_t limit = options ? options->fetchLimit : 0;
    // Take a limit of 3 with A, B, C held. If B is removed, C moves to index 1, and 1 + 1 < 3, so
    // an unheld D might take the third place: none. If B keeps its place, C stays at index 2 and
    // the result stands. If a new N ranks first, the cut leaves N, A, B; C is not found, and the
    // result stands too. A result shorter than its limit was complete and skips this test.
    if (limit > 0 && held.size() >= limit) {
        auto certain = std::find_if(chosen.begin(), chosen.end(),
            [&](const AssetPointer& asset) { return asset.get() == boundary; });
        // Cut off behind the limit, it ranks after all that was kept.
        if (!boundary || (certain != chosen.end() && static_cast<std::size_t>(certain - chosen.begin()) + 1 < limit))
            return std::nullopt;
    }
    return assetObjects(chosen);
}

// Collections are built before filtering because predicates and sorts read the finished object,
// its count included. Each folder album in scope therefore has its members counted, whatever the
// limit.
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
        // A repeated identifier keeps its first place; unknown albums and those the access hides
        // are passed over.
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
        // Any other subtype leaves the list empty, since the snapshot's albums are all treated as
        // regular ones.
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
