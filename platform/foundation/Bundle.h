#pragma once

// A folder of resources: Info values (Info.json), localized string tables (<lang>.lproj/<Table>.strings)
// and files. The main bundle is the application's resources folder.
#include "platform/foundation/JSON.h"
#include "platform/foundation/StringsTable.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Foundation {

class Bundle {
public:
    // KASELS_RESOURCES, else the `resources` folder beside the executable or one of its parents.
    static std::shared_ptr<Bundle> main();
    // nullptr when the path is not a folder.
    static std::shared_ptr<Bundle> atPath(const std::filesystem::path&);

    const std::filesystem::path& bundlePath() const { return m_path; }
    const JSON& infoDictionary() const { return m_info; }
    std::optional<std::string> infoString(const std::string& key) const;
    std::string bundleIdentifier() const;

    // Looks the key up in the table of the best localization for the user's preferred languages, then
    // in the development localization; a missing key gives `value`, or the key when `value` is empty.
    std::string localizedString(
        const std::string& key, const std::string& value = "", const std::string& table = "") const;

    std::vector<std::string> localizations() const;
    // The bundle's localizations the user prefers, best first; the development localization when none.
    std::vector<std::string> preferredLocalizations() const;
    std::string developmentLocalization() const;

    std::optional<std::filesystem::path> pathForResource(
        const std::string& name, const std::string& type) const;

    explicit Bundle(std::filesystem::path);

private:
    const StringsTable* table(const std::string& localization, const std::string& name) const;

    std::filesystem::path m_path;
    JSON m_info = JSON::object();
    mutable std::mutex m_tablesMutex;
    mutable std::map<std::pair<std::string, std::string>, std::unique_ptr<StringsTable>> m_tables;
};

} // namespace Foundation
