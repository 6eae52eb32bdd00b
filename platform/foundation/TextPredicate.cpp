/*
 * Checks texts against a regular expression with ICU. predicateWithFormat() accepts the single
 * supported format, compiles the pattern and returns a predicate holding either the compiled
 * pattern or an error, not both. evaluate() then uses that pattern for each text and answers false
 * when there is none.
 */
#include "platform/foundation/TextPredicate.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace Foundation {

namespace {

// Only spaces at the two ends are forgiven; case and inner spacing must be exact.
bool isSelfMatchesFormat(std::string_view format)
{
    auto trimmed = format;
    while (!trimmed.empty() && trimmed.front() == ' ')
        trimmed.remove_prefix(1);
    while (!trimmed.empty() && trimmed.back() == ' ')
        trimmed.remove_suffix(1);
    return trimmed == "SELF MATCHES %@";
}

} // namespace

TextPredicate TextPredicate::predicateWithFormat(std::string_view format, std::string_view pattern)
{
    TextPredicate predicate;
    if (!isSelfMatchesFormat(format)) {
        predicate.m_error = Error { "NSInvalidArgumentException", 1,
            "Unable to parse the format string \"" + std::string(format) + "\"" };
        return predicate;
    }
    UErrorCode status = U_ZERO_ERROR;
    UParseError where {};
    auto source = icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), int32_t(pattern.size())));
    std::shared_ptr<const icu::RegexPattern> compiled(icu::RegexPattern::compile(source, 0, where, status));
    if (U_FAILURE(status) || !compiled) {
        predicate.m_error = Error { "NSInvalidArgumentException", 2,
            "Can't do regex matching, reason: the pattern does not compile (" + std::string(u_errorName(status))
                + ")" };
        return predicate;
    }
    predicate.m_pattern = std::move(compiled);
    return predicate;
}

bool TextPredicate::evaluate(std::string_view text) const
{
    if (!m_pattern)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    auto subject = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    // Each call makes its own matcher, because a matcher carries the state of its match while the
    // compiled pattern is shared. It refers to the subject without copying it, so the subject must
    // live longer.
    std::unique_ptr<icu::RegexMatcher> matcher(m_pattern->matcher(subject, status));
    if (U_FAILURE(status) || !matcher)
        return false;
    // Asks for a match of the entire text: "a+" accepts "aa" but not "aab".
    bool whole = matcher->matches(status);
    return U_SUCCESS(status) && whole;
}

} // namespace Foundation
