/*
 * Defines the stored properties of a split's tiles and the lookups that find them by split or by
 * photo. Tiles refer to their split just through the shared uuid text, and the lookups open the
 * default database on each call, giving an empty result when that fails.
 */
#include "core/Records/KaselImage.h"

#include "core/Records/DefaultDatabase.h"

namespace Kasels {

using ObjectStore::KeyPath;
using ObjectStore::PropertyType;

const ObjectStore::ObjectSchema& KaselImage::schema()
{
    // Never destroyed: a read on a background queue may still use it while the process exits.
    static const auto* schema = new ObjectStore::ObjectSchema("KaselImage",
        {
            { "isDeleted", PropertyType::Bool, false },
            // Indexed: the home list looks tiles up by it for every split it orders.
            { "uuid", PropertyType::String, std::string(), true },
            { "localIdentifier", PropertyType::String, std::string() },
            { "index", PropertyType::Int, std::int64_t(0) },
            { "assetCreationDate", PropertyType::Date },
        },
        "localIdentifier", { "asset" }, [] { return create(); });
    return *schema;
}

std::shared_ptr<KaselImage> KaselImage::create()
{
    return std::shared_ptr<KaselImage>(new KaselImage());
}

KaselImage::KaselImage()
    : Record(schema())
{ }

// Tiles marked isDeleted are included, since the filter looks at uuid alone.
ObjectStore::Results<KaselImage> images(const std::string& forUuid)
{
    auto database = openDefaultDatabase();
    if (!database)
        return {};
    return database->objects<KaselImage>().filter(KeyPath("uuid") == forUuid);
}

std::shared_ptr<KaselImage> recordFromLast(const ObjectStore::Results<KaselImage>& records, int position)
{
    auto count = records.count();
    // The bounds test comes before the subtraction below, which is unsigned and would wrap for a
    // position past the end or an empty list.
    if (position < 0 || std::size_t(position) >= count)
        return nullptr;
    // With five records, position 0 gives records[4] and position 4 gives records[0].
    return records[count - 1 - std::size_t(position)];
}

std::shared_ptr<KaselImage> kaselImageWithLocalIdentifier(const std::string& localIdentifier)
{
    auto database = openDefaultDatabase();
    if (!database)
        return nullptr;
    return database->objects<KaselImage>().filter(KeyPath("localIdentifier") == localIdentifier).first();
}

} // namespace Kasels
