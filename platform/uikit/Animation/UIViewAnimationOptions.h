#pragma once

// Options of UIView's animations, combinable as flags. A curve applies to timed animations; springs
// follow their own motion.
namespace UIKit {

struct UIViewAnimationOptions {
    // The animated views keep taking touches (by default they ignore them until the end).
    static constexpr unsigned allowUserInteraction = 1 << 1;
    // Always the case here: a new animation starts from what is on screen.
    static constexpr unsigned beginFromCurrentState = 1 << 2;
    static constexpr unsigned curveEaseInOut = 0 << 16;
    static constexpr unsigned curveEaseIn = 1 << 16;
    static constexpr unsigned curveEaseOut = 2 << 16;
    static constexpr unsigned curveLinear = 3 << 16;
    static constexpr unsigned curveMask = 3 << 16;
};

} // namespace UIKit
