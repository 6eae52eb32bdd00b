/*
 * Keeps a request's header fields so that names differing only in case mean the same field; every
 * access goes through one search that ignores case.
 */
#include "platform/cloud/URLRequest.h"

#include <strings.h>

namespace Cloud {

namespace {

auto findField(auto& fields, const std::string& field)
{
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (::strcasecmp(it->first.c_str(), field.c_str()) == 0)
            return it;
    }
    return fields.end();
}

} // namespace

void URLRequest::setValue(const std::string& value, const std::string& field)
{
    // The old entry is erased because its key may be spelled differently: "accept" set after
    // "Accept" would otherwise leave both in the map.
    if (auto it = findField(allHTTPHeaderFields, field); it != allHTTPHeaderFields.end())
        allHTTPHeaderFields.erase(it);
    allHTTPHeaderFields[field] = value;
}

void URLRequest::addValue(const std::string& value, const std::string& field)
{
    // An existing field keeps its first spelling.
    if (auto it = findField(allHTTPHeaderFields, field); it != allHTTPHeaderFields.end())
        it->second += "," + value;
    else
        allHTTPHeaderFields[field] = value;
}

std::optional<std::string> URLRequest::valueForHTTPHeaderField(const std::string& field) const
{
    if (auto it = findField(allHTTPHeaderFields, field); it != allHTTPHeaderFields.end())
        return it->second;
    return std::nullopt;
}

} // namespace Cloud
