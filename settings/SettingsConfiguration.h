#pragma once

// The addresses the settings area leads to, all configuration: the maker's web site and social pages,
// the profile prefixes and people of the About page, the feedback recipient and the store's
// write-review page come from the bundle's Info values; the feedback webhook, whose path holds a
// secret token, only from the environment (KASELS_FEEDBACK_WEBHOOK_URL) or the user's cloud
// configuration file ("feedbackWebhook": { "endpoint": ... }), and is never printed.
#include "platform/foundation/URL.h"

#include <optional>
#include <string>
#include <vector>

namespace Kasels {

struct ConfiguredPerson {
    std::string name;
    std::string handle;
    std::string avatar; // an image asset's name
};

class SettingsConfiguration {
public:
    SettingsConfiguration() = delete;

    // "https://host" without a trailing slash; empty when not configured.
    static std::string webSiteHost();
    static std::string instagramPage();
    static std::string twitterPage();
    static std::string facebookPage();
    static std::string twitterProfilePrefix();
    static std::string instagramProfilePrefix();
    static std::vector<ConfiguredPerson> aboutPersons();
    static std::string feedbackAddress();
    static std::string writeReviewAddress();

    // The webhook to post feedback to: https, or http to the loopback host (a local server). None,
    // with one console line that does not show the address, when it is absent or not such an address.
    static std::optional<Foundation::URL> feedbackWebhook();
};

} // namespace Kasels
