#pragma once

// One row of a settings table, made fully formed by the builder of its list and not changed after.
#include "settings/Options/SettingsOptionType.h"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace UIKit {
class UIViewController;
}

namespace Kasels {

class SettingsOption {
public:
    // The row's action, given the screen on which the row was tapped and a completion no action uses.
    using Callback = std::function<void(UIKit::UIViewController&, std::function<void()> completion)>;

    static std::shared_ptr<SettingsOption> create(std::optional<std::string> label, std::optional<std::string> other,
        std::optional<std::string> buttonText, SettingsOptionType type, std::any object = {},
        Callback callback = {})
    {
        return std::make_shared<SettingsOption>(SettingsOption { std::move(label), std::move(other),
            std::move(buttonText), type, std::move(object), std::move(callback) });
    }

    std::optional<std::string> label;
    // Shown at the right of a navigation row.
    std::optional<std::string> other;
    // No cell reads it.
    std::optional<std::string> buttonText;
    SettingsOptionType type { SettingsOptionType::navigation };
    // The small-text cell shows it when it is a std::string.
    std::any object;
    Callback callback;
};

} // namespace Kasels
