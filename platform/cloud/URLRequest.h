#pragma once

// One HTTP request: where it goes, how, with which header fields and body, and how long the session
// may wait for the server before giving up.
#include "platform/foundation/Data.h"
#include "platform/foundation/URL.h"

#include <map>
#include <optional>
#include <string>

namespace Cloud {

struct URLRequest {
    explicit URLRequest(Foundation::URL url, double timeoutInterval = 60)
        : url(std::move(url))
        , timeoutInterval(timeoutInterval)
    { }

    // Sets a header field, replacing an earlier value of the same (case-insensitive) name.
    void setValue(const std::string& value, const std::string& field);
    // Adds to a header field, joining with ",", as HTTP allows for repeated fields.
    void addValue(const std::string& value, const std::string& field);
    std::optional<std::string> valueForHTTPHeaderField(const std::string& field) const;

    Foundation::URL url;
    std::string httpMethod { "GET" };
    std::map<std::string, std::string> allHTTPHeaderFields;
    std::optional<Foundation::Data> httpBody;
    // Seconds the request may wait for the server (connecting, or between two pieces of the answer).
    double timeoutInterval { 60 };
};

} // namespace Cloud
