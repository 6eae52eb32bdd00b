/*
 * Counts logged analytics events and names those after a noted count, flushing before each look at
 * the log.
 */
#include "tests/support/AnalyticsEvents.h"

#include "platform/cloud/Analytics.h"

namespace TestSupport {

std::size_t analyticsEventCount()
{
    Cloud::Analytics::flush();
    return Cloud::Analytics::loggedEvents().size();
}

std::vector<std::string> analyticsEventNamesSince(std::size_t before)
{
    Cloud::Analytics::flush();
    auto events = Cloud::Analytics::loggedEvents();
    std::vector<std::string> names;
    // With nothing logged since `before`, the list stays empty.
    for (auto i = before; i < events.size(); ++i)
        names.push_back(events[i].name);
    return names;
}

} // namespace TestSupport
