/*
 * Locates resource folders and reads their Info values, string tables and files. A Bundle parses
 * Info.json once, in its constructor; localization folders are listed afresh on each call, while
 * string tables are parsed on first use and kept in m_tables. Lookups of strings and localized
 * files start from preferredLocalizations(), which matches the user's languages against the .lproj
 * folders present.
 */
#include "platform/foundation/Bundle.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PreferredLanguages.h"

#include <algorithm>
#include <cstdlib>

namespace Foundation {

namespace fs = std::filesystem;

namespace {

fs::path locateResources()
{
    // A variable that is set but empty counts as unset. A path given here is returned unchecked;
    // main() prints a message if it is no folder.
    if (const char* explicitPath = std::getenv("KASELS_RESOURCES"); explicitPath && *explicitPath)
        return explicitPath;
    std::error_code error;
    auto directory = fs::read_symlink("/proc/self/exe", error).parent_path();
    // Tries the executable's folder and up to three parents: for /a/b/c/d/app these are /a/b/c/d,
    // /a/b/c, /a/b and /a. Asking for Info.json passes over unrelated folders called resources. If
    // the link could not be read, the directory is empty and the loop is skipped.
    for (int level = 0; level < 4 && !directory.empty(); ++level) {
        if (fs::exists(directory / "resources" / "Info.json", error))
            return directory / "resources";
        directory = directory.parent_path();
    }
    return fs::current_path(error) / "resources";
}

std::string languageOf(const std::string& tag)
{
    // "pt-BR" gives "pt"; a tag without a separator comes back whole, since npos takes the full
    // length.
    return tag.substr(0, tag.find_first_of("-_"));
}

} // namespace

std::shared_ptr<Bundle> Bundle::main()
{
    // The static is initialised once, even with several threads calling, so a later change of the
    // environment variable has no effect.
    static auto bundle = [] {
        auto path = locateResources();
        if (!fs::is_directory(path))
            print("Bundle: resources folder not found at " + path.string());
        return std::make_shared<Bundle>(path);
    }();
    return bundle;
}

std::shared_ptr<Bundle> Bundle::atPath(const fs::path& path)
{
    std::error_code error;
    if (!fs::is_directory(path, error))
        return nullptr;
    return std::make_shared<Bundle>(path);
}

Bundle::Bundle(fs::path path)
    : m_path(std::move(path))
{
    if (auto contents = FileManager::defaultManager().contents(m_path / "Info.json")) {
        // With exceptions turned off, malformed text yields a value that is not an object, so
        // m_info stays the empty object and lookups in it still work.
        auto parsed = JSON::parse(contents->begin(), contents->end(), nullptr, false);
        if (parsed.is_object())
            m_info = std::move(parsed);
        else
            print("Bundle: Info.json of " + m_path.string() + " is not a JSON object");
    }
}

std::optional<std::string> Bundle::infoString(const std::string& key) const
{
    auto it = m_info.find(key);
    if (it == m_info.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

std::string Bundle::bundleIdentifier() const
{
    return infoString("CFBundleIdentifier").value_or("");
}

std::string Bundle::developmentLocalization() const
{
    return infoString("CFBundleDevelopmentRegion").value_or("en");
}

std::vector<std::string> Bundle::localizations() const
{
    std::vector<std::string> found;
    for (auto& entry : FileManager::defaultManager().contentsOfDirectory(m_path)) {
        if (entry.extension() == ".lproj")
            found.push_back(entry.stem().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> Bundle::preferredLocalizations() const
{
    auto available = localizations();
    std::vector<std::string> preferred;
    auto add = [&](const std::string& name) {
        if (std::find(preferred.begin(), preferred.end(), name) == preferred.end())
            preferred.push_back(name);
    };
    for (auto& tag : PreferredLanguages::list()) {
        auto underscored = tag;
        std::replace(underscored.begin(), underscored.end(), '-', '_');
        // The most specific name comes first: "pt-BR" tries "pt-BR", "pt_BR", then "pt". The break
        // lets each tag add one localization at most, and add() drops repeats, as when "en-GB" and
        // "en-US" both end at "en".
        for (auto& candidate : { tag, underscored, languageOf(tag) }) {
            if (std::find(available.begin(), available.end(), candidate) != available.end()) {
                add(candidate);
                break;
            }
        }
    }
    if (preferred.empty())
        add(developmentLocalization());
    return preferred;
}

const StringsTable* Bundle::table(const std::string& localization, const std::string& name) const
{
    std::lock_guard lock(m_tablesMutex);
    auto key = std::make_pair(localization, name);
    auto it = m_tables.find(key);
    if (it == m_tables.end()) {
        std::unique_ptr<StringsTable> parsed;
        if (auto contents = FileManager::defaultManager().contents(
                m_path / (localization + ".lproj") / (name + ".strings")))
            parsed = std::make_unique<StringsTable>(StringsTable::parse(*contents));
        // A table that could not be read is stored as null, so its file is not tried again.
        // Nothing here removes or replaces an entry, which is why the returned pointer outlives
        // the lock.
        it = m_tables.emplace(key, std::move(parsed)).first;
    }
    return it->second.get();
}

std::string Bundle::localizedString(
    const std::string& key, const std::string& value, const std::string& tableName) const
{
    auto name = tableName.empty() ? std::string("Localizable") : tableName;
    auto search = preferredLocalizations();
    search.push_back(developmentLocalization());
    // Only the best match and the development localization are searched. With "fr" and "de"
    // preferred and "en" for development, a key missing from "fr" is next sought in "en", not in
    // "de".
    for (auto& localization : { search.front(), search.back() }) {
        if (auto* strings = table(localization, name)) {
            if (auto found = strings->value(key))
                return *found;
        }
    }
    return value.empty() ? key : value;
}

std::optional<fs::path> Bundle::pathForResource(const std::string& name, const std::string& type) const
{
    auto file = type.empty() ? name : name + "." + type;
    std::error_code error;
    // A file at the bundle's root wins over localized copies. Unlike strings, files are then
    // sought in each preferred localization in turn.
    if (fs::exists(m_path / file, error))
        return m_path / file;
    for (auto& localization : preferredLocalizations()) {
        auto localized = m_path / (localization + ".lproj") / file;
        if (fs::exists(localized, error))
            return localized;
    }
    return std::nullopt;
}

} // namespace Foundation
