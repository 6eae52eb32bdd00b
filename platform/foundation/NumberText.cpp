/*
 * Turns floating-point values into short text and parses such text strictly. Both shortestText
 * overloads share one template, which takes the digits and exponent from std::to_chars and lays
 * them out again in plain or exponent form. parseDecimal goes the other way with std::from_chars;
 * neither depends on the locale.
 */
#include "platform/foundation/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace Foundation {

namespace {

// Digits and decimal exponent of the shortest round-trip form, e.g. 48.8584 -> "488584", 1.
template <typename Real> std::string formatShortest(Real value, double exponentialFrom)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // Zero is handled apart to keep its sign, as -0.0 compares equal to 0.
    if (value == 0)
        return std::signbit(value) ? "-0.0" : "0.0";

    char buffer[64];
    // The shortest digits depend on the type, so value must still be a Real here: 0.1f widened to
    // double would print as 0.10000000149011612.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string scientific(buffer, result.ptr);
    bool negative = scientific[0] == '-';
    auto mantissaEnd = scientific.find('e');
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < mantissaEnd; ++i) {
        if (scientific[i] != '.')
            digits += scientific[i];
    }
    int exponent = std::atoi(scientific.c_str() + mantissaEnd + 1);
    std::string sign = negative ? "-" : "";

    double magnitude = std::fabs(static_cast<double>(value));
    // 0.00001 has exponent -5 and becomes "1e-05", while 0.0001 stays plain. The upper limit is
    // inclusive: the float 16777216 gives "1.6777216e+07", 16777215 gives "16777215.0".
    if (exponent < -4 || magnitude >= exponentialFrom) {
        std::string mantissa = digits.substr(0, 1);
        if (digits.size() > 1)
            mantissa += "." + digits.substr(1);
        char exponentText[16];
        std::snprintf(
            exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return sign + mantissa + exponentText;
    }
    // 0.0012 has digits "12" and exponent -3, so two zeros go between the point and the digits.
    if (exponent < 0)
        return sign + "0." + std::string(-exponent - 1, '0') + digits;
    size_t integerDigits = static_cast<size_t>(exponent) + 1;
    // 1500 has digits "15" and four integer places, so two zeros are added, then ".0" to keep it
    // readable as a real number.
    if (digits.size() <= integerDigits)
        return sign + digits + std::string(integerDigits - digits.size(), '0') + ".0";
    return sign + digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
}

} // namespace

std::string shortestText(double value)
{
    return formatShortest(value, 9007199254740992.0);
}
std::string shortestText(float value)
{
    return formatShortest(value, 16777216.0);
}

std::optional<double> parseDecimal(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    // from_chars does not accept a leading plus, so it is removed here. The second check keeps
    // "+-5" from passing as -5.
    if (text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '+' || text.front() == '-')
            return std::nullopt;
    }
    double value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Stopping early, as in "12px", or a value out of range, as in "1e999", counts as failure.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace Foundation
