#pragma once

#include "settings/Options/SettingsOption.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kasels {

// One table section: an optional title (no header without one) and its rows in display order.
class SettingsOptionGroup {
public:
    static std::shared_ptr<SettingsOptionGroup> create(
        std::optional<std::string> label, std::vector<std::shared_ptr<SettingsOption>> options)
    {
        return std::make_shared<SettingsOptionGroup>(SettingsOptionGroup { std::move(label), std::move(options) });
    }

    std::optional<std::string> label;
    std::vector<std::shared_ptr<SettingsOption>> options;
};

using SettingsOptionGroups = std::vector<std::shared_ptr<SettingsOptionGroup>>;

} // namespace Kasels
