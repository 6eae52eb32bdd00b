// Layout passes, sizing and the springs-and-struts resizing of subviews.
#include "platform/uikit/UIView.h"

#include "platform/uikit/AutoLayout/LayoutEngine.h"

#include <array>

namespace UIKit {

void UIView::layoutSubviews()
{ }

void UIView::layoutIfNeeded()
{
    // Constraints are solved for the whole tree before any layoutSubviews, and again when layout
    // code changed them, so layout code always sees the frames its constraints give.
    for (int round = 0; round < LayoutEngine::maximumRounds; ++round) {
        bool framesChanged = LayoutEngine::updateTree(*this);
        if (round > 0 && !framesChanged)
            break;
        UIView* top = this;
        while (top->m_superview && top->m_superview->m_needsLayout)
            top = top->m_superview;
        top->layoutSubtree();
    }
}

void UIView::layoutSubtree()
{
    // Keep this view alive, and walk a copy: layout code may rearrange the tree.
    auto keep = weak_from_this().lock();
    if (m_needsLayout) {
        m_needsLayout = false;
        if (m_viewDelegate)
            m_viewDelegate->rootViewWillLayoutSubviews();
        layoutSubviews();
        if (m_viewDelegate)
            m_viewDelegate->rootViewDidLayoutSubviews();
    }
    auto subviews = m_subviews;
    for (auto& subview : subviews)
        subview->layoutSubtree();
}

CGSize UIView::sizeThatFits(CGSize) const
{
    return bounds().size;
}

void UIView::sizeToFit()
{
    CGRect rect = frame();
    rect.size = sizeThatFits(bounds().size);
    setFrame(rect);
}

CGSize UIView::intrinsicContentSize() const
{
    return { noIntrinsicMetric, noIntrinsicMetric };
}

void UIView::invalidateIntrinsicContentSize()
{
    LayoutEngine::intrinsicContentSizeDidChange(*this);
    setNeedsLayout();
    if (m_superview)
        m_superview->setNeedsLayout();
}

void UIView::boundsSizeChanged(CGSize oldSize)
{
    CGSize newSize = bounds().size;
    if (oldSize == newSize)
        return;
    LayoutEngine::geometryDidChange(*this);
    setNeedsLayout();
    if (contentMode == UIViewContentMode::redraw)
        setNeedsDisplay();
    if (!autoresizesSubviews)
        return;
    auto subviews = m_subviews;
    for (auto& subview : subviews) {
        if (subview->translatesAutoresizingMaskIntoConstraints
            && subview->autoresizingMask != UIViewAutoresizing::none)
            autoresizeSubview(*subview, oldSize, newSize);
    }
}

namespace {

// Shares `delta` among the flexible parts of one axis (margin before, size, margin after) in
// proportion to their current lengths, or equally when they are all zero.
std::array<CGFloat, 3> distribute(std::array<CGFloat, 3> parts, std::array<bool, 3> flexible, CGFloat delta)
{
    CGFloat total = 0;
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        if (flexible[i]) {
            total += parts[i];
            ++count;
        }
    }
    if (count == 0)
        return parts;
    for (int i = 0; i < 3; ++i) {
        if (flexible[i])
            parts[i] += total != 0 ? delta * parts[i] / total : delta / count;
    }
    return parts;
}

} // namespace

void UIView::autoresizeSubview(UIView& subview, CGSize oldSize, CGSize newSize)
{
    unsigned mask = subview.autoresizingMask;
    CGRect frame = subview.frame();
    auto horizontal = distribute({ frame.origin.x, frame.size.width, oldSize.width - frame.maxX() },
        { bool(mask & UIViewAutoresizing::flexibleLeftMargin), bool(mask & UIViewAutoresizing::flexibleWidth),
            bool(mask & UIViewAutoresizing::flexibleRightMargin) },
        newSize.width - oldSize.width);
    auto vertical = distribute({ frame.origin.y, frame.size.height, oldSize.height - frame.maxY() },
        { bool(mask & UIViewAutoresizing::flexibleTopMargin), bool(mask & UIViewAutoresizing::flexibleHeight),
            bool(mask & UIViewAutoresizing::flexibleBottomMargin) },
        newSize.height - oldSize.height);
    subview.setFrame(
        { horizontal[0], vertical[0], std::max(horizontal[1], 0.0), std::max(vertical[1], 0.0) });
}

} // namespace UIKit
