/*
 * Pairs each property type with one alternative of the Value variant, and writes types and values
 * as text. The type check asks which alternative is held and converts nothing, so an integer 1
 * passes as Int but as neither Bool nor Double, and a value holding std::monostate fits no type.
 */
#include "platform/objectstore/Value.h"

#include <fmt/format.h>

namespace ObjectStore {

bool valueHasType(const Value& value, PropertyType type)
{
    switch (type) {
    case PropertyType::Bool:
        return std::holds_alternative<bool>(value);
    case PropertyType::String:
        return std::holds_alternative<std::string>(value);
    case PropertyType::Int:
        return std::holds_alternative<std::int64_t>(value);
    case PropertyType::Double:
        return std::holds_alternative<double>(value);
    case PropertyType::Date:
        return std::holds_alternative<Foundation::Date>(value);
    }
    return false;
}

const char* propertyTypeName(PropertyType type)
{
    switch (type) {
    case PropertyType::Bool:
        return "bool";
    case PropertyType::String:
        return "string";
    case PropertyType::Int:
        return "int";
    case PropertyType::Double:
        return "double";
    case PropertyType::Date:
        return "date";
    }
    // Reached only when a number outside the enumerators was cast to the enum, as each named kind
    // returns above.
    return "?";
}

std::string valueDescription(const Value& value)
{
    struct Describe {
        std::string operator()(std::monostate) const { return "nil"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        // Quotes inside the text are not escaped: a"b comes out as "a"b".
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return fmt::format("{}", d); }
        std::string operator()(const Foundation::Date& d) const
        {
            return fmt::format("date({})", d.timeIntervalSinceReferenceDate());
        }
    };
    return std::visit(Describe {}, value);
}

} // namespace ObjectStore
