#pragma once

// The standard user-defaults domain: small values kept in one JSON file of the sandbox. Nothing is
// registered, so a key never set reads false, 0 or the empty text.
#include "platform/foundation/JSON.h"

#include <filesystem>
#include <mutex>
#include <string>

namespace Foundation {

class UserDefaults {
public:
    static UserDefaults& standard();
    // A domain stored in its own file; the standard domain uses the bundle identifier.
    explicit UserDefaults(std::filesystem::path file);

    bool boolForKey(const std::string&) const;
    long long integerForKey(const std::string&) const;
    double doubleForKey(const std::string&) const;
    std::string stringForKey(const std::string&) const;
    bool hasValueForKey(const std::string&) const;

    void setBool(const std::string& key, bool);
    void setInteger(const std::string& key, long long);
    void setDouble(const std::string& key, double);
    void setString(const std::string& key, const std::string&);
    void removeObject(const std::string& key);

private:
    void store(const std::string& key, JSON value);
    void save() const;

    std::filesystem::path m_file;
    mutable std::mutex m_mutex;
    JSON m_values = JSON::object();
};

} // namespace Foundation
