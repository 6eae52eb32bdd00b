#pragma once

// The order of the home list: the splits not deleted (nor left by version 1.3), newest first by the
// creation date of each split's highest-index tile (the first stored among equal indexes), splits
// without tiles after those with tiles in query order. A long list is read whole each time it
// changes, so the order reads only the fields it needs and keeps the identifiers in one buffer.
#include "platform/objectstore/Database.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Kasels {

class KaselListOrder {
public:
    static KaselListOrder read(ObjectStore::Database&);

    std::size_t size() const { return m_identifiers.size(); }
    // The local identifier (the primary key) of the split at this position of the list.
    std::string_view identifier(std::size_t position) const
    {
        auto& span = m_identifiers[position];
        return std::string_view(m_text).substr(span.offset, span.length);
    }

private:
    struct Span {
        std::size_t offset { 0 };
        std::size_t length { 0 };
    };

    std::string m_text;
    std::vector<Span> m_identifiers;
};

} // namespace Kasels
