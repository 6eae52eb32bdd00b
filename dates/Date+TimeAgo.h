#pragma once

// Short localized phrases for how long before a reference date a date lies ("3 days ago",
// "Yesterday", "Just now", or "3d" in the short form), from the table "Horalis" of Horalis.bundle.
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Date.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kasels {

// With a flag on, a one-unit phrase carries the numeral ("1 week ago"); off, words ("Last week").
// numericCalendarUnits covers years to days, numericClockUnits hours to seconds.
std::string timeAgoText(const Foundation::Date&, const Foundation::Date& since, bool numericCalendarUnits,
    bool numericClockUnits);
std::string timeAgoTextSinceNow(const Foundation::Date&);
std::string shortTimeAgoText(const Foundation::Date&, const Foundation::Date& since);
std::string shortTimeAgoTextSinceNow(const Foundation::Date&);

// A counted phrase: the key is the format with the plural mark for the value in it ("%%d %@days ago"
// becomes "%d _days ago"); the text found gets the value.
std::string localizedUnitText(const std::string& format, std::int64_t value);
// "", "_" or "__": the grammatical form of a count in Russian and Ukrainian; always "" otherwise.
std::string pluralSuffix(double count);
// nullptr when the application's resources hold no Horalis.bundle.
std::shared_ptr<Foundation::Bundle> horalisBundle();
// The same bundle, under a second name.
std::shared_ptr<Foundation::Bundle> relativeTimeBundle();

} // namespace Kasels
