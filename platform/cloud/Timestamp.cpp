/*
 * Converts between RFC 3339 text, dates and seconds with nanoseconds. Parsing goes from left to
 * right: the small readers take what they accept off the front of the view, so their order is the
 * order of the format, and anything left at the end is an error. Nanoseconds count forward from
 * the whole second, also before 1970, so comparing seconds and then nanoseconds gives the order in
 * time.
 */
#include "platform/cloud/Timestamp.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace Cloud {

namespace {

// Reads exactly `count` digits.
bool readDigits(std::string_view& text, int count, int& value)
{
    if (text.size() < static_cast<std::size_t>(count))
        return false;
    value = 0;
    for (int i = 0; i < count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[static_cast<std::size_t>(i)])))
            return false;
        value = value * 10 + (text[static_cast<std::size_t>(i)] - '0');
    }
    text.remove_prefix(static_cast<std::size_t>(count));
    return true;
}

// `expected` has to be upper case, since the text's character is raised before the comparison; a
// small 't' or 'z' passes as well.
bool readCharacter(std::string_view& text, char expected)
{
    if (text.empty() || std::toupper(static_cast<unsigned char>(text.front())) != expected)
        return false;
    text.remove_prefix(1);
    return true;
}

} // namespace

std::optional<Timestamp> Timestamp::fromRFC3339(std::string_view text)
{
    int year, month, day, hour, minute, second;
    if (!readDigits(text, 4, year) || !readCharacter(text, '-') || !readDigits(text, 2, month)
        || !readCharacter(text, '-') || !readDigits(text, 2, day) || !readCharacter(text, 'T')
        || !readDigits(text, 2, hour) || !readCharacter(text, ':') || !readDigits(text, 2, minute)
        || !readCharacter(text, ':') || !readDigits(text, 2, second))
        return std::nullopt;
    // A second of 60 is let through for leap seconds; timegm() carries it into the next minute.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    std::int32_t nanoseconds = 0;
    if (!text.empty() && text.front() == '.') {
        text.remove_prefix(1);
        int digits = 0;
        while (!text.empty() && std::isdigit(static_cast<unsigned char>(text.front()))) {
            // Digits after the ninth are read but dropped, so a finer fraction is cut, not
            // rounded.
            if (digits++ < 9)
                nanoseconds = nanoseconds * 10 + (text.front() - '0');
            text.remove_prefix(1);
        }
        if (digits == 0)
            return std::nullopt;
        // Fills up to nine places: ".5" gives 5 after one digit, and eight more steps make it
        // 500000000.
        for (; digits < 9; ++digits)
            nanoseconds *= 10;
    }
    int offsetSeconds = 0;
    if (readCharacter(text, 'Z')) {
    } else if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        int sign = text.front() == '-' ? -1 : 1;
        text.remove_prefix(1);
        int offsetHours, offsetMinutes;
        if (!readDigits(text, 2, offsetHours) || !readCharacter(text, ':')
            || !readDigits(text, 2, offsetMinutes))
            return std::nullopt;
        offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
    } else {
        return std::nullopt;
    }
    if (!text.empty())
        return std::nullopt;
    std::tm fields {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // The fields are read as UTC and the offset is then taken off: 12:00 at +02:00 loses 7200
    // seconds and becomes 10:00 UTC.
    return Timestamp { static_cast<std::int64_t>(::timegm(&fields)) - offsetSeconds, nanoseconds };
}

Timestamp Timestamp::fromDate(const Foundation::Date& date)
{
    double since1970 = date.timeIntervalSince1970();
    // floor() keeps the fraction from going negative: -0.25 becomes second -1 and 750000000
    // nanoseconds.
    double whole = std::floor(since1970);
    auto nanoseconds = static_cast<std::int32_t>(std::llround((since1970 - whole) * 1e9));
    // Rounding can reach a full second, as 0.9999999999 does, and is then carried over.
    if (nanoseconds >= 1'000'000'000)
        return Timestamp { static_cast<std::int64_t>(whole) + 1, 0 };
    return Timestamp { static_cast<std::int64_t>(whole), nanoseconds };
}

std::string Timestamp::rfc3339() const
{
    std::time_t time = static_cast<std::time_t>(seconds);
    std::tm fields {};
    ::gmtime_r(&time, &fields);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", fields.tm_year + 1900,
        fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    std::string result = text;
    // The zeros in front count: 5 nanoseconds are written as ".000000005".
    if (nanoseconds != 0) {
        std::snprintf(text, sizeof text, ".%09d", nanoseconds);
        result += text;
    }
    return result + "Z";
}

Foundation::Date Timestamp::dateValue() const
{
    // At present-day values a double resolves roughly 0.0000002 seconds, so the last digits of the
    // nanoseconds are lost.
    return Foundation::Date::fromTimeIntervalSince1970(static_cast<double>(seconds) + nanoseconds / 1e9);
}

} // namespace Cloud
