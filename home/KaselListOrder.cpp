#include "home/KaselListOrder.h"

#include "core/Records/Kasel.h"
#include "core/Records/KaselImage.h"
#include "home/HomeViewController.h"
#include "platform/objectstore/Results.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <numeric>
#include <optional>

namespace Kasels {

using ObjectStore::KeyPath;

namespace {

// The newest tile of each uuid the list shows, found by the uuid in one open-addressed array: a
// tile scan looks up every tile, and a node per uuid costs more than the lookups.
class NewestTiles {
public:
    struct Tile {
        std::string_view uuid;
        std::int64_t index { 0 };
        std::optional<Foundation::Date> date;
    };

    explicit NewestTiles(std::size_t uuids)
        : m_buckets(std::bit_ceil(2 * uuids + 2), none)
    {
        m_tiles.reserve(uuids);
    }

    // The position of the uuid's entry, made when new; splits sharing a uuid share their tiles.
    std::size_t add(std::string_view uuid)
    {
        auto& bucket = m_buckets[find(uuid)];
        if (bucket == none) {
            bucket = m_tiles.size();
            m_tiles.push_back({ uuid, 0, std::nullopt });
        }
        return bucket;
    }

    // Keeps the tile when it is the uuid's first or has a higher index; a uuid no listed split has
    // is passed over.
    void offer(std::string_view uuid, std::int64_t index, double secondsSinceReferenceDate)
    {
        auto bucket = m_buckets[find(uuid)];
        if (bucket == none)
            return;
        auto& tile = m_tiles[bucket];
        if (!tile.date || index > tile.index) {
            tile.index = index;
            tile.date = Foundation::Date::fromTimeIntervalSinceReferenceDate(secondsSinceReferenceDate);
        }
    }

    const std::optional<Foundation::Date>& date(std::size_t entry) const { return m_tiles[entry].date; }

private:
    static constexpr std::size_t none = SIZE_MAX;

    // The bucket holding the uuid, or the empty one where it would go.
    std::size_t find(std::string_view uuid) const
    {
        auto mask = m_buckets.size() - 1;
        for (auto bucket = std::hash<std::string_view> {}(uuid) & mask;; bucket = (bucket + 1) & mask) {
            if (m_buckets[bucket] == none || m_tiles[m_buckets[bucket]].uuid == uuid)
                return bucket;
        }
    }

    std::vector<std::size_t> m_buckets;
    std::vector<Tile> m_tiles;
};

} // namespace

KaselListOrder KaselListOrder::read(ObjectStore::Database& database)
{
    KaselListOrder order;
    struct Listed {
        Span identifier;
        Span uuid;
    };
    std::vector<Listed> listed;
    auto keep = [&](std::string_view text) {
        Span span { order.m_text.size(), text.size() };
        order.m_text.append(text);
        return span;
    };
    database.objects<Kasel>()
        .filter(KeyPath("isDeleted") == false)
        .filter(KeyPath("appVersion") != "1.3")
        .readFields({ "localIdentifier", "uuid" }, [&](const ObjectStore::FieldRow& row) {
            auto identifier = keep(row.text(0));
            listed.push_back({ identifier, keep(row.text(1)) });
        });

    // The buffer is whole now, so views into it stay valid.
    std::string_view text = order.m_text;
    NewestTiles newest(listed.size());
    std::vector<std::size_t> tilesOfSplit;
    tilesOfSplit.reserve(listed.size());
    for (auto& split : listed)
        tilesOfSplit.push_back(newest.add(text.substr(split.uuid.offset, split.uuid.length)));
    database.objects<KaselImage>().readFields(
        { "uuid", "index", "assetCreationDate" }, [&](const ObjectStore::FieldRow& tile) {
            newest.offer(tile.text(0), tile.integer(1), tile.number(2));
        });

    std::vector<std::size_t> positions(listed.size());
    std::iota(positions.begin(), positions.end(), 0);
    std::stable_sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
        return HomeViewController::isNewerKasel(newest.date(tilesOfSplit[a]), newest.date(tilesOfSplit[b]));
    });
    order.m_identifiers.reserve(positions.size());
    for (auto position : positions)
        order.m_identifiers.push_back(listed[position].identifier);
    return order;
}

} // namespace Kasels
