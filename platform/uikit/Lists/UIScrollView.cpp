#include "platform/uikit/Lists/UIScrollView.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <functional>

namespace UIKit {

std::shared_ptr<UIScrollView> UIScrollView::create(const CGRect& frame)
{
    return std::shared_ptr<UIScrollView>(new UIScrollView(frame));
}

UIScrollView::UIScrollView(const CGRect& frame)
    : UIView(frame)
{
    setClipsToBounds(true);
}

UIScrollView::~UIScrollView()
{
    holdTrackingMode(false);
}

void UIScrollView::setContentOffset(CGPoint offset)
{
    if (!m_applyingMotion && m_motion)
        finishMotion(false);
    CGRect rect = bounds();
    if (rect.origin == offset)
        return;
    rect.origin = offset;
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
    Motion motion;
    motion.kind = MotionKind::scrollingAnimation;
    motion.from = contentOffset();
    motion.to = offset;
    motion.duration = 0.3;
    startMotion(motion);
}

void UIScrollView::applyOffset(CGPoint offset)
{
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
    UIView::setBounds({ origin, standard.size });
    if (standard.origin != origin)
        setContentOffset(standard.origin);
    else
        updateIndicators();
}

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
    if (adjustedContentInset() != m_lastAdjustedInset) {
        m_lastAdjustedInset = adjustedContentInset();
        if (auto delegate = this->delegate())
            delegate->scrollViewDidChangeAdjustedContentInset(*this);
    }
}

void UIScrollView::setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior behavior)
{
    m_insetAdjustmentBehavior = behavior;
    setNeedsLayout();
}

UIEdgeInsets UIScrollView::adjustedContentInset() const
{
    return m_contentInset;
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
    UIEdgeInsets adjusted = adjustedContentInset();
    if (adjusted != m_lastAdjustedInset) {
        m_lastAdjustedInset = adjusted;
        if (auto delegate = this->delegate())
            delegate->scrollViewDidChangeAdjustedContentInset(*this);
    }
    updateIndicators();
}

bool UIScrollView::scrollToTop(UIView& root)
{
    std::vector<UIScrollView*> candidates;
    std::function<void(UIView&)> visit = [&](UIView& view) {
        if (view.isHidden() || view.alpha() <= 0.01)
            return;
        if (auto* scrollView = dynamic_cast<UIScrollView*>(&view); scrollView && scrollView->scrollsToTop)
            candidates.push_back(scrollView);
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
    if (scrollView.m_motion)
        scrollView.m_motion->endsAtTop = true;
    else if (delegate)
        delegate->scrollViewDidScrollToTop(scrollView);
    return true;
}

} // namespace UIKit
