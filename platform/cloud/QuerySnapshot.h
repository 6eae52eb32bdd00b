/*
 * Plain values that carry a query's result, with each document owning its ID and its fields.
 */
#pragma once

// The documents a query read, in the query's order.
#include "platform/cloud/FieldValue.h"

#include <optional>
#include <string>
#include <vector>

namespace Cloud {

struct QueryDocumentSnapshot {
    std::string documentID;
    DocumentData fields;

    const DocumentData& data() const { return fields; }
    // A missing field gives nullopt, while a stored null gives a FieldValue whose isNull() is
    // true.
    std::optional<FieldValue> get(const std::string& field) const
    {
        auto it = fields.find(field);
        return it == fields.end() ? std::nullopt : std::optional(it->second);
    }
};

struct QuerySnapshot {
    std::vector<QueryDocumentSnapshot> documents;

    bool isEmpty() const { return documents.empty(); }
    std::size_t count() const { return documents.size(); }
};

} // namespace Cloud
