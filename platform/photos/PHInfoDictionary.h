#pragma once

// The information dictionary that comes with a request's result, and the loosely typed values that
// key lookups give (`PHAsset::valueForKey`, `PHAssetResource::valueForKey`).
#include "platform/foundation/Error.h"
#include "platform/photos/PhotosTypes.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace Photos {

using PHValue = std::variant<std::monostate, bool, std::int64_t, double, std::string, Foundation::Error>;

class PHInfoDictionary {
public:
    bool contains(const std::string& key) const { return m_entries.count(key) > 0; }
    const PHValue* find(const std::string& key) const;
    void set(const std::string& key, PHValue value) { m_entries[key] = std::move(value); }

    // The value under `key` when it is a Boolean.
    std::optional<bool> boolValue(const std::string& key) const;
    std::optional<std::int64_t> integerValue(const std::string& key) const;
    // The error under `key` (PHImageErrorKey, PHContentEditingInputErrorKey), if any.
    std::optional<Foundation::Error> error(const std::string& key) const;

    const std::map<std::string, PHValue>& entries() const { return m_entries; }
    bool empty() const { return m_entries.empty(); }

private:
    std::map<std::string, PHValue> m_entries;
};

Foundation::Error makePhotosError(PHPhotosError, std::string description);

} // namespace Photos
