/*
 * Converts between the kinds of settings row and their texts through one table indexed by the
 * enum's value.
 */
#include "settings/Options/SettingsOptionType.h"

#include <array>

namespace Kasels {

namespace {

const std::array<std::string, 9>& rawValues()
{
    // The order must follow the enum exactly: centerButtonRow has value 3 and so reads the fourth
    // text. A new kind needs an entry at the same position.
    static const std::array<std::string, 9> values { "navigation", "toggleSwitch", "labledButton",
        "centerButtonRow", "smallText", "toggle", "main", "switchLabel", "smallLabel" };
    return values;
}

} // namespace

const std::string& rawValue(SettingsOptionType type)
{
    return rawValues()[static_cast<std::size_t>(type)];
}

std::optional<SettingsOptionType> settingsOptionType(std::string_view text)
{
    for (std::size_t index = 0; index < rawValues().size(); ++index) {
        if (rawValues()[index] == text)
            return static_cast<SettingsOptionType>(index);
    }
    return std::nullopt;
}

} // namespace Kasels
