#pragma once

// What the shared controls' tests share: a screen-sized root on the virtual clock, taps delivered
// where the screen would deliver them (to the view hit at a point), and the clock moved with the
// animations' values shown.
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Animation/Animator.h"
#include "platform/uikit/UITouch.h"
#include "platform/uikit/UIView.h"

#include <gtest/gtest.h>

namespace ControlsSupport {

// Taps the root at a point of its space; returns the view that took the touch (null for none).
inline std::shared_ptr<UIKit::UIView> tap(const std::shared_ptr<UIKit::UIView>& root, UIKit::CGPoint point)
{
    root->layoutIfNeeded();
    auto hit = root->hitTest(point, nullptr);
    if (!hit)
        return nullptr;
    auto touch = UIKit::UITouch::create(hit, point);
    hit->touchesBegan({ touch }, nullptr);
    touch->update(point, UIKit::UITouch::Phase::ended, 0);
    hit->touchesEnded({ touch }, nullptr);
    return hit;
}

// The centre of a view, in the root's space.
inline UIKit::CGPoint centerOf(const std::shared_ptr<UIKit::UIView>& view)
{
    auto bounds = view->bounds();
    return view->convertTo(UIKit::CGPoint { bounds.midX(), bounds.midY() }, nullptr);
}

inline void advance(double seconds)
{
    Foundation::RunLoop::main().advance(seconds);
    UIKit::Animator::shared().tick();
}

class ControlsTest : public testing::Test {
protected:
    void SetUp() override
    {
        Foundation::RunLoop::main().useVirtualClock(true);
        root = UIKit::UIView::create({ 0, 0, 375, 667 });
        root->setBackgroundColor(UIKit::UIColor::create(0.12, 0.12, 0.12, 1));
    }

    std::shared_ptr<UIKit::UIView> root;
};

} // namespace ControlsSupport
