#pragma once

// A view that shows part of a larger content area and moves over it. The content offset is the
// bounds origin: every pan, flick, zoom, animated or programmatic scroll changes it through the one
// overridable `setContentOffset` and is reported to the delegate as a scroll.
//
// Input comes from the screen. A drag is the scroll view's own pan gesture recognizer, so it takes
// part in the window's arbitration with the recognizers around it (their delegates, simultaneous
// recognition, failure requirements); it begins only along an axis the view scrolls, so a
// horizontal list inside a vertically dragged container leaves vertical drags to the container. A
// release decelerates or pages. Touches still reach the scroll view through the responder chain:
// a touch stops motion, one that does not become a drag is a tap, and two touches pinch. The
// screen's wheel and pinch events arrive through `scrollWheel` and `pinch`. Motion runs on the main
// run loop's clock, so tests drive it with a virtual clock. While a finger tracks, the run loop is
// in its tracking mode.
#include "platform/uikit/Gestures/UIPanGestureRecognizer.h"
#include "platform/uikit/Lists/ScrollPhysics.h"
#include "platform/uikit/Lists/UIScrollViewDelegate.h"
#include "platform/uikit/UIView.h"

#include <functional>
#include <memory>
#include <optional>

namespace UIKit {

class UIScrollView : public UIView {
public:
    static std::shared_ptr<UIScrollView> create(const CGRect& frame = {});
    ~UIScrollView() override;

    enum class ContentInsetAdjustmentBehavior {
        automatic,
        scrollableAxes,
        never,
        always,
    };
    // The phases of a two-finger gesture that the screen reports.
    enum class GesturePhase {
        began,
        changed,
        ended,
        cancelled,
    };

    static constexpr CGFloat normalDecelerationRate = ScrollPhysics::normalDecelerationRate;
    static constexpr CGFloat fastDecelerationRate = ScrollPhysics::fastDecelerationRate;

    // Content geometry.
    CGPoint contentOffset() const { return bounds().origin; }
    // Every change of the offset comes through here; overrides must call this one.
    virtual void setContentOffset(CGPoint);
    // Animated: moves there on the run loop's clock and then tells the delegate
    // `scrollViewDidEndScrollingAnimation`; nothing happens when the offset is already there.
    void setContentOffset(CGPoint, bool animated);
    CGSize contentSize() const { return m_contentSize; }
    void setContentSize(CGSize);
    UIEdgeInsets contentInset() const { return m_contentInset; }
    // Content resting at its top (leading) edge stays at the edge when the insets change.
    void setContentInset(const UIEdgeInsets&);
    ContentInsetAdjustmentBehavior contentInsetAdjustmentBehavior() const
    {
        return m_insetAdjustmentBehavior;
    }
    void setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior);
    // The content inset plus, as the behaviour says, the safe area the scroll view lies under: never,
    // always, on scrollable axes only, or automatically (scrollable axes, and the top and bottom of
    // content that does not scroll sideways).
    UIEdgeInsets adjustedContentInset() const;
    // Offsets at which the content rests (the edges of the inset-extended content).
    CGPoint minimumContentOffset() const;
    CGPoint maximumContentOffset() const;

    // Behaviour.
    bool isScrollEnabled { true };
    bool isPagingEnabled { false };
    bool bounces { true };
    bool alwaysBounceVertical { false };
    bool alwaysBounceHorizontal { false };
    bool bouncesZoom { true };
    bool showsVerticalScrollIndicator { true };
    bool showsHorizontalScrollIndicator { true };
    bool scrollsToTop { true };
    // Of speed kept per millisecond when a flick decelerates.
    CGFloat decelerationRate { normalDecelerationRate };

    // The recognizer of the drags that scroll the view; attached to it once it is in a tree.
    const std::shared_ptr<UIPanGestureRecognizer>& panGestureRecognizer() const { return m_pan; }

    // State.
    bool isTracking() const { return m_touch != nullptr || isPanning(); }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_motion && m_motion->kind == MotionKind::decelerating; }
    bool isZooming() const { return m_pinch.has_value(); }
    bool isZoomBouncing() const { return m_motion && m_motion->kind == MotionKind::zoomBouncing; }

    // Zooming scales the delegate's view for zooming by setting its transform to scale(zoomScale)
    // with its frame at the content's origin; the content size follows its frame.
    CGFloat minimumZoomScale { 1 };
    CGFloat maximumZoomScale { 1 };
    CGFloat zoomScale() const { return m_zoomScale; }
    // Clamped to the minimum and maximum; keeps the middle of the visible content in the middle.
    void setZoomScale(CGFloat, bool animated = false);
    // Scales so that `rect` (in the zooming view's space) just fits the bounds, within the zoom
    // limits, and centres it, as far as the content allows.
    void zoom(const CGRect& rect, bool animated);

    std::shared_ptr<UIScrollViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UIScrollViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // The screen's input besides touches. A wheel (or trackpad) scroll by `delta` points of content,
    // reported as a short drag that ends a moment after the last wheel event; paging views move a
    // page per wheel burst. Returns whether the view scrolled.
    bool scrollWheel(CGPoint delta);
    // The screen knows the wheel or trackpad scroll is over: the short drag ends now.
    void scrollWheelEnded();
    // A pinch about `center` (in the window's space); `scale` is relative to the start of the
    // gesture. It zooms only when there is a view for zooming and the limits allow it.
    void pinch(GesturePhase, CGFloat scale, CGPoint center);
    // A tap on the status bar: scrolls the single visible scroll view of the tree that allows it to
    // its top. Returns whether one did.
    static bool scrollToTop(UIView& root);
    // For the screen: gives a wheel event at `point` (window space) to the innermost scroll view under
    // it that scrolls that way, and a pinch to the innermost one under its centre that zooms (kept
    // for the whole gesture). Return whether a scroll view took the event.
    static bool dispatchScrollWheel(UIView& root, CGPoint point, CGPoint delta);
    static bool dispatchPinch(UIView& root, GesturePhase, CGFloat scale, CGPoint center);

    // Shows the scroll indicators for a moment.
    void flashScrollIndicators();
    // Stops any animated scroll, deceleration or bounce where it is.
    void stopScrolling();

    void setBounds(const CGRect&) override;
    void layoutSubviews() override;
    void didMoveToSuperview() override;
    // The scroll view's pan begins only along an axis it scrolls, and not while it zooms.
    bool gestureRecognizerShouldBegin(UIGestureRecognizer&) override;
    void touchesBegan(const UITouches&, const UIEvent*) override;
    void touchesMoved(const UITouches&, const UIEvent*) override;
    void touchesEnded(const UITouches&, const UIEvent*) override;
    void touchesCancelled(const UITouches&, const UIEvent*) override;

protected:
    explicit UIScrollView(const CGRect& frame);

    // A touch that may become a tap went down, at a point of the bounds space; lists highlight.
    virtual void touchDidBegin(CGPoint) { }
    // The touch became a drag, moved too far, stopped motion or was cancelled: no tap.
    virtual void touchWillNotTap() { }
    // The touch ended as a tap.
    virtual void touchDidTap(CGPoint) { }
    // Called after each change of the content offset, before the delegate hears of it.
    virtual void contentOffsetDidChange() { }

    // Whether content can move along an axis: more content than room, or a bounce that is always on.
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    // Moves the content offset by `delta` without disturbing a drag or motion under way (which move
    // along), for lists whose rows above the visible ones changed height.
    void shiftContentOffset(CGPoint delta);
    // Animated scrolls started by subclasses (scroll-to-row, scroll-to-item) end like setContentOffset.
    void scrollTo(CGPoint offset, bool animated) { setContentOffset(offset, animated); }

private:
    enum class MotionKind {
        scrollingAnimation, // setContentOffset(animated:) and friends
        decelerating, // after a drag, a page settle, or a bounce back into range
        zoomAnimation, // setZoomScale / zoom(to:) animated
        zoomBouncing, // a pinch released beyond the zoom limits
    };
    struct Motion {
        MotionKind kind { MotionKind::scrollingAnimation };
        double start { 0 };
        CGPoint from;
        CGPoint to;
        CGFloat fromScale { 1 };
        CGFloat toScale { 1 };
        // Timed motions ease out over `duration`; decays follow `decay` until `duration` ms.
        double duration { 0 };
        std::optional<ScrollPhysics::Decay> decay;
        unsigned generation { 0 };
        // A status-bar tap's scroll, which ends in scrollViewDidScrollToTop.
        bool endsAtTop { false };
    };
    struct Pinch {
        CGFloat startScale { 1 };
        // The content point under the pinch centre, at zoom scale 1.
        CGPoint anchor;
        std::shared_ptr<UIView> view;
    };

    // Compares the adjusted inset with the one last seen; on a change moves content that rested at
    // its edge and tells the delegate.
    void updateAdjustedContentInset();
    // Applies one offset from a motion or gesture, without stopping the motion.
    void applyOffset(CGPoint);
    void notifyDidScroll();
    CGPoint clampedOffset(CGPoint) const;

    // Motion (UIScrollView+Motion.cpp).
    void startMotion(Motion);
    void scheduleTick(unsigned generation);
    void tick(unsigned generation);
    void finishMotion(bool reachedEnd);
    void settle(CGPoint velocityPerMillisecond);
    void bounceBackIfNeeded();
    void holdTrackingMode(bool);

    // Touches, the pan and the wheel (UIScrollView+Touches.cpp).
    void handlePan(UIPanGestureRecognizer&);
    bool isPanning() const;
    void beginDrag();
    void dragTo(CGPoint touchLocation);
    CGPoint rubberBanded(CGPoint unclamped) const;
    CGPoint touchLocationInWindow() const;
    void pinchTouchesChanged();
    void endWheelGesture();

    // Zooming (UIScrollView+Zooming.cpp).
    std::shared_ptr<UIView> viewForZooming();
    bool canZoom();
    // Scales the zooming view and sets the content size; returns whether there was a view.
    bool applyZoomScale(CGFloat scale);
    // Zooms keeping `anchor` (content point at scale 1) under `point` of the frame (bounds space
    // relative to the offset); clamps the offset when asked.
    void zoomAbout(CGFloat scale, CGPoint anchor, CGPoint point, bool clamp);
    void animateZoom(CGFloat scale, CGPoint offset, MotionKind);
    CGFloat rubberBandedScale(CGFloat scale) const;

    // Indicators (UIScrollView+Indicators.cpp).
    void updateIndicators();

    std::weak_ptr<UIScrollViewDelegate> m_delegate;
    CGSize m_contentSize;
    UIEdgeInsets m_contentInset;
    ContentInsetAdjustmentBehavior m_insetAdjustmentBehavior { ContentInsetAdjustmentBehavior::automatic };
    UIEdgeInsets m_lastAdjustedInset;
    CGFloat m_zoomScale { 1 };

    std::optional<Motion> m_motion;
    unsigned m_motionGeneration { 0 };
    bool m_applyingMotion { false };
    bool m_holdsTrackingMode { false };

    std::shared_ptr<UIPanGestureRecognizer> m_pan;
    std::shared_ptr<UITouch> m_touch;
    std::shared_ptr<UITouch> m_secondTouch;
    // Where the touch went down, then (while dragging) where the pan last moved the content from,
    // in the frame: the bounds space less the offset.
    CGPoint m_touchStart;
    bool m_dragging { false };
    bool m_mayTap { false };
    // The offset the drag would have without the rubber band, and the offset last applied.
    CGPoint m_dragUnclamped;
    CGPoint m_dragApplied;
    ScrollPhysics::VelocityTracker m_velocity;
    std::optional<Pinch> m_pinch;
    CGFloat m_touchPinchStartDistance { 0 };

    bool m_wheelDragging { false };
    unsigned m_wheelGeneration { 0 };

    std::shared_ptr<CALayer> m_horizontalIndicator;
    std::shared_ptr<CALayer> m_verticalIndicator;
    double m_flashIndicatorsUntil { -1 };
};

} // namespace UIKit
