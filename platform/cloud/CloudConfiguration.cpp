/*
 * Builds the settings by applying JSON files and then environment variables to one object, in
 * rising order of precedence. A table of services drives both passes, so the two services follow
 * the same rules. A value that is absent or of the wrong type leaves the earlier layer's value
 * alone, while an endpoint that is present replaces or clears it. Tokens live inside the endpoint,
 * so a service without an accepted endpoint cannot hold one.
 */
#include "platform/cloud/CloudConfiguration.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/FileManager.h"

#include <cstdlib>

namespace Cloud {

namespace fs = std::filesystem;
using Foundation::JSON;

namespace {

struct Service {
    const char* key; // in the configuration files
    const char* name; // in console lines
    const char* endpointVariable;
    const char* tokenVariable;
    // A pointer to member, so that a loop over the table can reach the matching field of whichever
    // configuration it works on.
    std::optional<ServiceEndpoint> CloudConfiguration::*member;
};

const Service s_services[] = {
    { "documentStore", "document store", "KASELS_DOCUMENT_STORE_ENDPOINT", "KASELS_DOCUMENT_STORE_TOKEN",
        &CloudConfiguration::documentStore },
    { "crashReports", "crash report", "KASELS_CRASH_REPORT_ENDPOINT", "KASELS_CRASH_REPORT_TOKEN",
        &CloudConfiguration::crashReports },
};

// Tells an unset variable (nullopt) from one set to an empty string; applyEnvironment() needs the
// difference, since an empty endpoint switches a service off and an unset one changes nothing.
std::optional<std::string> environment(const char* name)
{
    if (const char* value = std::getenv(name))
        return std::string(value);
    return std::nullopt;
}

// The endpoint's text is never printed: a webhook-style address may carry a secret in its path.
std::optional<Foundation::URL> acceptedEndpoint(const std::string& text, const char* serviceName)
{
    auto url = Foundation::URL::fromString(text);
    if (!url || url->host().empty() || (url->scheme() != "https" && url->scheme() != "http")) {
        Foundation::print(std::string("CloudServices: the ") + serviceName
            + " endpoint is not a valid http(s) URL; the service stays off");
        return std::nullopt;
    }
    if (url->scheme() == "http" && !isLoopbackHost(url->host())) {
        Foundation::print(std::string("CloudServices: the ") + serviceName
            + " endpoint must use https; the service stays off");
        return std::nullopt;
    }
    return url;
}

std::optional<JSON> readJSON(const fs::path& file, bool mustExist)
{
    auto contents = Foundation::FileManager::defaultManager().contents(file);
    if (!contents) {
        if (mustExist)
            Foundation::print("CloudServices: the service configuration file is missing: " + file.string());
        return std::nullopt;
    }
    // The last argument turns exceptions off: malformed text gives a discarded value, which is not
    // an object and so fails the check below.
    auto parsed = JSON::parse(contents->begin(), contents->end(), nullptr, false);
    if (!parsed.is_object()) {
        Foundation::print("CloudServices: the configuration file is not a JSON object: " + file.string());
        return std::nullopt;
    }
    return parsed;
}

} // namespace

bool isLoopbackHost(const std::string& host)
{
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]" || host == "::1";
}

CloudConfiguration CloudConfiguration::load(const fs::path& bundleFile)
{
    CloudConfiguration configuration;
    if (auto bundled = readJSON(bundleFile, true))
        configuration.apply(*bundled, false, "the bundle's configuration");
    if (auto user = readJSON(userFile(), false))
        configuration.apply(*user, true, "the user's configuration");
    configuration.applyEnvironment();
    return configuration;
}

fs::path CloudConfiguration::userFile()
{
    if (auto explicitFile = environment("KASELS_CLOUD_CONFIG"); explicitFile && !explicitFile->empty())
        return *explicitFile;
    // An empty XDG_CONFIG_HOME counts as unset. Without HOME as well, the path becomes
    // /.config/kasels/CloudServices.json.
    auto configHome = environment("XDG_CONFIG_HOME").value_or("");
    if (configHome.empty())
        configHome = environment("HOME").value_or("") + "/.config";
    return fs::path(configHome) / "kasels" / "CloudServices.json";
}

void CloudConfiguration::apply(const JSON& values, bool secretsAllowed, const std::string& source)
{
    if (auto project = values.find("projectIdentifier"); project != values.end() && project->is_string())
        projectIdentifier = project->get<std::string>();
    if (auto analytics = values.find("analytics"); analytics != values.end() && analytics->is_object()) {
        if (auto enabled = analytics->find("enabled"); enabled != analytics->end() && enabled->is_boolean())
            analyticsEnabled = enabled->get<bool>();
    }
    for (const auto& service : s_services) {
        auto settings = values.find(service.key);
        if (settings == values.end() || !settings->is_object())
            continue;
        auto& endpoint = this->*service.member;
        if (auto text = settings->find("endpoint"); text != settings->end() && text->is_string()) {
            // The old endpoint goes before the new text is judged, so a rejected or empty one
            // leaves the service off instead of falling back to the earlier layer. Its token goes
            // with it and is not carried over to a different address.
            endpoint.reset();
            if (!text->get<std::string>().empty()) {
                if (auto url = acceptedEndpoint(text->get<std::string>(), service.name))
                    endpoint = ServiceEndpoint { *url, std::nullopt };
            }
        }
        auto token = settings->find("accessToken");
        if (token == settings->end() || !token->is_string())
            continue;
        if (!secretsAllowed) {
            Foundation::print(std::string("CloudServices: an access token in ") + source
                + " is ignored; give it in the user's configuration file or the environment");
            continue;
        }
        // A layer may give a token alone: it is then added to the endpoint from an earlier layer.
        // An empty token changes nothing.
        if (endpoint && !token->get<std::string>().empty())
            endpoint->accessToken = token->get<std::string>();
    }
}

void CloudConfiguration::applyEnvironment()
{
    for (const auto& service : s_services) {
        auto& endpoint = this->*service.member;
        if (auto text = environment(service.endpointVariable)) {
            endpoint.reset();
            if (!text->empty()) {
                if (auto url = acceptedEndpoint(*text, service.name))
                    endpoint = ServiceEndpoint { *url, std::nullopt };
            }
        }
        // Runs after the endpoint step, so the token joins the final endpoint. If the user's file
        // set both address and token and the environment sets only a new address, the service ends
        // up without a token.
        if (auto token = environment(service.tokenVariable); token && !token->empty() && endpoint)
            endpoint->accessToken = *token;
    }
}

} // namespace Cloud
