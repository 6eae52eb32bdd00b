// Building the index from the package's JSON files and the alternate names of the dump.
#include "platform/location/GazetteerIndex.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/location/AlternateNames.h"
#include "platform/location/GazetteerFields.h"
#include "platform/location/PlaceText.h"

#include <unordered_map>

namespace Location {

namespace {

// The values of one entry for the keys a reader asks for, in the order it asks; empty when absent.
using Entry = std::vector<std::string>;

// Streams a JSON list of flat objects without building a document tree. Depth 1 is the outer array
// and depth 2 an entry: start_object empties the slots, key picks one, keep fills it and
// end_object hands the entry to the callback. Handlers return true to go on parsing; parse_error
// returns false to stop.
class EntryReader : public nlohmann::json_sax<Foundation::JSON> {
public:
    EntryReader(std::vector<std::string> keys, std::function<void(Entry&)> entryCallback)
        : m_keys(std::move(keys))
        , m_entryCallback(std::move(entryCallback))
    {
        m_entry.resize(m_keys.size());
    }

    // Null, like boolean and binary values, leaves its slot untouched, so the callback sees an
    // empty string as for an absent key.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t value) override { return keep(std::to_string(value)); }
    bool number_unsigned(number_unsigned_t value) override { return keep(std::to_string(value)); }
    // Takes the number as the file writes it rather than the converted double, so 48.85341 reaches
    // the callback with its digits unchanged.
    bool number_float(number_float_t, const string_t& text) override { return keep(text); }
    bool string(string_t& value) override { return keep(value); }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override
    {
        ++m_depth;
        if (m_depth == 2) {
            // The strings are reused from entry to entry; without clearing, a key absent here
            // would show the previous entry's value.
            for (auto& value : m_entry)
                value.clear();
        }
        return true;
    }
    bool key(string_t& key) override
    {
        // One past the last slot marks a key that was not asked for, and keep drops its value.
        m_slot = m_keys.size();
        for (size_t i = 0; i < m_keys.size(); ++i) {
            if (m_keys[i] == key)
                m_slot = i;
        }
        return true;
    }
    bool end_object() override
    {
        // The callback gets the reader's own buffer, which the next entry overwrites, so it must
        // copy what it keeps. It runs before the rest of the file is parsed: entries may already
        // have been delivered when readEntries reports an error.
        if (m_depth == 2)
            m_entryCallback(m_entry);
        --m_depth;
        return true;
    }
    bool start_array(std::size_t) override
    {
        ++m_depth;
        // Set by an outermost array alone: in {"a": []} the array opens at depth 2 and does not
        // count.
        if (m_depth == 1)
            m_sawArray = true;
        return true;
    }
    bool end_array() override
    {
        --m_depth;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override
    {
        m_errorPosition = position;
        return false;
    }

    bool sawArray() const { return m_sawArray; }
    std::size_t errorPosition() const { return m_errorPosition; }

private:
    bool keep(std::string value)
    {
        // Only the values of an entry's own keys; nested values are not part of this format.
        if (m_depth == 2 && m_slot < m_entry.size())
            m_entry[m_slot] = std::move(value);
        return true;
    }

    std::vector<std::string> m_keys;
    std::function<void(Entry&)> m_entryCallback;
    Entry m_entry;
    size_t m_slot { 0 };
    int m_depth { 0 };
    bool m_sawArray { false };
    // Stays 0 when the JSON is well formed but is not a list.
    std::size_t m_errorPosition { 0 };
};

Foundation::Error dataError(int code, std::string description)
{
    return Foundation::Error { "KaselsPlaceData", code, std::move(description) };
}

// Passes the file's entries to the callback in file order, each with one string per key in the
// order of the keys. Returns nothing on success, otherwise error 1 for a missing file, 2 for an
// unreadable one and 3 for content that is not a list. The size callback runs before parsing, in
// time to reserve memory.
std::optional<Foundation::Error> readEntries(const std::filesystem::path& file, std::vector<std::string> keys,
    std::function<void(Entry&)> callback, std::function<void(size_t)> sizeCallback = {})
{
    std::error_code missing;
    if (!std::filesystem::exists(file, missing))
        return dataError(1,
            "The place data is not installed: " + file.string() + " is missing (scripts/setup installs it)");
    // A folder or an unreadable file in the package's place is refused here, whatever size it claims.
    auto contents = Foundation::FileManager::defaultManager().contents(file);
    if (!contents)
        return dataError(2, "The place data could not be read: " + file.string());
    if (sizeCallback)
        sizeCallback(contents->size());
    EntryReader reader(std::move(keys), std::move(callback));
    bool parsed = false;
    try {
        parsed = Foundation::JSON::sax_parse(contents->begin(), contents->end(), &reader);
    } catch (const std::exception&) {
        parsed = false;
    }
    if (!parsed || !reader.sawArray()) {
        return dataError(3,
            "The place data is damaged: " + file.string() + " is not a list of places (at byte "
                + std::to_string(reader.errorPosition()) + ")");
    }
    return std::nullopt;
}

// Whether a place's folded name names the division: "Kyiv" of "Kyiv City", "Berlin" of "State of
// Berlin", "San Francisco" of "City and County of San Francisco", "Prague" of "Prague".
bool namesDivision(std::string_view place, std::string_view division)
{
    // Each form below contains the place's name, so a shorter division cannot match and is refused
    // before any string is built. That also rules out the empty name of region 0.
    if (place.empty() || division.size() < place.size())
        return false;
    std::string name(place);
    return division == name || division == name + " city" || division == "city of " + name
        || division == "state of " + name || division == "city and county of " + name;
}

} // namespace

// The order matters: division names come first because addPlace looks them up, then the places,
// then the alternate names that are matched to them, and last the tree order and the word index.
// An error in any file ends the build and drops the partly filled index. A place with unusable
// fields is skipped silently, but a list without one usable place is an error.
std::variant<std::shared_ptr<GazetteerIndex>, Foundation::Error> GazetteerIndex::build(
    const std::filesystem::path& packageFolder, const std::filesystem::path& alternateNamesFile)
{
    auto index = std::make_shared<GazetteerIndex>();
    // Offset 0 is the empty text, which store returns for empty input. This byte also gives the
    // first stored text a zero before it, which search reads to recognise the first word of a
    // name.
    index->m_texts.assign(1, '\0');
    auto store = [&](const std::string& text) { return index->store(text); };
    // Division names repeat for every place in the division: stored once.
    std::unordered_map<std::string, uint32_t> sharedOffsets;
    auto storeShared = [&](const std::string& text) -> uint32_t {
        auto [found, inserted] = sharedOffsets.emplace(text, 0);
        if (inserted)
            found->second = store(text);
        return found->second;
    };

    std::unordered_map<std::string, std::string> regionNames;
    // District names with their folded form, which tells whether a place is the district's seat.
    std::unordered_map<std::string, std::pair<std::string, std::string>> districtNames;
    auto collectRegion = [&](Entry& entry) {
        // Texts are read up to their first zero byte, so a name containing one would come back cut
        // short. A code listed twice keeps its later name.
        if (!entry[0].empty() && entry[1].find('\0') == std::string::npos)
            regionNames[entry[0]] = entry[1];
    };
    auto collectDistrict = [&](Entry& entry) {
        if (!entry[0].empty() && entry[1].find('\0') == std::string::npos)
            districtNames[entry[0]] = { entry[1], PlaceText::folded(entry[1]) };
    };
    if (auto error = readEntries(packageFolder / regionsFile, { "code", "name" }, collectRegion))
        return *error;
    if (auto error = readEntries(packageFolder / districtsFile, { "code", "name" }, collectDistrict))
        return *error;

    // Region 0 means no region, with empty name and code. It must be the first one, as places
    // without a region code refer to it by this index.
    index->m_regions.push_back({ 0, 0, 0 });
    std::unordered_map<std::string, uint32_t> regionIndexes;
    auto regionIndex = [&](const std::string& country, const std::string& code) -> uint32_t {
        if (code.empty())
            return 0;
        // The country is part of the key because two countries can use the same code: "US" and
        // "CA" give "US.CA".
        std::string key = country + "." + code;
        if (auto found = regionIndexes.find(key); found != regionIndexes.end())
            return found->second;
        auto name = regionNames.find(key);
        // A code that the regions file does not list still gets a region, with an empty name, so
        // its places keep the code.
        std::string regionName = name == regionNames.end() ? std::string() : name->second;
        uint32_t identifier = uint32_t(index->m_regions.size());
        index->m_regions.push_back(
            { storeShared(regionName), storeShared(code), storeShared(PlaceText::folded(regionName)) });
        regionIndexes.emplace(key, identifier);
        return identifier;
    };

    auto addPlace = [&](Entry& entry) {
        const auto& name = entry[0];
        const auto& country = entry[1];
        // Coordinates become whole units of 1e-5 degrees: "48.85341" gives 4885341.
        // GazetteerIndex::read checks the same bounds and the country code, so one record outside
        // them would make the saved index unreadable.
        auto latitude = GazetteerFields::degrees(entry[2], 90);
        auto longitude = GazetteerFields::degrees(entry[3], 180);
        if (name.empty() || name.find('\0') != std::string::npos || !GazetteerFields::isCountryCode(country)
            || !latitude || !longitude)
            return;
        const auto& admin1 = entry[4];
        const auto& admin2 = entry[5];
        std::string foldedName = PlaceText::folded(name);
        Record record {};
        record.latitude = *latitude;
        record.longitude = *longitude;
        record.name = store(name);
        record.foldedName = store(foldedName);
        // The code gets stored with its region, so one containing a zero byte counts as no region.
        record.region = admin1.find('\0') == std::string::npos ? regionIndex(country, admin1) : 0;
        const std::pair<std::string, std::string>* district = nullptr;
        // Districts are keyed by three parts, as in "US.CA.075". An unlisted one leaves the
        // pointer null, and the place then gets offset 0, an empty district name. The code itself
        // is looked up but not stored.
        if (!admin2.empty()) {
            if (auto found = districtNames.find(country + "." + admin1 + "." + admin2);
                found != districtNames.end())
                district = &found->second;
        }
        record.district = district ? storeShared(district->first) : 0;
        record.country[0] = country[0];
        record.country[1] = country[1];
        if (namesDivision(foldedName, index->text(index->m_regions[record.region].foldedName)))
            record.flags |= seatOfRegion;
        if (district && namesDivision(foldedName, district->second))
            record.flags |= seatOfDistrict;
        index->m_records.push_back(record);
    };
    if (auto error = readEntries(packageFolder / placesFile,
            { "name", "country", "lat", "lng", "admin1", "admin2" }, addPlace, [&](size_t size) {
                // About 100 bytes of JSON per place, of which the names keep a quarter.
                index->m_records.reserve(size / 90);
                index->m_texts.reserve(index->m_texts.size() + size / 4);
            }))
        return *error;
    if (index->m_records.empty())
        return dataError(
            3, "The place data is damaged: " + (packageFolder / placesFile).string() + " lists no places");

    auto names = index->addAlternateNames(alternateNamesFile);
    if (auto* error = std::get_if<Foundation::Error>(&names))
        return *error;
    // The alternate names are still listed by the positions the records had before arrangeAsTree
    // moved them; its result leads from each new position to the old one. It has finished before
    // indexWords starts, so the words refer to final positions.
    index->indexWords(index->arrangeAsTree(), std::get<std::vector<std::vector<uint32_t>>>(names));
    return index;
}

// Appends the text and a terminating zero, and returns where the text starts. The text must
// contain no zero byte. Offsets must stay clear of the ownName bit, since addAlternateNames puts
// that flag into the same number.
uint32_t GazetteerIndex::store(std::string_view text)
{
    if (text.empty())
        return 0;
    auto offset = uint32_t(m_texts.size());
    m_texts += text;
    m_texts.push_back('\0');
    return offset;
}

// Returns, for each record, the offsets of its further folded names, and fills in populations on
// the way. It must run before the records are reordered, because the result is listed by record
// position. A dump that cannot be read fails the whole build.
std::variant<std::vector<std::vector<uint32_t>>, Foundation::Error> GazetteerIndex::addAlternateNames(
    const std::filesystem::path& file)
{
    auto dump = AlternateNames::read(file);
    if (auto* error = std::get_if<Foundation::Error>(&dump))
        return *error;
    const auto& alternateNames = std::get<AlternateNames>(dump);
    std::vector<AlternateNames::Place> places;
    places.reserve(m_records.size());
    for (const auto& record : m_records) {
        places.push_back({ std::string_view(record.country, 2), record.latitude, record.longitude,
            text(record.foldedName) });
    }
    auto rows = alternateNames.join(places);
    std::vector<std::vector<uint32_t>> names(m_records.size());
    for (size_t place = 0; place < m_records.size(); ++place) {
        // Without a matching row the record keeps its initial population and an empty list, so it
        // is found by its main name alone.
        if (rows[place] == AlternateNames::none)
            continue;
        m_records[place].population = alternateNames.population(rows[place]);
        auto folded = alternateNames.foldedNames(rows[place]);
        for (size_t name = 0; name < folded.size(); ++name) {
            // The place's own folded name is indexed with it already.
            if (folded[name] == text(m_records[place].foldedName))
                continue;
            // Own names come first in a row: with an own-name count of 2, names 0 and 1 get the
            // flag and name 2 does not. The flag later raises a match's weight in search.
            uint32_t own = name < alternateNames.ownNameCount(rows[place]) ? ownName : 0;
            names[place].push_back(store(folded[name]) | own);
        }
    }
    return names;
}

} // namespace Location
