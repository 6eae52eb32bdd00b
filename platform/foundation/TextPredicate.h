#pragma once

// A condition on one text, written in the platform's format language. Only the form
// "SELF MATCHES %@" is understood: the text matches when the whole of it matches the pattern given as
// the argument (ICU regular-expression syntax, as the platform's own). The pattern is an argument,
// never part of the format, and is compiled once.
#include "platform/foundation/Error.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace Foundation {

class TextPredicate {
public:
    // A format other than "SELF MATCHES %@", or a pattern that does not compile, gives a predicate
    // that matches nothing; `error()` says why.
    static TextPredicate predicateWithFormat(std::string_view format, std::string_view pattern);

    bool isValid() const { return !m_error.has_value(); }
    const std::optional<Error>& error() const { return m_error; }
    // Callable from any thread.
    bool evaluate(std::string_view text) const;

private:
    TextPredicate() = default;

    std::shared_ptr<const icu::RegexPattern> m_pattern;
    std::optional<Error> m_error;
};

} // namespace Foundation
