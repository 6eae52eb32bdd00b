#pragma once

// The cloud services' settings. Three layers, each overriding the one before:
//   1. the bundle's service configuration file (CloudServices.json: non-secret values only),
//   2. the user's configuration file, outside the repository: $KASELS_CLOUD_CONFIG, else
//      $XDG_CONFIG_HOME/kasels/CloudServices.json, else ~/.config/kasels/CloudServices.json,
//   3. the environment: KASELS_DOCUMENT_STORE_ENDPOINT, KASELS_DOCUMENT_STORE_TOKEN,
//      KASELS_CRASH_REPORT_ENDPOINT, KASELS_CRASH_REPORT_TOKEN (an empty endpoint switches the
//      service off).
// Endpoints must be https; plain http is only accepted for the loopback host (a local server).
#include "platform/cloud/ServiceEndpoint.h"
#include "platform/foundation/JSON.h"

#include <filesystem>
#include <optional>
#include <string>

namespace Cloud {

// The hosts a plain-http endpoint may name: this machine's loopback.
bool isLoopbackHost(const std::string& host);

class CloudConfiguration {
public:
    // Reads all three layers; every problem is one console line that names no secret, and the
    // setting concerned stays off.
    static CloudConfiguration load(const std::filesystem::path& bundleFile);
    static std::filesystem::path userFile();

    std::string projectIdentifier;
    bool analyticsEnabled { true };
    std::optional<ServiceEndpoint> documentStore;
    std::optional<ServiceEndpoint> crashReports;

private:
    void apply(const Foundation::JSON&, bool secretsAllowed, const std::string& source);
    void applyEnvironment();
};

} // namespace Cloud
