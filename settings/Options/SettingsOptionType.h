#pragma once

// The kind of a settings row: it picks the cell that shows the row (its raw value is the cell's
// reuse identifier) and whether a tap runs the row's action.
#include <optional>
#include <string>
#include <string_view>

namespace Kasels {

enum class SettingsOptionType {
    navigation,
    toggleSwitch,
    labledButton,
    centerButtonRow,
    smallText,
    toggle,
    main,
    switchLabel,
    smallLabel,
};

// The case name.
const std::string& rawValue(SettingsOptionType);
// The kind whose raw value is exactly the text (letter case counts); none for any other text.
std::optional<SettingsOptionType> settingsOptionType(std::string_view rawValue);

} // namespace Kasels
