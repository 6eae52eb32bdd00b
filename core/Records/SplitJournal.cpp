/*
 * Keeps one JSON file per running split, so that a split cut short can be picked up later. begin()
 * writes the record's values before any photo is noted, notePhoto() rewrites the file after each
 * photo, and finish() removes it. A file still there is read back by unfinished(), and
 * makeRecord() rebuilds the record from it. The mutex covers the photo map and the file once the
 * journal is shared.
 */
#include "core/Records/SplitJournal.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Sandbox.h"

#include <algorithm>
#include <cctype>

namespace Kasels {

namespace fs = std::filesystem;
using Foundation::JSON;

namespace {

// The batch UUID names the file, so it must be one: hexadecimal digits and hyphens only.
bool isUUIDText(const std::string& text)
{
    return text.size() == 36 && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isxdigit(c) || c == '-';
    });
}

// Dates become seconds, a plain JSON number just like a double, so reading them back needs the
// property type from the schema. A property holding no value is left out.
JSON recordValues(const ObjectStore::Record& record)
{
    JSON values = JSON::object();
    for (auto& property : record.objectSchema().properties()) {
        auto value = record.value(property.name);
        if (auto* flag = std::get_if<bool>(&value))
            values[property.name] = *flag;
        else if (auto* text = std::get_if<std::string>(&value))
            values[property.name] = *text;
        else if (auto* number = std::get_if<std::int64_t>(&value))
            values[property.name] = *number;
        else if (auto* real = std::get_if<double>(&value))
            values[property.name] = *real;
        else if (auto* date = std::get_if<Foundation::Date>(&value))
            values[property.name] = date->timeIntervalSinceReferenceDate();
    }
    return values;
}

// The inverse of recordValues(). A JSON value that does not fit the property's type gives
// monostate, which makeRecord() skips.
ObjectStore::Value valueOf(const JSON& json, ObjectStore::PropertyType type)
{
    using ObjectStore::PropertyType;
    if (type == PropertyType::Bool && json.is_boolean())
        return json.get<bool>();
    if (type == PropertyType::String && json.is_string())
        return json.get<std::string>();
    if (type == PropertyType::Int && json.is_number_integer())
        return json.get<std::int64_t>();
    if (type == PropertyType::Double && json.is_number())
        return json.get<double>();
    if (type == PropertyType::Date && json.is_number())
        return Foundation::Date::fromTimeIntervalSinceReferenceDate(json.get<double>());
    return std::monostate {};
}

} // namespace

fs::path SplitJournal::folder()
{
    return Foundation::Sandbox::library() / "UnfinishedSplits";
}

SplitJournal::SplitJournal(fs::path file, std::string uuid, int photoCount, JSON record)
    : m_file(std::move(file))
    , m_uuid(std::move(uuid))
    , m_photoCount(photoCount)
    , m_record(std::move(record))
{ }

std::shared_ptr<SplitJournal> SplitJournal::begin(
    const Kasel& kasel, const std::string& uuid, int photoCount, Foundation::Error* error)
{
    auto fail = [&](std::string reason) -> std::shared_ptr<SplitJournal> {
        if (error)
            *error = Foundation::Error { "KaselsErrorDomain", 1, std::move(reason) };
        return nullptr;
    };
    // Checked before the text becomes part of a path: a "/" or "." in it could lead outside the
    // folder.
    if (!isUUIDText(uuid))
        return fail("the split's batch UUID is not a UUID");
    auto& files = Foundation::FileManager::defaultManager();
    if (auto failure = files.createDirectory(folder()))
        return fail(failure->localizedDescription);
    // The record's values are copied here; later edits to the record do not reach the journal.
    std::shared_ptr<SplitJournal> journal(
        new SplitJournal(folder() / (uuid + ".json"), uuid, photoCount, recordValues(kasel)));
    if (auto failure = journal->write())
        return fail(failure->localizedDescription);
    return journal;
}

std::vector<std::shared_ptr<SplitJournal>> SplitJournal::unfinished()
{
    std::vector<std::shared_ptr<SplitJournal>> journals;
    auto& files = Foundation::FileManager::defaultManager();
    auto entries = files.contentsOfDirectory(folder());
    // Orders the journals by file name, not by age, so the result does not depend on the
    // directory's listing order.
    std::sort(entries.begin(), entries.end());
    for (auto& file : entries) {
        if (file.extension() != ".json") {
            // A journal's write cut short: the split it began saved no photo yet.
            if (file.filename().string().find(".json.tmp-") != std::string::npos)
                files.removeItem(file);
            continue;
        }
        auto bytes = files.contents(file);
        // With exceptions turned off, broken text parses to a discarded value, which fails
        // is_object() below just as the null of an unread file does.
        auto json = bytes ? JSON::parse(bytes->begin(), bytes->end(), nullptr, false) : JSON();
        auto uuid = file.stem().string();
        // is_object() has to come first because value() throws on anything else, and each
        // contains() guards the lookup after it. The stored uuid must equal the file's name, so a
        // renamed journal is rejected.
        bool readable = json.is_object() && json.value("uuid", std::string()) == uuid && isUUIDText(uuid)
            && json.contains("photoCount") && json["photoCount"].is_number_integer()
            && json.contains("record") && json["record"].is_object();
        if (!readable) {
            // Cut short before its first write finished: no photo was saved under it.
            Foundation::print("Unfinished split " + file.filename().string() + " cannot be read; removed");
            files.removeItem(file);
            continue;
        }
        std::shared_ptr<SplitJournal> journal(
            new SplitJournal(file, uuid, json["photoCount"].get<int>(), json["record"]));
        if (json.contains("photos") && json["photos"].is_object()) {
            // JSON keys are text, so positions are turned back into numbers; the int-keyed map
            // then puts 2 before 10. No lock is needed, as nobody else holds this journal yet.
            for (auto& [position, identifier] : json["photos"].items()) {
                if (identifier.is_string())
                    journal->m_photos[std::atoi(position.c_str())] = identifier.get<std::string>();
            }
        }
        journals.push_back(std::move(journal));
    }
    return journals;
}

bool SplitJournal::notePhoto(int position, const std::string& localIdentifier)
{
    std::lock_guard lock(m_mutex);
    // Set before writing because write() saves the map as it stands; a failed write takes the
    // entry out again, and the caller learns of it through false.
    m_photos[position] = localIdentifier;
    if (auto failure = write()) {
        Foundation::print("The split's journal cannot be written: " + failure->localizedDescription);
        m_photos.erase(position);
        return false;
    }
    return true;
}

// Derived from the uuid alone, so a journal read back after a restart names the same folder. The
// folder is not created here.
fs::path SplitJournal::stagingFolder() const
{
    return Foundation::Sandbox::temporary() / ("split-" + m_uuid);
}

// Call it last: a notePhoto() afterwards would write the file again, and unfinished() would report
// the split.
void SplitJournal::finish()
{
    std::lock_guard lock(m_mutex);
    // The folder first: a journal left by a crash in between finds it again.
    Foundation::FileManager::defaultManager().removeItem(stagingFolder());
    Foundation::FileManager::defaultManager().removeItem(m_file);
}

// Returns a copy, so the caller can walk it while another thread notes photos.
std::map<int, std::string> SplitJournal::photos() const
{
    std::lock_guard lock(m_mutex);
    return m_photos;
}

// Walks the current schema rather than the journal: a journaled name the schema lacks is ignored,
// and a property absent from the journal keeps its default. m_record does not change after
// construction, so no lock is taken.
std::shared_ptr<Kasel> SplitJournal::makeRecord() const
{
    auto kasel = Kasel::create();
    for (auto& property : kasel->objectSchema().properties()) {
        auto found = m_record.find(property.name);
        if (found == m_record.end())
            continue;
        auto value = valueOf(*found, property.type);
        if (!std::holds_alternative<std::monostate>(value))
            kasel->setValue(property.name, std::move(value));
    }
    return kasel;
}

// Under the lock, or before the journal is shared.
std::optional<Foundation::Error> SplitJournal::write()
{
    // The whole file is rewritten each time. Photos {0: "a", 2: "b"} become {"0": "a", "2": "b"};
    // the four top-level keys must stay the ones unfinished() looks for.
    JSON photos = JSON::object();
    for (auto& [position, identifier] : m_photos)
        photos[std::to_string(position)] = identifier;
    JSON json { { "uuid", m_uuid }, { "photoCount", m_photoCount }, { "record", m_record }, { "photos", photos } };
    return Foundation::FileManager::defaultManager().writeAtomically(m_file, json.dump());
}

} // namespace Kasels
