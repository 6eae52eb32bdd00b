#pragma once

// Conditions of a fetch, written in the platform's format language ("mediaType != %i",
// "title = %@"). The format is parsed on its own; the arguments are bound to its placeholders as
// values and never become part of the text, so an argument can hold any characters.
#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace Photos {

using NSPredicateValue = std::variant<std::monostate, bool, std::int64_t, double, std::string,
    Foundation::Date, std::vector<std::string>>;

// One argument of a format: a text, a number, an enumeration (by its raw value), a date, a
// Boolean or a list of texts (for IN).
class NSPredicateArgument {
public:
    NSPredicateArgument(const char* text)
        : value(std::string(text))
    { }
    NSPredicateArgument(std::string text)
        : value(std::move(text))
    { }
    NSPredicateArgument(std::string_view text)
        : value(std::string(text))
    { }
    NSPredicateArgument(bool flag)
        : value(flag)
    { }
    template <std::integral T>
    requires(!std::same_as<T, bool>) NSPredicateArgument(T number)
        : value(static_cast<std::int64_t>(number))
    { }
    template <typename T>
    requires std::is_enum_v<T> NSPredicateArgument(T raw)
        : value(static_cast<std::int64_t>(raw))
    { }
    template <std::floating_point T>
    NSPredicateArgument(T number)
        : value(static_cast<double>(number))
    { }
    NSPredicateArgument(Foundation::Date date)
        : value(date)
    { }
    NSPredicateArgument(std::vector<std::string> texts)
        : value(std::move(texts))
    { }

    NSPredicateValue value;
};

class NSPredicate {
public:
    // Never null. A format that cannot be parsed, or whose arguments do not fit its placeholders,
    // gives a predicate that is not valid: it matches nothing, and `error()` says why.
    static std::shared_ptr<NSPredicate> predicateWithFormat(
        std::string_view format, std::vector<NSPredicateArgument> arguments = {});

    bool isValid() const { return !m_error.has_value(); }
    const std::optional<Foundation::Error>& error() const { return m_error; }

    // The value of a key of the object being tested; none when the object has no such key.
    using KeyResolver = std::function<std::optional<NSPredicateValue>(std::string_view key)>;
    // Whether the object matches. A key the object does not have fails the evaluation: the result is
    // false and `error` (when given) says which key.
    bool evaluate(const KeyResolver& resolve, Foundation::Error* error = nullptr) const;

    // Every key the predicate reads, so a caller can refuse unknown keys before evaluating.
    std::vector<std::string> keys() const;
    // The predicate as text, with the bound values shown ("mediaType != 2").
    std::string predicateFormat() const;

    struct Node;

private:
    NSPredicate() = default;
    std::shared_ptr<const Node> m_root;
    std::optional<Foundation::Error> m_error;
};

// How to order fetched objects: by one key, ascending or descending.
struct NSSortDescriptor {
    std::string key;
    bool ascending { true };
};

} // namespace Photos
