#pragma once

// The server's answer to one request, without its body: status code and header fields.
#include "platform/foundation/URL.h"

#include <map>
#include <optional>
#include <string>

namespace Cloud {

struct HTTPURLResponse {
    // Field names are kept as the server sent them; the lookup ignores case.
    std::optional<std::string> valueForHTTPHeaderField(const std::string& field) const;

    std::optional<Foundation::URL> url; // the final URL, after redirects
    int statusCode { 0 };
    std::map<std::string, std::string> allHeaderFields;
};

} // namespace Cloud
