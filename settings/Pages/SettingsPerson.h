#pragma once

// One person of the About page. Rows tell persons apart by identity, not by value.
#include "platform/uikit/UIImage.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kasels {

class SettingsPerson {
public:
    static std::shared_ptr<SettingsPerson> create(std::optional<std::string> name, std::optional<std::string> title,
        std::shared_ptr<UIKit::UIImage> avatar, std::optional<std::string> twitter,
        std::optional<std::string> instagram)
    {
        return std::make_shared<SettingsPerson>(SettingsPerson { std::move(name), std::move(title), std::move(avatar),
            std::move(twitter), std::move(instagram) });
    }

    std::optional<std::string> name;
    // Already localized.
    std::optional<std::string> title;
    std::shared_ptr<UIKit::UIImage> avatar;
    std::optional<std::string> twitter;
    std::optional<std::string> instagram;
};

using SettingsPersons = std::vector<std::shared_ptr<SettingsPerson>>;

// The three persons of the About page, made once from the configuration and then shared; titled
// "engineering_power", "coloring_pixels" and "engineering_wizard" in list order.
const SettingsPersons& aboutPersons();

} // namespace Kasels
