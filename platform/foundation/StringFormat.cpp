/*
 * Expands a printf-style text against a list of typed arguments. formatString() copies plain
 * characters and hands what follows a '%' to readPlaceholder(), which fills a Placeholder and
 * moves the index past it. The conversion letter then selects asText(), asReal() or asInteger(),
 * and padded() applies the width to the result. The type stored in the argument, not the length
 * modifier in the text, decides how a value is read, so a mismatch is converted or printed as
 * text.
 */
#include "platform/foundation/StringFormat.h"

#include "platform/foundation/NumberText.h"

#include <cctype>
#include <cmath>
#include <fmt/format.h>

namespace Foundation {

namespace {

// One parsed placeholder: "%-8.3f" gives leftAligned, width 8, precision 3 and conversion 'f'.
struct Placeholder {
    std::optional<size_t> position; // 1-based, from "%2$d"
    bool zeroPadded { false };
    bool leftAligned { false };
    bool plusSign { false };
    int width { 0 };
    // Empty when the text has no '.', which lets asReal() apply its default; "%.f" sets it to 0.
    // Text and integer conversions ignore it.
    std::optional<int> precision;
    char conversion { 0 };
};

std::string asText(const FormatArgument& argument)
{
    if (auto* text = std::get_if<std::string>(&argument))
        return *text;
    if (auto* integer = std::get_if<long long>(&argument))
        return std::to_string(*integer);
    return shortestText(std::get<double>(argument));
}

std::string asInteger(const FormatArgument& argument, const Placeholder& placeholder)
{
    // A real argument is truncated, so 3.9 prints as 3. Infinity and NaN have no integer value,
    // and casting them is undefined, so they print as 0.
    long long value = 0;
    if (auto* integer = std::get_if<long long>(&argument))
        value = *integer;
    else if (auto* real = std::get_if<double>(&argument))
        value = std::isfinite(*real) ? static_cast<long long>(*real) : 0;
    else
        return std::get<std::string>(argument);
    if (placeholder.conversion == 'x')
        return fmt::format("{:x}", value);
    if (placeholder.conversion == 'X')
        return fmt::format("{:X}", value);
    return placeholder.plusSign ? fmt::format("{:+}", value) : std::to_string(value);
}

std::string asReal(const FormatArgument& argument, const Placeholder& placeholder)
{
    double value = 0;
    if (auto* real = std::get_if<double>(&argument))
        value = *real;
    else if (auto* integer = std::get_if<long long>(&argument))
        value = static_cast<double>(*integer);
    else
        return std::get<std::string>(argument);
    // Six decimals is the printf default.
    int precision = placeholder.precision.value_or(6);
    if (placeholder.conversion == 'e')
        return fmt::format("{:.{}e}", value, precision);
    if (placeholder.conversion == 'g')
        return fmt::format("{:.{}g}", value, precision);
    return placeholder.plusSign ? fmt::format("{:+.{}f}", value, precision)
                                : fmt::format("{:.{}f}", value, precision);
}

std::string padded(std::string text, const Placeholder& placeholder)
{
    // The width counts bytes of UTF-8, not characters. Returning here also keeps the unsigned
    // subtraction below from wrapping around.
    if (static_cast<int>(text.size()) >= placeholder.width)
        return text;
    size_t fill = placeholder.width - text.size();
    if (placeholder.leftAligned)
        return text + std::string(fill, ' ');
    // Left alignment was tested first, so it wins over zero padding. Zeros go between the sign and
    // the digits: -42 with "%06d" needs three of them and becomes "-00042".
    if (placeholder.zeroPadded && placeholder.conversion != '@') {
        size_t signLength = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
        return text.insert(signLength, std::string(fill, '0'));
    }
    return std::string(fill, ' ') + text;
}

// Reads a placeholder after its '%'; returns false when the text is not one (it is then printed as is).
bool readPlaceholder(std::string_view format, size_t& index, Placeholder& placeholder)
{
    // Reading stops once the value reaches 10000, so it cannot overflow and is at most 99999.
    // Digits left over are then met as an unknown conversion, and the placeholder is refused.
    auto digitsAt = [&](size_t& at) {
        int value = 0;
        while (at < format.size() && std::isdigit(static_cast<unsigned char>(format[at])) && value < 10000)
            value = value * 10 + (format[at++] - '0');
        return value;
    };
    // Work on a copy: the caller's index moves only when the whole placeholder has been accepted.
    size_t at = index;
    size_t start = at;
    // Leading digits may be a position or a width, and only a following '$' tells. Without it the
    // scan goes back to the start, so that the 0 in "%08d" is still seen as a flag.
    int number = digitsAt(at);
    if (at < format.size() && format[at] == '$' && at > start && number > 0) {
        placeholder.position = static_cast<size_t>(number);
        ++at;
    } else {
        at = start;
    }
    for (; at < format.size(); ++at) {
        char flag = format[at];
        if (flag == '0')
            placeholder.zeroPadded = true;
        else if (flag == '-')
            placeholder.leftAligned = true;
        else if (flag == '+')
            placeholder.plusSign = true;
        else if (flag != ' ' && flag != '#')
            break;
    }
    placeholder.width = digitsAt(at);
    if (at < format.size() && format[at] == '.') {
        ++at;
        placeholder.precision = digitsAt(at);
    }
    // Length modifiers carry no information here, as the argument knows its own type.
    while (at < format.size()
        && (format[at] == 'l' || format[at] == 'h' || format[at] == 'q' || format[at] == 'z'))
        ++at;
    if (at >= format.size())
        return false;
    char conversion = format[at];
    static constexpr std::string_view known = "@sdiuxXfFeEgGc";
    if (known.find(conversion) == std::string_view::npos)
        return false;
    // Uppercase letters share the branch of their lowercase form. 'X' is put back because it
    // selects uppercase digits in asInteger().
    placeholder.conversion = static_cast<char>(std::tolower(static_cast<unsigned char>(conversion)));
    if (conversion == 'X')
        placeholder.conversion = 'X';
    index = at + 1;
    return true;
}

} // namespace

std::string formatString(std::string_view format, const std::vector<FormatArgument>& arguments)
{
    std::string result;
    size_t nextArgument = 0;
    for (size_t index = 0; index < format.size();) {
        char c = format[index++];
        if (c != '%') {
            result += c;
            continue;
        }
        if (index < format.size() && format[index] == '%') {
            result += '%';
            ++index;
            continue;
        }
        Placeholder placeholder;
        size_t placeholderStart = index;
        // Text that is not a placeholder keeps its '%', and scanning resumes right after it: "50%
        // off" comes out unchanged, because 'o' is no known conversion.
        if (!readPlaceholder(format, index, placeholder)) {
            result += '%';
            index = placeholderStart;
            continue;
        }
        // An explicit position does not advance the running counter: "%2$d %d" with 7 and 9 prints
        // "9 7".
        size_t argumentIndex = placeholder.position ? *placeholder.position - 1 : nextArgument++;
        if (argumentIndex >= arguments.size())
            continue;
        auto& argument = arguments[argumentIndex];
        std::string text;
        switch (placeholder.conversion) {
        case '@':
        case 's':
        case 'c':
            text = asText(argument);
            break;
        case 'f':
        case 'e':
        case 'g':
            text = asReal(argument, placeholder);
            break;
        // Only d, i, u, x and X get here, since readPlaceholder() refuses unknown letters.
        default:
            text = asInteger(argument, placeholder);
            break;
        }
        result += padded(std::move(text), placeholder);
    }
    return result;
}

} // namespace Foundation
