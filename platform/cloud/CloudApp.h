#pragma once

// The cloud services bootstrap: one call at launch reads the service configuration (CloudServices.json
// in the main bundle, then the user's file and the environment; see CloudConfiguration.h) and starts
// the analytics logger, the crash reporter and the document-store client. Later calls change nothing.
#include "platform/cloud/CloudConfiguration.h"

#include <optional>

namespace Cloud {

class CloudApp {
public:
    static void configure();
    static bool isConfigured();
    // The configuration the first call read.
    static std::optional<CloudConfiguration> configuration();
};

} // namespace Cloud
