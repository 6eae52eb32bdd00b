/*
 * Answers which locale is the user's, from a process-wide override if there is one, else from ICU.
 */
#include "platform/calendar/Locale.h"

#include <mutex>
#include <unicode/locid.h>

namespace Calendrical {

namespace {

// Guards s_override, which is copied out under the lock so that no caller holds a reference to it.
std::mutex s_overrideMutex;
std::optional<Locale> s_override;

} // namespace

Locale Locale::current()
{
    {
        std::lock_guard lock(s_overrideMutex);
        if (s_override)
            return *s_override;
    }
    return Locale(icu::Locale::getDefault().getName());
}

void Locale::setCurrentOverride(std::optional<Locale> locale)
{
    std::lock_guard lock(s_overrideMutex);
    s_override = std::move(locale);
}

} // namespace Calendrical
