/*
 * Pairs the configured people with three fixed, localized titles by position, once, on the first
 * call.
 */
#include "settings/Pages/SettingsPerson.h"

#include "core/Strings/LocalizedText.h"
#include "settings/SettingsConfiguration.h"

namespace Kasels {

const SettingsPersons& aboutPersons()
{
    static const SettingsPersons persons = [] {
        const std::string* titles[] = { &LocalizedText::engineering_power(), &LocalizedText::coloring_pixels(),
            &LocalizedText::engineering_wizard() };
        auto configured = SettingsConfiguration::aboutPersons();
        // The loop reads three entries, so the list is brought to that length: with one configured
        // person the other two come out blank and without an avatar, and a fourth is dropped.
        configured.resize(3);
        SettingsPersons list;
        for (std::size_t index = 0; index < 3; ++index) {
            auto& person = configured[index];
            list.push_back(SettingsPerson::create(person.name, *titles[index],
                person.avatar.empty() ? nullptr : UIKit::UIImage::named(person.avatar), person.handle, person.handle));
        }
        return list;
    }();
    return persons;
}

} // namespace Kasels
