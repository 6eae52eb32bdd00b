/*
 * Passes two split events to the analytics service under fixed names and parameter keys, so that
 * callers need not spell them out.
 */
#include "core/Services/KSLAnalytics.h"

#include "platform/cloud/Analytics.h"

namespace Kasels {

void KSLAnalytics::logSplitGridEvent(const std::string& gridName, bool isPortrait)
{
    Cloud::Analytics::logEvent(
        "split_grid_gridname", { { "gridname", gridName }, { "is_portrait", isPortrait } });
}

void KSLAnalytics::logSplitPhotoTimeEvent(double time, bool hasEdits)
{
    Cloud::Analytics::logEvent("split_photo_time", { { "time", time }, { "has_edits", hasEdits } });
}

} // namespace Kasels
