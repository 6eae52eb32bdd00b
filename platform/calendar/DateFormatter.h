#pragma once

// Turns dates into text and text into dates, by a date and time style or by a TR35 pattern
// ("yyyy-MM-dd HH:mm"), in a time zone and a locale. Parsing is strict: the whole text must match.
#include "platform/calendar/Locale.h"
#include "platform/calendar/TimeZone.h"
#include "platform/foundation/Date.h"

#include <optional>
#include <string>

namespace Calendrical {

class DateFormatter {
public:
    enum class Style { none, shortStyle, mediumStyle, longStyle, fullStyle };

    DateFormatter();

    Style dateStyle() const { return m_dateStyle; }
    // A style replaces any pattern set before.
    void setDateStyle(Style style);
    Style timeStyle() const { return m_timeStyle; }
    void setTimeStyle(Style style);
    const std::string& dateFormat() const { return m_dateFormat; }
    // A pattern replaces both styles.
    void setDateFormat(std::string pattern);

    const TimeZone& timeZone() const { return m_timeZone; }
    void setTimeZone(TimeZone zone) { m_timeZone = std::move(zone); }
    const Locale& locale() const { return m_locale; }
    void setLocale(Locale locale) { m_locale = std::move(locale); }

    // The empty text when neither a style nor a pattern is set.
    std::string string(const Foundation::Date&) const;
    // nullopt unless the text matches the pattern or styles, with nothing but whitespace after it.
    std::optional<Foundation::Date> date(const std::string& text) const;

private:
    Style m_dateStyle { Style::none };
    Style m_timeStyle { Style::none };
    std::string m_dateFormat;
    TimeZone m_timeZone;
    Locale m_locale;
};

} // namespace Calendrical
