#pragma once

// The values a record field holds, and the kinds of field a record class declares.
#include "platform/foundation/Date.h"

#include <cstdint>
#include <string>
#include <variant>

namespace ObjectStore {

enum class PropertyType {
    Bool,
    String,
    Int,
    Double,
    Date,
};

// std::monostate stands for "no value": an unknown field name, or a record that was deleted.
using Value = std::variant<std::monostate, bool, std::string, std::int64_t, double, Foundation::Date>;

bool valueHasType(const Value&, PropertyType);
const char* propertyTypeName(PropertyType);
// The value as a record's description shows it: texts quoted, dates as seconds since the reference date.
std::string valueDescription(const Value&);

} // namespace ObjectStore
