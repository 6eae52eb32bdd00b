#pragma once

// Drives touches on a view the way the screen does: a touch made where the view is, moved, ended.
#include "platform/uikit/UIView.h"

namespace TouchSupport {

// A touch on `view`, at `point` of the view's own space.
inline std::shared_ptr<UIKit::UITouch> begin(const std::shared_ptr<UIKit::UIView>& view, UIKit::CGPoint point)
{
    auto touch = UIKit::UITouch::create(view, view->convertTo(point, nullptr));
    view->touchesBegan({ touch }, nullptr);
    return touch;
}

inline void move(const std::shared_ptr<UIKit::UIView>& view, const std::shared_ptr<UIKit::UITouch>& touch,
    UIKit::CGPoint point)
{
    touch->update(view->convertTo(point, nullptr), UIKit::UITouch::Phase::moved, 0);
    view->touchesMoved({ touch }, nullptr);
}

inline void end(const std::shared_ptr<UIKit::UIView>& view, const std::shared_ptr<UIKit::UITouch>& touch,
    UIKit::CGPoint point)
{
    touch->update(view->convertTo(point, nullptr), UIKit::UITouch::Phase::ended, 0);
    view->touchesEnded({ touch }, nullptr);
}

inline void tap(const std::shared_ptr<UIKit::UIView>& view, UIKit::CGPoint point)
{
    end(view, begin(view, point), point);
}

} // namespace TouchSupport
