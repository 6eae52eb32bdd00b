/*
 * Keeps settings as one JSON object in memory, read from its file at construction and written back
 * whole after each change. The typed getters convert what is stored and fall back to false, 0 or
 * empty text; the setters all go through store. One mutex guards the values and stays held during
 * the write, so files are written in the order of the changes.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Sandbox.h"

namespace Foundation {

UserDefaults& UserDefaults::standard()
{
    // Built on the first call, which is when the file is read; later calls return the same object.
    static UserDefaults defaults(Sandbox::preferences() / (Bundle::main()->bundleIdentifier() + ".json"));
    return defaults;
}

UserDefaults::UserDefaults(std::filesystem::path file)
    : m_file(std::move(file))
{
    auto contents = FileManager::defaultManager().contents(m_file);
    if (!contents)
        return;
    // With exceptions turned off, malformed text yields a discarded value, which is not an object.
    // A valid array or number at the top level is refused the same way, and the values stay an
    // empty object.
    auto parsed = JSON::parse(contents->begin(), contents->end(), nullptr, false);
    if (parsed.is_object())
        m_values = std::move(parsed);
    else
        print("UserDefaults: ignoring unreadable preferences file " + m_file.string());
}

bool UserDefaults::boolForKey(const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    if (it == m_values.end())
        return false;
    if (it->is_boolean())
        return it->get<bool>();
    if (it->is_number())
        return it->get<double>() != 0;
    if (it->is_string()) {
        auto text = it->get<std::string>();
        // Exact matches, so "yes" or "True" reads as false.
        return text == "YES" || text == "true" || text == "1";
    }
    return false;
}

long long UserDefaults::integerForKey(const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    if (it == m_values.end())
        return 0;
    if (it->is_boolean())
        return it->get<bool>() ? 1 : 0;
    // Goes through double, so a fraction is cut towards zero: 2.9 reads as 2 and -2.9 as -2.
    if (it->is_number())
        return static_cast<long long>(it->get<double>());
    return 0;
}

double UserDefaults::doubleForKey(const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    // Text is not parsed: a stored string "1.5" reads as 0 here.
    if (it == m_values.end() || !(it->is_number() || it->is_boolean()))
        return 0;
    return it->is_boolean() ? (it->get<bool>() ? 1.0 : 0.0) : it->get<double>();
}

std::string UserDefaults::stringForKey(const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    if (it == m_values.end() || !it->is_string())
        return {};
    return it->get<std::string>();
}

bool UserDefaults::hasValueForKey(const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    return m_values.contains(key);
}

void UserDefaults::setBool(const std::string& key, bool value)
{
    store(key, value);
}
void UserDefaults::setInteger(const std::string& key, long long value)
{
    store(key, value);
}
void UserDefaults::setDouble(const std::string& key, double value)
{
    store(key, value);
}
void UserDefaults::setString(const std::string& key, const std::string& value)
{
    store(key, value);
}

void UserDefaults::removeObject(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    if (m_values.erase(key))
        save();
}

void UserDefaults::store(const std::string& key, JSON value)
{
    std::lock_guard lock(m_mutex);
    // Writing is a synced file replacement on the caller's thread, often the main one at start-up,
    // where most values set are the ones already kept.
    auto known = m_values.find(key);
    if (known != m_values.end() && *known == value)
        return;
    m_values[key] = std::move(value);
    save();
}

// Takes no lock itself: the caller must already hold m_mutex, which is not recursive. A failed
// write is only printed, and the new values stay in memory.
void UserDefaults::save() const
{
    if (auto error = FileManager::defaultManager().writeAtomically(m_file, m_values.dump(2)))
        print("UserDefaults: could not save preferences: " + error->localizedDescription);
}

} // namespace Foundation
