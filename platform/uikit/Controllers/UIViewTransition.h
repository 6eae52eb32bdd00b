#pragma once

// How controllers change what is on screen: the new geometry is set at once by `animations`; with
// animation, touches are ignored for `duration` and `completion` runs when it is over (on the main
// run loop), otherwise it runs at once.
#include <functional>

namespace UIKit {

inline constexpr double UINavigationTransitionDuration = 0.35;
inline constexpr double UIPresentationTransitionDuration = 0.3;

void runViewTransition(bool animated, double duration, const std::function<void()>& animations,
    std::function<void()> completion);

} // namespace UIKit
