/*
 * Formats and parses by building a new ICU formatter from the current settings on every call, so a
 * changed zone, locale, style or pattern takes effect at the next call and no ICU object is kept
 * between calls. The setters keep pattern and styles exclusive, because makeFormat looks at the
 * pattern first. Failure to build a formatter comes out as empty text from string and as nullopt
 * from date.
 */
#include "platform/calendar/DateFormatter.h"

#include "platform/calendar/ICUSupport.h"

#include <cmath>
#include <memory>
#include <unicode/datefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/uchar.h>

namespace Calendrical {

using Foundation::Date;

namespace {

// none becomes kNone, which leaves that half out: a short date style with no time style gives the
// date alone.
icu::DateFormat::EStyle icuStyle(DateFormatter::Style style)
{
    switch (style) {
    case DateFormatter::Style::none:
        break;
    case DateFormatter::Style::shortStyle:
        return icu::DateFormat::kShort;
    case DateFormatter::Style::mediumStyle:
        return icu::DateFormat::kMedium;
    case DateFormatter::Style::longStyle:
        return icu::DateFormat::kLong;
    case DateFormatter::Style::fullStyle:
        return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

} // namespace

// Zone and locale are copied here, so a later change of the user's settings does not reach an
// existing formatter.
DateFormatter::DateFormatter()
    : m_timeZone(TimeZone::current())
    , m_locale(Locale::current())
{ }

// The pattern must go, since makeFormat would prefer it to the new style. The time style stays as
// it was.
void DateFormatter::setDateStyle(Style style)
{
    m_dateStyle = style;
    m_dateFormat.clear();
}

void DateFormatter::setTimeStyle(Style style)
{
    m_timeStyle = style;
    m_dateFormat.clear();
}

void DateFormatter::setDateFormat(std::string pattern)
{
    m_dateFormat = std::move(pattern);
    m_dateStyle = Style::none;
    m_timeStyle = Style::none;
}

// A new ICU formatter on the Gregorian calendar of the zone and locale; null when there is nothing to
// format with (ICU would fall back to a default pattern, where the platform gives nothing).
static std::unique_ptr<icu::DateFormat> makeFormat(const DateFormatter& formatter)
{
    auto locale = ICUSupport::makeLocale(formatter.locale());
    std::unique_ptr<icu::DateFormat> format;
    if (!formatter.dateFormat().empty()) {
        UErrorCode status = U_ZERO_ERROR;
        format = std::make_unique<icu::SimpleDateFormat>(
            icu::UnicodeString::fromUTF8(formatter.dateFormat()), locale, status);
        if (U_FAILURE(status))
            return nullptr;
    } else if (formatter.dateStyle() != DateFormatter::Style::none
        || formatter.timeStyle() != DateFormatter::Style::none) {
        format.reset(icu::DateFormat::createDateTimeInstance(
            icuStyle(formatter.dateStyle()), icuStyle(formatter.timeStyle()), locale));
    }
    // Still null when neither a pattern nor a style is set, or when ICU could not supply the
    // style.
    if (!format)
        return nullptr;
    // Replaces the calendar ICU chose from the locale, which need not be Gregorian, and brings in
    // the formatter's zone. The format takes ownership, hence the release.
    format->adoptCalendar(ICUSupport::makeCalendar(formatter.timeZone(), formatter.locale()).release());
    return format;
}

std::string DateFormatter::string(const Date& date) const
{
    auto format = makeFormat(*this);
    auto milliseconds = ICUSupport::toUDate(date);
    if (!format || !std::isfinite(milliseconds))
        return "";
    icu::UnicodeString text;
    format->format(milliseconds, text);
    return ICUSupport::toUTF8(text);
}

std::optional<Date> DateFormatter::date(const std::string& text) const
{
    auto format = makeFormat(*this);
    if (!format)
        return std::nullopt;
    // Has to follow makeFormat, whose calendar is lenient: with "yyyy-MM-dd" the text "2024-02-30"
    // would otherwise be read as 1 March.
    format->setLenient(false);
    auto unicodeText = icu::UnicodeString::fromUTF8(text);
    icu::ParsePosition position(0);
    auto milliseconds = format->parse(unicodeText, position);
    // ICU reports a failed parse through the position, not through the returned number, which
    // would pass for a real date.
    if (position.getIndex() == 0 || position.getErrorIndex() >= 0)
        return std::nullopt;
    // ICU stops at the first character it cannot use and still succeeds, so the rest is checked
    // here. moveIndex32 steps over whole code points, including those stored as two UTF-16 units.
    for (auto index = position.getIndex(); index < unicodeText.length();
         index = unicodeText.moveIndex32(index, 1)) {
        if (!u_isUWhiteSpace(unicodeText.char32At(index)))
            return std::nullopt;
    }
    return ICUSupport::fromUDate(milliseconds);
}

} // namespace Calendrical
