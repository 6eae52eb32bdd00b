/*
 * Defines one function per text from the list in the header, each of which passes its own name, as
 * the key, to one cached lookup.
 */
#include "core/Strings/LocalizedText.h"

#include "platform/foundation/Bundle.h"

#include <map>
#include <mutex>

namespace Kasels {

const std::string& localizedText(std::string_view key)
{
    // Held while resolving, so concurrent first readers of one key wait for the single lookup.
    static std::mutex mutex;
    // Map entries stay where they are when others are added, so the returned references remain
    // valid. std::less<> lets `find` take the string_view without building a string.
    static std::map<std::string, std::string, std::less<>> resolved;
    std::lock_guard lock(mutex);
    auto it = resolved.find(key);
    if (it == resolved.end()) {
        std::string name(key);
        it = resolved.emplace(name, Foundation::Bundle::main()->localizedString(name, "", "")).first;
    }
    return it->second;
}

namespace {

// Drops one trailing underscore: `delete_` gives "delete", `cancel` stays as it is.
constexpr std::string_view keyOf(std::string_view name)
{
    return name.ends_with('_') ? name.substr(0, name.size() - 1) : name;
}

} // namespace

namespace LocalizedText {
#define KASELS_DEFINE_TEXT(name)                                                                             \
    const std::string& name()                                                                                \
    {                                                                                                        \
        return localizedText(keyOf(#name));                                                                  \
    }
KASELS_LOCALIZED_TEXTS(KASELS_DEFINE_TEXT)
#undef KASELS_DEFINE_TEXT
} // namespace LocalizedText

} // namespace Kasels
