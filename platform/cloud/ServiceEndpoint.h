#pragma once

// Where a cloud service lives, and the token that opens it when it needs one. The token is a secret:
// it only ever travels in a request's Authorization field and is never printed.
#include "platform/foundation/URL.h"

#include <optional>
#include <string>

namespace Cloud {

struct ServiceEndpoint {
    Foundation::URL url;
    std::optional<std::string> accessToken;
};

} // namespace Cloud
