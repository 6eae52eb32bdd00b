/*
 * Typed reads of a request's loosely typed entries: each reader goes through `find` and answers
 * none both for a missing key and for a value of another type, with no conversion, so an integer 1
 * does not read as true.
 */
#include "platform/photos/PHInfoDictionary.h"

namespace Photos {

const PHValue* PHInfoDictionary::find(const std::string& key) const
{
    // The pointer leads into the map itself, so it is good only while that entry stays in this
    // dictionary.
    auto found = m_entries.find(key);
    return found == m_entries.end() ? nullptr : &found->second;
}

std::optional<bool> PHInfoDictionary::boolValue(const std::string& key) const
{
    auto value = find(key);
    if (value && std::holds_alternative<bool>(*value))
        return std::get<bool>(*value);
    return std::nullopt;
}

std::optional<std::int64_t> PHInfoDictionary::integerValue(const std::string& key) const
{
    auto value = find(key);
    if (value && std::holds_alternative<std::int64_t>(*value))
        return std::get<std::int64_t>(*value);
    return std::nullopt;
}

std::optional<Foundation::Error> PHInfoDictionary::error(const std::string& key) const
{
    auto value = find(key);
    if (value && std::holds_alternative<Foundation::Error>(*value))
        return std::get<Foundation::Error>(*value);
    return std::nullopt;
}

Foundation::Error makePhotosError(PHPhotosError code, std::string description)
{
    return { PHPhotosErrorDomain, static_cast<int>(code), std::move(description) };
}

} // namespace Photos
