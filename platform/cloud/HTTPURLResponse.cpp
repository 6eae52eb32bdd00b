/*
 * Finds a response header by name without regard to case; the first match in map order wins.
 */
#include "platform/cloud/HTTPURLResponse.h"

#include <strings.h>

namespace Cloud {

std::optional<std::string> HTTPURLResponse::valueForHTTPHeaderField(const std::string& field) const
{
    for (const auto& [name, value] : allHeaderFields) {
        if (::strcasecmp(name.c_str(), field.c_str()) == 0)
            return value;
    }
    return std::nullopt;
}

} // namespace Cloud
