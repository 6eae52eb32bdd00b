#pragma once

// Query conditions on a record's fields: comparisons of one field with one value, joined with AND, OR
// and NOT. They compile to SQL in which every value is a bound parameter.
//
//     auto visible = KeyPath("isDeleted") == false && KeyPath("appVersion") != "1.3";
#include "platform/foundation/Error.h"
#include "platform/objectstore/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ObjectStore {

class ObjectSchema;

class Predicate {
public:
    enum class Comparison { equal, notEqual, less, lessOrEqual, greater, greaterOrEqual };

    // Matches every record.
    Predicate() = default;
    static Predicate comparison(std::string key, Comparison, Value);

    Predicate operator&&(const Predicate&) const;
    Predicate operator||(const Predicate&) const;
    Predicate operator!() const;

    bool matchesEverything() const { return m_node == nullptr; }

    // Appends the SQL condition to `sql` and its values to `arguments`; fails for a field the class does
    // not have or a value of another type than the field's.
    std::optional<Foundation::Error> compile(
        const ObjectSchema&, std::string& sql, std::vector<Value>& arguments) const;

    // "(isDeleted == false AND appVersion != "1.3")", for messages.
    std::string description() const;

    struct Node; // opaque outside Predicate.cpp

private:
    explicit Predicate(std::shared_ptr<const Node> node)
        : m_node(std::move(node))
    { }
    std::shared_ptr<const Node> m_node;
};

class KeyPath {
public:
    explicit KeyPath(std::string name)
        : m_name(std::move(name))
    { }

    template <typename T> Predicate operator==(const T& value) const
    {
        return make(Predicate::Comparison::equal, value);
    }
    template <typename T> Predicate operator!=(const T& value) const
    {
        return make(Predicate::Comparison::notEqual, value);
    }
    template <typename T> Predicate operator<(const T& value) const
    {
        return make(Predicate::Comparison::less, value);
    }
    template <typename T> Predicate operator<=(const T& value) const
    {
        return make(Predicate::Comparison::lessOrEqual, value);
    }
    template <typename T> Predicate operator>(const T& value) const
    {
        return make(Predicate::Comparison::greater, value);
    }
    template <typename T> Predicate operator>=(const T& value) const
    {
        return make(Predicate::Comparison::greaterOrEqual, value);
    }

private:
    template <typename T> Predicate make(Predicate::Comparison comparison, const T& value) const
    {
        return Predicate::comparison(m_name, comparison, toValue(value));
    }
    static Value toValue(const char* text) { return std::string(text); }
    static Value toValue(const std::string& text) { return text; }
    static Value toValue(std::string_view text) { return std::string(text); }
    static Value toValue(bool b) { return b; }
    static Value toValue(int i) { return static_cast<std::int64_t>(i); }
    static Value toValue(long i) { return static_cast<std::int64_t>(i); }
    static Value toValue(long long i) { return static_cast<std::int64_t>(i); }
    static Value toValue(double d) { return d; }
    static Value toValue(const Foundation::Date& d) { return d; }
    static Value toValue(const Value& v) { return v; }

    std::string m_name;
};

} // namespace ObjectStore
