/*
 * Reads the settings area's addresses and people from the bundle's Info values, and the feedback
 * webhook from the environment or a user file. Nothing is cached here, so each call looks its
 * value up again. Absent Info values come back as empty strings or an empty list, while an absent
 * or unacceptable webhook comes back as no value.
 */
#include "settings/SettingsConfiguration.h"

#include "platform/cloud/CloudConfiguration.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/FileManager.h"

#include <cstdlib>

namespace Kasels {

namespace {

// A missing key and an empty value look the same to callers.
std::string info(const std::string& key)
{
    return Foundation::Bundle::main()->infoString(key).value_or("");
}

bool isLoopback(const std::string& host)
{
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]" || host == "::1";
}

std::optional<std::string> webhookText()
{
    // The environment wins over the file; a variable that is set but empty counts as unset.
    if (const char* value = std::getenv("KASELS_FEEDBACK_WEBHOOK_URL"); value && *value)
        return std::string(value);
    auto contents = Foundation::FileManager::defaultManager().contents(Cloud::CloudConfiguration::userFile());
    if (!contents)
        return std::nullopt;
    // Parsing without exceptions: malformed text gives a discarded value, which fails the object
    // test below and ends as no webhook.
    auto values = Foundation::JSON::parse(contents->begin(), contents->end(), nullptr, false);
    if (!values.is_object())
        return std::nullopt;
    auto webhook = values.find("feedbackWebhook");
    if (webhook == values.end() || !webhook->is_object())
        return std::nullopt;
    auto endpoint = webhook->find("endpoint");
    if (endpoint == webhook->end() || !endpoint->is_string() || endpoint->get<std::string>().empty())
        return std::nullopt;
    return endpoint->get<std::string>();
}

} // namespace

std::string SettingsConfiguration::webSiteHost()
{
    auto host = info("KaselsWebSiteHost");
    while (!host.empty() && host.back() == '/')
        host.pop_back();
    return host;
}

std::string SettingsConfiguration::instagramPage()
{
    return info("KaselsInstagramPage");
}

std::string SettingsConfiguration::twitterPage()
{
    return info("KaselsTwitterPage");
}

std::string SettingsConfiguration::facebookPage()
{
    return info("KaselsFacebookPage");
}

std::string SettingsConfiguration::twitterProfilePrefix()
{
    return info("KaselsTwitterProfilePrefix");
}

std::string SettingsConfiguration::instagramProfilePrefix()
{
    return info("KaselsInstagramProfilePrefix");
}

std::vector<ConfiguredPerson> SettingsConfiguration::aboutPersons()
{
    std::vector<ConfiguredPerson> persons;
    auto& dictionary = Foundation::Bundle::main()->infoDictionary();
    auto list = dictionary.find("KaselsAboutPersons");
    if (list == dictionary.end() || !list->is_array())
        return persons;
    for (auto& entry : *list) {
        if (!entry.is_object())
            continue;
        // Entries that are not objects were skipped above, so later persons move up. A missing key
        // gives an empty string; a key that is present must hold a string.
        persons.push_back({ entry.value("name", ""), entry.value("handle", ""), entry.value("avatar", "") });
    }
    return persons;
}

std::string SettingsConfiguration::feedbackAddress()
{
    return info("KaselsFeedbackAddress");
}

std::string SettingsConfiguration::writeReviewAddress()
{
    return info("KaselsWriteReviewAddress");
}

std::optional<Foundation::URL> SettingsConfiguration::feedbackWebhook()
{
    auto text = webhookText();
    if (!text) {
        Foundation::print("Feedback: no webhook is configured (KASELS_FEEDBACK_WEBHOOK_URL); nothing was sent");
        return std::nullopt;
    }
    auto url = Foundation::URL::fromString(*text);
    // A URL passes by one of two routes: https with any non-empty host, or plain http when the
    // host is loopback. Text that does not parse fails both.
    bool secure = url && url->scheme() == "https" && !url->host().empty();
    bool local = url && url->scheme() == "http" && isLoopback(url->host());
    if (!secure && !local) {
        Foundation::print("Feedback: the configured webhook is not a valid https address; nothing was sent");
        return std::nullopt;
    }
    return url;
}

} // namespace Kasels
