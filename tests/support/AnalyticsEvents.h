#pragma once

// The analytics events a screen test looks at: those logged since a point it noted.
#include <cstddef>
#include <string>
#include <vector>

namespace TestSupport {

// How many events have been logged so far, to note before the steps a test checks.
std::size_t analyticsEventCount();
// The names of the events logged since `before` (a count noted earlier), in order.
std::vector<std::string> analyticsEventNamesSince(std::size_t before);

} // namespace TestSupport
