/*
 * Parses a tab-separated dump of places into compact rows and matches a caller's places to them.
 * `read` passes each line to `addRow`, which appends the folded names to one shared string and
 * keeps their offsets in the row; `index` then builds two key arrays sorted by hash, one over
 * country and name, one over country and coordinate. `join` depends on that sorting: it finds
 * candidates by binary search, compares them with the real row data, ranks them and gives out rows
 * best first. Keys hold row numbers and offsets, not pointers, so they stay right when the
 * finished object is moved.
 */
#include "platform/location/AlternateNames.h"

#include "platform/foundation/FileManager.h"
#include "platform/location/CLLocation.h"
#include "platform/location/GazetteerFields.h"
#include "platform/location/PlaceText.h"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace Location {

namespace {

// The dump's columns, as the package's index.js names them.
enum Column {
    nameColumn = 1,
    asciiNameColumn = 2,
    alternateNamesColumn = 3,
    latitudeColumn = 4,
    longitudeColumn = 5,
    countryColumn = 8,
    populationColumn = 14,
    // One past the highest column used, so 15: `addRow` stops splitting there and ignores the rest
    // of the line.
    columnsRead,
};

uint64_t nameHash(std::string_view country, std::string_view name)
{
    uint64_t hash = 0xcbf29ce484222325ull; // FNV-1a
    auto add = [&](std::string_view text) {
        for (unsigned char c : text) {
            hash ^= c;
            hash *= 0x100000001b3ull;
        }
    };
    add(country);
    // The NUL keeps the two parts apart, so "AB" with "C" hashes differently from "A" with "BC".
    // The length is given because a view made from "\0" alone would be empty.
    add(std::string_view("\0", 1));
    add(name);
    return hash;
}

// Reads two characters of `country` unchecked, so callers must pass at least two; `join` skips
// places whose code has another length.
uint64_t coordinateHash(std::string_view country, int32_t latitude, int32_t longitude)
{
    // Going through uint32_t first stops a negative latitude or longitude from being sign-extended
    // over the country's bits. The shifted parts still overlap, so different inputs can share a
    // hash and `join` compares the actual values.
    uint64_t hash = (uint64_t(uint8_t(country[0])) << 56) ^ (uint64_t(uint8_t(country[1])) << 48)
        ^ (uint64_t(uint32_t(latitude)) << 24) ^ uint64_t(uint32_t(longitude));
    // splitmix64's finaliser, so nearby coordinates spread.
    hash = (hash ^ (hash >> 30)) * 0xbf58476d1ce4e5b9ull;
    hash = (hash ^ (hash >> 27)) * 0x94d049bb133111ebull;
    return hash ^ (hash >> 31);
}

CLLocationCoordinate2D coordinate(int32_t latitude, int32_t longitude)
{
    // Rows store 1e-5 degrees: 4737000 becomes 47.37.
    return { latitude / 1e5, longitude / 1e5 };
}

} // namespace

std::variant<AlternateNames, Foundation::Error> AlternateNames::read(const std::filesystem::path& file)
{
    AlternateNames names;
    std::error_code missing;
    // `exists` also returns false when the check itself fails, so that case gives an empty dump
    // too. Its key arrays are empty and thus already sorted, so `join` works on it without
    // `index`.
    if (!std::filesystem::exists(file, missing))
        return names;
    // A folder or an unreadable file in the dump's place is refused here, whatever size it claims.
    auto contents = Foundation::FileManager::defaultManager().contents(file);
    if (!contents)
        return Foundation::Error { "KaselsPlaceData", 2,
            "The place data could not be read: " + file.string() };
    std::string_view text(reinterpret_cast<const char*>(contents->data()), contents->size());
    // About 140 bytes a row, of which the folded names keep a quarter.
    names.m_rows.reserve(text.size() / 130);
    names.m_names.reserve(text.size() / 4);
    while (!text.empty()) {
        // Clamping handles a last line without a newline: for "ab" the search finds nothing, `end`
        // becomes 2, and the step below removes 2 characters rather than 3.
        size_t end = std::min(text.find('\n'), text.size());
        names.addRow(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    // Must follow the last `addRow`, since rows added later would have no keys and `join` could
    // not find them.
    names.index();
    return names;
}

void AlternateNames::addRow(std::string_view line)
{
    std::string_view columns[columnsRead];
    size_t count = 0;
    while (count < columnsRead) {
        size_t tab = line.find('\t');
        columns[count++] = line.substr(0, tab);
        if (tab == std::string_view::npos)
            break;
        line.remove_prefix(tab + 1);
    }
    if (count < columnsRead)
        return;
    auto latitude = GazetteerFields::degrees(columns[latitudeColumn], 90);
    auto longitude = GazetteerFields::degrees(columns[longitudeColumn], 180);
    auto countryCode = columns[countryColumn];
    if (!latitude || !longitude || !GazetteerFields::isCountryCode(countryCode))
        return;
    // `from_chars` leaves the value alone when the text is no number or does not fit, so an
    // unusable population counts as 0 and the row is kept.
    uint32_t population = 0;
    auto populationText = columns[populationColumn];
    std::from_chars(populationText.data(), populationText.data() + populationText.size(), population);

    Row row {};
    row.country[0] = countryCode[0];
    row.country[1] = countryCode[1];
    row.latitude = *latitude;
    row.longitude = *longitude;
    row.population = population;
    row.namesBegin = uint32_t(m_names.size());
    std::vector<std::string> seen;
    // Returns true only when the name was stored; a name that folds to nothing or to one this row
    // already has is left out.
    auto add = [&](std::string_view name) {
        auto folded = PlaceText::folded(name);
        if (folded.empty() || std::ranges::find(seen, folded) != seen.end())
            return false;
        m_names += folded;
        m_names.push_back('\0');
        seen.push_back(std::move(folded));
        return true;
    };
    // Adds up two bools: 2 when both names were stored, 1 when they fold to the same text. They
    // must go in before the alternate names, because `isOwnName` takes the first `ownNames`
    // entries to be the row's own.
    row.ownNames = uint8_t(add(columns[nameColumn]) + add(columns[asciiNameColumn]));
    for (auto alternates = columns[alternateNamesColumn]; !alternates.empty();) {
        size_t comma = std::min(alternates.find(','), alternates.size());
        add(alternates.substr(0, comma));
        alternates.remove_prefix(std::min(comma + 1, alternates.size()));
    }
    row.namesEnd = uint32_t(m_names.size());
    // No name was stored, so nothing was appended to `m_names` and the row can be dropped without
    // undoing anything.
    if (row.namesBegin == row.namesEnd)
        return;
    m_rows.push_back(row);
}

// The views point into `m_names`, so they must not outlive this object.
std::vector<std::string_view> AlternateNames::foldedNames(uint32_t row) const
{
    std::vector<std::string_view> result;
    for (uint32_t at = m_rows[row].namesBegin; at < m_rows[row].namesEnd;) {
        std::string_view name(m_names.data() + at);
        result.push_back(name);
        at += uint32_t(name.size() + 1);
    }
    return result;
}

void AlternateNames::index()
{
    m_nameKeys.clear();
    m_coordinateKeys.clear();
    m_coordinateKeys.reserve(m_rows.size());
    for (uint32_t row = 0; row < m_rows.size(); ++row) {
        std::string_view country(m_rows[row].country, 2);
        m_coordinateKeys.push_back(
            { coordinateHash(country, m_rows[row].latitude, m_rows[row].longitude), row });
        for (uint32_t at = m_rows[row].namesBegin; at < m_rows[row].namesEnd;) {
            std::string_view name(m_names.data() + at);
            m_nameKeys.push_back({ nameHash(country, name), row, at });
            at += uint32_t(name.size() + 1);
        }
    }
    // Keys with equal hashes end up in no particular order; `join` does not depend on it, as it
    // sorts its candidates fully.
    std::ranges::sort(m_nameKeys, [](const NameKey& a, const NameKey& b) { return a.hash < b.hash; });
    std::ranges::sort(
        m_coordinateKeys, [](const CoordinateKey& a, const CoordinateKey& b) { return a.hash < b.hash; });
}

// The range is empty when nothing matches and may hold keys whose hash merely collides, so the
// caller has to compare country and name.
std::pair<const AlternateNames::NameKey*, const AlternateNames::NameKey*> AlternateNames::rowsNamed(
    std::string_view country, std::string_view foldedName) const
{
    auto [first, last]
        = std::ranges::equal_range(m_nameKeys, nameHash(country, foldedName), std::less<>(), &NameKey::hash);
    return { std::to_address(first), std::to_address(last) };
}

// Compares offsets rather than text: it steps through the row's first `ownNames` names and looks
// for the one that starts where the key points.
bool AlternateNames::isOwnName(const NameKey& key) const
{
    uint32_t at = m_rows[key.row].namesBegin;
    for (size_t own = 0; own < m_rows[key.row].ownNames; ++own) {
        if (at == key.name)
            return true;
        at += uint32_t(std::string_view(m_names.data() + at).size() + 1);
    }
    return false;
}

std::vector<uint32_t> AlternateNames::join(const std::vector<Place>& places) const
{
    struct Candidate {
        uint8_t rank;
        float distance;
        uint32_t place;
        uint32_t row;
    };
    std::vector<Candidate> candidates;
    std::vector<const NameKey*> named;
    for (uint32_t index = 0; index < places.size(); ++index) {
        const auto& place = places[index];
        if (place.country.size() != 2)
            continue;
        // Hashes only point the way; a key counts when its country and name are the place's.
        named.clear();
        auto [first, last] = rowsNamed(place.country, place.foldedName);
        for (auto key = first; key != last; ++key) {
            const Row& row = m_rows[key->row];
            if (std::string_view(row.country, 2) == place.country
                && std::string_view(m_names.data() + key->name) == place.foldedName)
                named.push_back(key);
        }
        auto sameCoordinate = [&](const Row& row) {
            return row.latitude == place.latitude && row.longitude == place.longitude
                && std::string_view(row.country, 2) == place.country;
        };
        auto [from, to] = std::ranges::equal_range(m_coordinateKeys,
            coordinateHash(place.country, place.latitude, place.longitude), std::less<>(),
            &CoordinateKey::hash);
        for (auto key = from; key != to; ++key) {
            if (!sameCoordinate(m_rows[key->row]))
                continue;
            // Both lookups can reach the same row. If the name lookup found it too, the candidate
            // gets rank 0, otherwise the coordinate alone gives it rank 2.
            bool knowsName
                = std::ranges::any_of(named, [&](const NameKey* name) { return name->row == key->row; });
            candidates.push_back({ uint8_t(knowsName ? 0 : 2), 0, index, key->row });
        }
        auto here = coordinate(place.latitude, place.longitude);
        for (const NameKey* key : named) {
            const Row& row = m_rows[key->row];
            // The coordinate loop has already listed this row with rank 0; here it would be listed
            // a second time.
            if (sameCoordinate(row))
                continue;
            double distance = greatCircleDistance(here, coordinate(row.latitude, row.longitude));
            // An invalid coordinate makes the distance NaN, which fails this test, so such a pair
            // is left out.
            if (distance <= joinDistance)
                candidates.push_back({ uint8_t(isOwnName(*key) ? 1 : 3), float(distance), index, key->row });
        }
    }
    // Place and row numbers break the remaining ties, so the same input gives the same join each
    // time.
    std::ranges::sort(candidates, [](const Candidate& a, const Candidate& b) {
        return std::tie(a.rank, a.distance, a.place, a.row) < std::tie(b.rank, b.distance, b.place, b.row);
    });
    std::vector<uint32_t> rows(places.size(), none);
    std::vector<bool> taken(m_rows.size(), false);
    // Greedy choice: if place 0 wants row 7 at rank 3 and place 1 wants it at rank 0, place 1
    // comes first and takes it. Place 0 then gets its next free candidate, or stays `none`.
    for (const auto& candidate : candidates) {
        if (rows[candidate.place] != none || taken[candidate.row])
            continue;
        rows[candidate.place] = candidate.row;
        taken[candidate.row] = true;
    }
    return rows;
}

} // namespace Location
