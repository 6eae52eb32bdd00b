// UIView's animation calls, carried out by the animator on the main run loop's clock.
#include "platform/uikit/Animation/Animator.h"
#include "platform/uikit/UIView.h"

namespace UIKit {

// The options stay 0, which selects the ease-in-out curve and leaves allowUserInteraction off.
void UIView::animate(
    double duration, const std::function<void()>& animations, std::function<void(bool finished)> completion)
{
    Animator::Timing timing;
    timing.duration = duration;
    Animator::shared().animate(timing, animations, std::move(completion));
}

// The curve is a two-bit field within the options, not separate flags: curveEaseIn | curveEaseOut
// equals 3 << 16, which is curveLinear.
void UIView::animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
    std::function<void(bool finished)> completion)
{
    Animator::Timing timing;
    timing.duration = duration;
    timing.delay = delay;
    timing.options = options;
    Animator::shared().animate(timing, animations, std::move(completion));
}

void UIView::animate(double duration, double delay, double usingSpringWithDamping,
    double initialSpringVelocity, unsigned options, const std::function<void()>& animations,
    std::function<void(bool finished)> completion)
{
    Animator::Timing timing;
    timing.duration = duration;
    timing.delay = delay;
    timing.options = options;
    // Having a value here is what marks the animation as a spring; the other overloads leave it
    // empty. The curve bits in the options then play no part, but allowUserInteraction still
    // counts.
    timing.springDamping = usingSpringWithDamping;
    timing.springVelocity = initialSpringVelocity;
    Animator::shared().animate(timing, animations, std::move(completion));
}

void UIView::performWithoutAnimation(const std::function<void()>& changes)
{
    Animator::shared().performWithoutAnimation(changes);
}

} // namespace UIKit
