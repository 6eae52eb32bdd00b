#pragma once

// One parsed `.strings` file: "key" = "value"; pairs with C comments and backslash escapes, in UTF-8
// or in UTF-16 with a byte-order mark.
#include "platform/foundation/Data.h"

#include <optional>
#include <string>
#include <unordered_map>

namespace Foundation {

class StringsTable {
public:
    // A damaged file yields the entries before the damage; nothing is thrown.
    static StringsTable parse(const Data&);

    std::optional<std::string> value(const std::string& key) const;
    size_t size() const { return m_entries.size(); }

private:
    std::unordered_map<std::string, std::string> m_entries;
};

} // namespace Foundation
