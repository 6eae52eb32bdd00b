/*
 * Turns typed field values into one-member JSON objects and back, and compares two of them in the
 * store's order. Each getter gives a copy when the variant holds a fitting kind and nullopt
 * otherwise; compare() relies on them once it knows that both values are of the same rank.
 * toJSON() and fromJSON() share the kind names, so a new kind in Storage needs a change in both
 * and in the ranks of compare().
 */
#include "platform/cloud/FieldValue.h"

#include <charconv>

namespace Cloud {

using Foundation::JSON;

std::optional<bool> FieldValue::boolValue() const
{
    if (auto* value = std::get_if<bool>(&m_value))
        return *value;
    return std::nullopt;
}

// A real number gives nullopt here even when it is whole, such as 2.0.
std::optional<long long> FieldValue::integerValue() const
{
    if (auto* value = std::get_if<long long>(&m_value))
        return *value;
    return std::nullopt;
}

std::optional<double> FieldValue::doubleValue() const
{
    if (auto* value = std::get_if<double>(&m_value))
        return *value;
    // Lets compare() set the integer 3 against 2.5; beyond 2^53 the conversion may round.
    if (auto* value = std::get_if<long long>(&m_value))
        return static_cast<double>(*value);
    return std::nullopt;
}

std::optional<std::string> FieldValue::stringValue() const
{
    if (auto* value = std::get_if<std::string>(&m_value))
        return *value;
    return std::nullopt;
}

std::optional<Timestamp> FieldValue::timestampValue() const
{
    if (auto* value = std::get_if<Timestamp>(&m_value))
        return *value;
    return std::nullopt;
}

JSON FieldValue::toJSON() const
{
    return std::visit(
        [](const auto& value) -> JSON {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>)
                return { { "nullValue", nullptr } };
            else if constexpr (std::is_same_v<T, bool>)
                return { { "booleanValue", value } };
            else if constexpr (std::is_same_v<T, long long>)
                return { { "integerValue", std::to_string(value) } };
            else if constexpr (std::is_same_v<T, double>)
                return { { "doubleValue", value } };
            else if constexpr (std::is_same_v<T, std::string>)
                return { { "stringValue", value } };
            else
                return { { "timestampValue", value.rfc3339() } };
        },
        m_value);
}

std::optional<FieldValue> FieldValue::fromJSON(const JSON& json)
{
    // A value names exactly one kind, so an object with no member or with two is refused.
    if (!json.is_object() || json.size() != 1)
        return std::nullopt;
    auto entry = json.begin();
    const std::string& kind = entry.key();
    const JSON& value = entry.value();
    if (kind == "nullValue" && value.is_null())
        return FieldValue();
    if (kind == "booleanValue" && value.is_boolean())
        return FieldValue(value.get<bool>());
    if (kind == "integerValue") {
        // Sent as text, so that 64-bit values survive readers that keep numbers as doubles.
        if (value.is_number_integer())
            return FieldValue(value.get<long long>());
        if (value.is_string()) {
            const auto& text = value.get_ref<const std::string&>();
            long long parsed = 0;
            // The whole text must be one number in range: "12" gives 12, while "12x" stops before
            // the end and a number beyond 64 bits reports an error, so both give nullopt.
            auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
            if (error == std::errc() && end == text.data() + text.size())
                return FieldValue(parsed);
        }
        return std::nullopt;
    }
    // Whole JSON numbers pass too: {"doubleValue": 2} becomes the real number 2.0, not an integer.
    if (kind == "doubleValue" && value.is_number())
        return FieldValue(value.get<double>());
    if (kind == "stringValue" && value.is_string())
        return FieldValue(value.get<std::string>());
    if (kind == "timestampValue" && value.is_string()) {
        if (auto timestamp = Timestamp::fromRFC3339(value.get<std::string>()))
            return FieldValue(*timestamp);
    }
    return std::nullopt;
}

std::partial_ordering FieldValue::compare(const FieldValue& a, const FieldValue& b)
{
    // The ranks differ from the variant's own order: text has index 4 and timestamp 5, yet
    // timestamps come first.
    auto rank = [](const FieldValue& value) {
        switch (value.m_value.index()) {
        case 0:
            return 0; // null
        case 1:
            return 1; // Boolean
        case 2:
        case 3:
            return 2; // number
        case 5:
            return 3; // timestamp
        default:
            return 4; // text
        }
    };
    // Different kinds are settled by rank alone, so the dereferences below find the kind they
    // expect.
    if (rank(a) != rank(b))
        return rank(a) <=> rank(b);
    switch (rank(a)) {
    case 0:
        return std::partial_ordering::equivalent;
    case 1:
        return *a.boolValue() <=> *b.boolValue();
    case 2:
        // Two integers are compared exactly, because 2^53 and 2^53 + 1 would be equal as doubles.
        // Any other pair of numbers goes through double, where a NaN gives an unordered result.
        if (a.integerValue() && b.integerValue())
            return *a.integerValue() <=> *b.integerValue();
        return *a.doubleValue() <=> *b.doubleValue();
    case 3:
        return *a.timestampValue() <=> *b.timestampValue();
    default:
        return *a.stringValue() <=> *b.stringValue();
    }
}

} // namespace Cloud
