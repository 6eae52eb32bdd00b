#pragma once

// The two analytics events the split screen raises from more than one place.
#include <string>

namespace Kasels {

class KSLAnalytics {
public:
    KSLAnalytics() = delete;

    // "split_grid_gridname" with "gridname" (the grid's name, columns first) and "is_portrait".
    static void logSplitGridEvent(const std::string& gridName, bool isPortrait);
    // "split_photo_time" with "time" (seconds the export took) and "has_edits".
    static void logSplitPhotoTimeEvent(double time, bool hasEdits);
};

} // namespace Kasels
