#pragma once

// The About page: the application's logo, version and credit line above a list of the people who
// made it, each with links to their Twitter and Instagram profiles.
#include "platform/declarative/View.h"
#include "settings/Pages/SettingsPerson.h"

namespace Kasels {

struct AboutView {
    SettingsPersons persons;

    Declarative::View body() const;
};

struct PersonView {
    std::shared_ptr<SettingsPerson> person;

    Declarative::View body() const;
};

// The gradient behind the profile buttons, from purple on the left to blue on the right.
struct KaselGradientBackground {
    Declarative::View body() const;
};

enum class SocialService {
    twitter,
    instagram,
};

// Opens the person's profile on the service outside the application: the configured prefix of the
// service followed by the person's handle; nothing when that is not a URL.
void openSocialProfile(const SettingsPerson&, SocialService);

} // namespace Kasels
