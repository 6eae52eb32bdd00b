#pragma once

// One typed field of a stored document: null, Boolean, integer, real number, text or timestamp.
#include "platform/cloud/Timestamp.h"
#include "platform/foundation/JSON.h"

#include <compare>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace Cloud {

class FieldValue {
public:
    using Storage = std::variant<std::nullptr_t, bool, long long, double, std::string, Timestamp>;

    FieldValue()
        : m_value(nullptr)
    { }
    FieldValue(bool value)
        : m_value(value)
    { }
    FieldValue(long long value)
        : m_value(value)
    { }
    FieldValue(int value)
        : m_value(static_cast<long long>(value))
    { }
    FieldValue(double value)
        : m_value(value)
    { }
    FieldValue(std::string value)
        : m_value(std::move(value))
    { }
    FieldValue(const char* value)
        : m_value(std::string(value))
    { }
    FieldValue(Timestamp value)
        : m_value(value)
    { }

    bool isNull() const { return std::holds_alternative<std::nullptr_t>(m_value); }
    std::optional<bool> boolValue() const;
    std::optional<long long> integerValue() const;
    std::optional<double> doubleValue() const; // integers too
    std::optional<std::string> stringValue() const;
    std::optional<Timestamp> timestampValue() const;
    const Storage& storage() const { return m_value; }

    // The wire form: {"stringValue": "..."}, {"booleanValue": true}, {"integerValue": "12"},
    // {"doubleValue": 1.5}, {"timestampValue": "2024-05-01T10:00:00Z"} or {"nullValue": null}.
    Foundation::JSON toJSON() const;
    // nullopt for anything else (an unknown kind, or a value of the wrong JSON type).
    static std::optional<FieldValue> fromJSON(const Foundation::JSON&);

    // How the store orders values of one field: null, Booleans, numbers, timestamps, texts; within a
    // kind by value. Numbers compare across integer and real.
    static std::partial_ordering compare(const FieldValue&, const FieldValue&);

    bool operator==(const FieldValue&) const = default;

private:
    Storage m_value;
};

using DocumentData = std::map<std::string, FieldValue>;

} // namespace Cloud
