#pragma once

// What a scroll view tells its delegate, and asks it. Every operation is optional: the defaults do
// nothing or give the platform's answer. Table and collection view delegates extend this interface
// (virtually, so one object can serve several kinds of list).
#include "platform/uikit/UIGeometry.h"

#include <memory>

namespace UIKit {

class UIScrollView;
class UIView;

class UIScrollViewDelegate {
public:
    virtual ~UIScrollViewDelegate() = default;

    // Every change of the content offset: drags, deceleration, zooming, animated and programmatic
    // scrolls alike.
    virtual void scrollViewDidScroll(UIScrollView&) { }

    virtual void scrollViewWillBeginDragging(UIScrollView&) { }
    // `velocity` is in points per millisecond, positive towards larger offsets. `targetContentOffset`
    // is where the content will come to rest; the delegate may change it.
    virtual void scrollViewWillEndDragging(UIScrollView&, CGPoint velocity, CGPoint& targetContentOffset) { }
    virtual void scrollViewDidEndDragging(UIScrollView&, bool willDecelerate) { }
    virtual void scrollViewWillBeginDecelerating(UIScrollView&) { }
    virtual void scrollViewDidEndDecelerating(UIScrollView&) { }
    // The end of an animated scroll started by code (setContentOffset or a list's scroll-to).
    virtual void scrollViewDidEndScrollingAnimation(UIScrollView&) { }

    // The view that zooming scales; without one the scroll view does not zoom.
    virtual std::shared_ptr<UIView> viewForZooming(UIScrollView&) { return nullptr; }
    // At the start of a pinch and of an animated zoom.
    virtual void scrollViewWillBeginZooming(UIScrollView&, UIView* view) { }
    virtual void scrollViewDidZoom(UIScrollView&) { }
    // When a pinch (and its bounce back into range) or an animated zoom has ended.
    virtual void scrollViewDidEndZooming(UIScrollView&, UIView* view, CGFloat scale) { }

    virtual bool scrollViewShouldScrollToTop(UIScrollView&) { return true; }
    virtual void scrollViewDidScrollToTop(UIScrollView&) { }
    virtual void scrollViewDidChangeAdjustedContentInset(UIScrollView&) { }
};

} // namespace UIKit
