/*
 * Checks and encodes events on the caller's thread, then queues them as JSON lines for one writer
 * thread that appends them to a file in batches. The queue and the flags are guarded by m_mutex,
 * and m_changed signals both ways: new lines to the writer, finished batches to flush. start must
 * come before the first logEvent, since it switches logging on and creates the writer. Reading
 * events back flushes first, so it sees what was logged before the call.
 */
#include "platform/cloud/Analytics.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Sandbox.h"

#include <cctype>
#include <cmath>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace Cloud {

namespace fs = std::filesystem;
using Foundation::JSON;

namespace {

// The casts to unsigned char matter: isalpha and isalnum are undefined for negative values, which
// bytes above 127 can be as plain char.
bool isValidName(const std::string& name)
{
    if (name.empty() || name.size() > Analytics::maximumNameLength
        || !std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    for (unsigned char c : name) {
        if (!(std::isalnum(c) || c == '_'))
            return false;
    }
    return true;
}

// Cuts after `limit` characters (UTF-8 code points), never inside one.
std::string limitedText(const std::string& text, bool& cut)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character, so just the first byte of each is
        // counted.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        // Compares the count before this character: with a limit of 100 the 101st character meets
        // 100 and the text ends where it begins. A text of exactly 100 comes back whole. cut is
        // set but not reset, so one flag can serve a whole list.
        if (characters++ == Analytics::maximumTextLength) {
            cut = true;
            return text.substr(0, i);
        }
    }
    return text;
}

std::optional<JSON> encodedValue(
    const std::string& event, const std::string& key, const AnalyticsValue& value)
{
    bool cut = false;
    std::optional<JSON> encoded;
    if (auto* text = std::get_if<std::string>(&value)) {
        encoded = limitedText(*text, cut);
    } else if (auto* integer = std::get_if<long long>(&value)) {
        encoded = *integer;
    } else if (auto* real = std::get_if<double>(&value)) {
        // JSON has no way to write NaN or infinity.
        if (!std::isfinite(*real)) {
            Foundation::print("Analytics: parameter \"" + key + "\" of event \"" + event
                + "\" is not a finite number and is left out");
            return std::nullopt;
        }
        encoded = *real;
    } else if (auto* flag = std::get_if<bool>(&value)) {
        encoded = *flag;
    } else {
        // Starting from an array makes an empty list [] and not null, which decodedValue would
        // discard.
        encoded = JSON::array();
        for (const auto& item : std::get<std::vector<std::string>>(value))
            encoded->push_back(limitedText(item, cut));
    }
    // Tested once after the list, so several cut texts give one console line.
    if (cut)
        Foundation::print("Analytics: text of parameter \"" + key + "\" of event \"" + event
            + "\" is cut to 100 characters");
    return encoded;
}

// The reverse of encodedValue for lines read back. Null and objects give nullopt, and list items
// that are not strings are skipped.
std::optional<AnalyticsValue> decodedValue(const JSON& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_boolean())
        return value.get<bool>();
    // Must precede is_number, which is also true of integers and would turn 3 into 3.0.
    if (value.is_number_integer())
        return value.get<long long>();
    if (value.is_number())
        return value.get<double>();
    if (value.is_array()) {
        std::vector<std::string> texts;
        for (const auto& item : value) {
            if (item.is_string())
                texts.push_back(item.get<std::string>());
        }
        return texts;
    }
    return std::nullopt;
}

fs::path rotatedFile()
{
    return Analytics::eventsFile().parent_path() / "events.1.jsonl";
}

} // namespace

Analytics& Analytics::shared()
{
    static Analytics analytics;
    return analytics;
}

// The flag is set under the lock so that the writer cannot miss it between testing its condition
// and going to sleep. The lock is released before the join, as the writer needs it to finish.
// Lines still queued are taken out and handled before the thread ends.
Analytics::~Analytics()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_writer.joinable())
        m_writer.join();
}

void Analytics::start(bool enabled)
{
    auto& analytics = shared();
    std::lock_guard lock(analytics.m_mutex);
    // The first call decides: a later one changes nothing, even with the other value.
    if (analytics.m_started)
        return;
    analytics.m_started = true;
    analytics.m_enabled = enabled;
    if (enabled)
        analytics.m_writer = std::thread([&analytics] { analytics.writeLoop(); });
}

bool Analytics::isStarted()
{
    auto& analytics = shared();
    std::lock_guard lock(analytics.m_mutex);
    return analytics.m_started;
}

fs::path Analytics::eventsFile()
{
    return Foundation::Sandbox::library() / "Analytics" / "events.jsonl";
}

void Analytics::logEvent(const std::string& name, const AnalyticsParameters& parameters)
{
    {
        // Tested before anything else, so a disabled logger neither encodes nor prints. The block
        // ends the lock early because enqueue takes the same mutex, which is not recursive.
        auto& analytics = shared();
        std::lock_guard lock(analytics.m_mutex);
        if (!analytics.m_enabled)
            return;
    }
    if (!isValidName(name)) {
        Foundation::print("Analytics: event name \"" + name + "\" is not valid; the event is dropped");
        return;
    }
    JSON encoded = JSON::object();
    for (const auto& [key, value] : parameters) {
        if (!isValidName(key)) {
            Foundation::print("Analytics: parameter name \"" + key + "\" of event \"" + name
                + "\" is not valid and is left out");
            continue;
        }
        // Counts accepted parameters, so one left out for its name or value uses up no place. The
        // map is in name order, which decides which 25 stay.
        if (encoded.size() == maximumParameterCount) {
            Foundation::print(
                "Analytics: event \"" + name + "\" has more than 25 parameters; the rest are left out");
            break;
        }
        if (auto value_ = encodedValue(name, key, value))
            encoded[key] = std::move(*value_);
    }
    JSON line = { { "name", name }, { "parameters", std::move(encoded) },
        { "timestamp", Foundation::Date::now().timeIntervalSince1970() } };
    // Without indentation, and with line breaks in texts escaped, each event stays on one line, as
    // loggedEvents needs. replace substitutes bytes that are not valid UTF-8, where the default
    // would throw.
    shared().enqueue(line.dump(-1, ' ', false, JSON::error_handler_t::replace));
}

void Analytics::enqueue(std::string line)
{
    {
        std::lock_guard lock(m_mutex);
        m_pending.push_back(std::move(line));
    }
    // The writer and callers of flush wait on the same condition, and waking just one could pick
    // the wrong one.
    m_changed.notify_all();
}

void Analytics::writeLoop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_stopping || !m_pending.empty(); });
        // Stopping ends the loop only once the queue is empty.
        if (m_pending.empty() && m_stopping)
            return;
        std::string batch;
        while (!m_pending.empty()) {
            batch += m_pending.front() + "\n";
            m_pending.pop_front();
        }
        // While the lock is open the queue may be empty although the batch is not yet in the file;
        // this flag tells flush so.
        m_writing = true;
        lock.unlock();

        auto file = eventsFile();
        std::error_code error;
        Foundation::FileManager::defaultManager().createDirectory(file.parent_path());
        // Moves the file aside before the append, so a batch is not split over two files: 4194000
        // bytes plus a batch of 500 exceed 4194304. A missing file makes file_size fail and return
        // a huge number, so error has to be tested after the call.
        if (fs::file_size(file, error) + batch.size() > maximumFileSize && !error)
            fs::rename(file, rotatedFile(), error);
        // One append per batch, so a line is never interleaved with another writer's.
        int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (descriptor >= 0) {
            std::size_t written = 0;
            while (written < batch.size()) {
                // write may take just part of the data, so each round goes on from where the last
                // one ended.
                auto count = ::write(descriptor, batch.data() + written, batch.size() - written);
                if (count <= 0)
                    break;
                written += static_cast<std::size_t>(count);
            }
            ::close(descriptor);
        }

        lock.lock();
        m_writing = false;
        m_changed.notify_all();
    }
}

void Analytics::flush()
{
    auto& analytics = shared();
    std::unique_lock lock(analytics.m_mutex);
    // Without a writer there is nothing to wait for, whether logging is disabled or not yet
    // started.
    if (!analytics.m_enabled)
        return;
    analytics.m_changed.wait(lock, [&] { return analytics.m_pending.empty() && !analytics.m_writing; });
}

std::vector<AnalyticsEvent> Analytics::loggedEvents()
{
    flush();
    std::vector<AnalyticsEvent> events;
    // The file moved aside holds the older events, so it is read first. A file that does not exist
    // yields no lines.
    for (const auto& file : { rotatedFile(), eventsFile() }) {
        std::ifstream stream(file);
        std::string text;
        while (std::getline(stream, text)) {
            // false turns exceptions off: a damaged line parses to a value that is not an object
            // and is skipped, and reading goes on.
            auto line = JSON::parse(text, nullptr, false);
            if (!line.is_object() || !line.contains("name") || !line["name"].is_string())
                continue;
            AnalyticsEvent event { line["name"].get<std::string>(), {}, line.value("timestamp", 0.0) };
            if (auto parameters = line.find("parameters");
                parameters != line.end() && parameters->is_object()) {
                for (const auto& [key, value] : parameters->items()) {
                    if (auto decoded = decodedValue(value))
                        event.parameters[key] = std::move(*decoded);
                }
            }
            events.push_back(std::move(event));
        }
    }
    return events;
}

} // namespace Cloud
