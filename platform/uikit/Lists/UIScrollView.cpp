/*
 * Keeps the content offset, size and insets of a scrolling view and works out the range in which
 * its content may rest. Offset changes meet in the one-argument setContentOffset, which moves the
 * bounds origin, asks for layout and then informs the subclass hook, the indicators and the
 * delegate, in that order. An offset set from outside ends a motion under way, while applyOffset
 * raises m_applyingMotion so that the steps of a motion do not end it. The limits derive from the
 * adjusted inset, and layout compares that inset with the last one seen to notice a change in the
 * safe area.
 */
#include "platform/uikit/Lists/UIScrollView.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <functional>

namespace UIKit {

std::shared_ptr<UIScrollView> UIScrollView::create(const CGRect& frame)
{
    // The constructor is protected, so std::make_shared could not call it.
    return std::shared_ptr<UIScrollView>(new UIScrollView(frame));
}

UIScrollView::UIScrollView(const CGRect& frame)
    : UIView(frame)
    , m_pan(UIPanGestureRecognizer::create())
{
    setClipsToBounds(true);
    // The action finds its scroll view through the sender and captures nothing, so the recognizer
    // the view owns holds no reference back to it through this closure.
    m_pan->addAction([](UIGestureRecognizer& sender) {
        if (auto scrollView = std::dynamic_pointer_cast<UIScrollView>(sender.view()))
            scrollView->handlePan(static_cast<UIPanGestureRecognizer&>(sender));
    });
}

void UIScrollView::didMoveToSuperview()
{
    UIView::didMoveToSuperview();
    // Attached here because a view cannot hand itself out while it is being made.
    if (!m_pan->view())
        addGestureRecognizer(m_pan);
}

UIScrollView::~UIScrollView()
{
    holdTrackingMode(false);
}

void UIScrollView::setContentOffset(CGPoint offset)
{
    // This comes before the equality test, so setting the current offset still stops a motion.
    if (!m_applyingMotion && m_motion)
        finishMotion(false);
    CGRect rect = bounds();
    if (rect.origin == offset)
        return;
    rect.origin = offset;
    // Calls the base class directly, because the override in this class would route the new origin
    // back into this method.
    UIView::setBounds(rect);
    setNeedsLayout();
    contentOffsetDidChange();
    updateIndicators();
    notifyDidScroll();
}

void UIScrollView::setContentOffset(CGPoint offset, bool animated)
{
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    if (offset == contentOffset()) {
        // An animation under way stops where it is; nothing new starts.
        if (m_motion)
            finishMotion(false);
        return;
    }
    // The target is not clamped, so a caller can animate to an offset outside the resting range.
    Motion motion;
    motion.kind = MotionKind::scrollingAnimation;
    motion.from = contentOffset();
    motion.to = offset;
    motion.duration = 0.3;
    startMotion(motion);
}

void UIScrollView::applyOffset(CGPoint offset)
{
    // The earlier value is put back instead of false, so a nested call from a callback does not
    // clear the flag for the outer one.
    bool applying = m_applyingMotion;
    m_applyingMotion = true;
    setContentOffset(offset);
    m_applyingMotion = applying;
}

void UIScrollView::notifyDidScroll()
{
    if (auto delegate = this->delegate())
        delegate->scrollViewDidScroll(*this);
}

void UIScrollView::setBounds(const CGRect& rect)
{
    CGRect standard = rect.standardized();
    CGPoint origin = bounds().origin;
    // The size changes first under the old origin. A new origin then goes through
    // setContentOffset, so overrides and the delegate hear of it with the new size in place.
    UIView::setBounds({ origin, standard.size });
    if (standard.origin != origin)
        setContentOffset(standard.origin);
    else
        updateIndicators();
}

// The offset is left alone, even if the content becomes too small for it.
void UIScrollView::setContentSize(CGSize size)
{
    if (m_contentSize == size)
        return;
    m_contentSize = size;
    setNeedsLayout();
    updateIndicators();
}

void UIScrollView::setContentInset(const UIEdgeInsets& insets)
{
    if (m_contentInset == insets)
        return;
    m_contentInset = insets;
    setNeedsLayout();
    updateAdjustedContentInset();
    updateIndicators();
}

void UIScrollView::setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior behavior)
{
    m_insetAdjustmentBehavior = behavior;
    setNeedsLayout();
    updateAdjustedContentInset();
}

UIEdgeInsets UIScrollView::adjustedContentInset() const
{
    if (m_insetAdjustmentBehavior == ContentInsetAdjustmentBehavior::never)
        return m_contentInset;
    UIEdgeInsets safe = safeAreaInsets();
    if (safe == UIEdgeInsets {})
        return m_contentInset;
    // Whether content is scrollable on an axis, by the content and the inset alone (the safe area
    // must not decide whether it is itself added).
    CGSize size = bounds().size;
    bool horizontal
        = m_contentSize.width + m_contentInset.horizontal() > size.width || alwaysBounceHorizontal;
    bool vertical = m_contentSize.height + m_contentInset.vertical() > size.height || alwaysBounceVertical;
    switch (m_insetAdjustmentBehavior) {
    case ContentInsetAdjustmentBehavior::always:
        horizontal = vertical = true;
        break;
    // Content that scrolls only sideways gets no top or bottom safe area. Content that scrolls on
    // neither axis does get it.
    case ContentInsetAdjustmentBehavior::automatic:
        // Lists and vertically scrolling content always keep clear of the bars above and below.
        vertical = vertical || !horizontal;
        break;
    case ContentInsetAdjustmentBehavior::scrollableAxes:
    case ContentInsetAdjustmentBehavior::never:
        break;
    }
    UIEdgeInsets insets = m_contentInset;
    if (vertical) {
        insets.top += safe.top;
        insets.bottom += safe.bottom;
    }
    if (horizontal) {
        insets.left += safe.left;
        insets.right += safe.right;
    }
    return insets;
}

void UIScrollView::updateAdjustedContentInset()
{
    UIEdgeInsets before = m_lastAdjustedInset;
    UIEdgeInsets after = adjustedContentInset();
    if (after == before)
        return;
    // Stored before the offset moves and the delegate is called, so a nested update from either
    // finds nothing changed and does not repeat the work.
    m_lastAdjustedInset = after;
    // Content resting at its top (or leading) edge stays there.
    CGPoint offset = contentOffset();
    CGPoint moved = offset;
    // If the top inset grows from 0 to 47, an offset of 0 becomes -47, while content scrolled to
    // 120 stays at 120.
    if (offset.y == -before.top)
        moved.y = -after.top;
    if (offset.x == -before.left)
        moved.x = -after.left;
    // A finger or a running motion keeps control of the offset, but the delegate still hears of
    // the new inset.
    if (moved != offset && !isTracking() && !m_motion)
        setContentOffset(moved);
    if (auto delegate = this->delegate())
        delegate->scrollViewDidChangeAdjustedContentInset(*this);
}

CGPoint UIScrollView::minimumContentOffset() const
{
    UIEdgeInsets insets = adjustedContentInset();
    return { -insets.left, -insets.top };
}

CGPoint UIScrollView::maximumContentOffset() const
{
    UIEdgeInsets insets = adjustedContentInset();
    CGSize size = bounds().size;
    CGPoint minimum = minimumContentOffset();
    // Content 1000 high with a bottom inset of 34 in a view 600 high gives 434. Content 200 high
    // gives -366, which is raised to the minimum, so short content rests at its top and the limits
    // stay in order.
    return { std::max(minimum.x, m_contentSize.width + insets.right - size.width),
        std::max(minimum.y, m_contentSize.height + insets.bottom - size.height) };
}

CGPoint UIScrollView::clampedOffset(CGPoint offset) const
{
    return ScrollPhysics::clamp(offset, minimumContentOffset(), maximumContentOffset());
}

bool UIScrollView::canScrollHorizontally() const
{
    if (!isScrollEnabled)
        return false;
    // The always-bounce flag counts only while bounces is on.
    return maximumContentOffset().x > minimumContentOffset().x || (bounces && alwaysBounceHorizontal);
}

bool UIScrollView::canScrollVertically() const
{
    if (!isScrollEnabled)
        return false;
    return maximumContentOffset().y > minimumContentOffset().y || (bounces && alwaysBounceVertical);
}

void UIScrollView::layoutSubviews()
{
    UIView::layoutSubviews();
    // The safe area arrives with layout (the window's, as the view moves under the bars).
    updateAdjustedContentInset();
    updateIndicators();
}

bool UIScrollView::scrollToTop(UIView& root)
{
    std::vector<UIScrollView*> candidates;
    std::function<void(UIView&)> visit = [&](UIView& view) {
        // A hidden or almost transparent view rules out its whole subtree.
        if (view.isHidden() || view.alpha() <= 0.01)
            return;
        if (auto* scrollView = dynamic_cast<UIScrollView*>(&view); scrollView && scrollView->scrollsToTop)
            candidates.push_back(scrollView);
        // The walk goes on below a candidate, so a scroll view nested in another counts too, and
        // two that both allow the gesture cancel it.
        for (auto& subview : view.subviews())
            visit(*subview);
    };
    visit(root);
    // As on the platform, the gesture is ambiguous with several candidates and does nothing.
    if (candidates.size() != 1)
        return false;
    UIScrollView& scrollView = *candidates.front();
    auto delegate = scrollView.delegate();
    if (delegate && !delegate->scrollViewShouldScrollToTop(scrollView))
        return false;
    CGPoint top { scrollView.contentOffset().x, scrollView.minimumContentOffset().y };
    scrollView.setContentOffset(top, true);
    // Content already at the top starts no motion, so the delegate is told at once. Otherwise the
    // flag marks the motion to report its arrival when it ends.
    if (scrollView.m_motion)
        scrollView.m_motion->endsAtTop = true;
    else if (delegate)
        delegate->scrollViewDidScrollToTop(scrollView);
    return true;
}

} // namespace UIKit
