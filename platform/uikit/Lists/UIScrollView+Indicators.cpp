// The scroll indicators: thin bars along the right and bottom edges that show which part of the
// content is in view. They are layers, not subviews, so the view tree holds only the content, and
// they are in the layer tree only while the view moves or flashes them.
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Lists/UIScrollView.h"

#include <algorithm>

namespace UIKit {

namespace {

constexpr CGFloat indicatorThickness = 3;
constexpr CGFloat indicatorInset = 3;
constexpr CGFloat indicatorMinimumLength = 36;
constexpr double flashDuration = 0.5;

std::shared_ptr<CALayer> makeIndicator()
{
    auto layer = CALayer::create();
    layer->name = "UIScrollView indicator";
    layer->setBackgroundColor(CoreGraphics::CGColor { 0, 0, 0, 0.35 });
    layer->setCornerRadius(indicatorThickness / 2);
    return layer;
}

// Where a bar of a track `track` long lies for content `content` long with `visible` of it in view
// at `offset` (from the resting minimum): shorter near the ends and when pulled past them.
std::pair<CGFloat, CGFloat> barSpan(CGFloat track, CGFloat content, CGFloat visible, CGFloat offset)
{
    CGFloat length = content > 0 ? track * std::min(1.0, visible / content) : track;
    CGFloat scrollable = std::max(0.0, content - visible);
    CGFloat overshoot = offset < 0 ? -offset : offset > scrollable ? offset - scrollable : 0;
    length = std::max(indicatorThickness * 2, std::max(indicatorMinimumLength, length) - overshoot);
    length = std::min(length, track);
    CGFloat fraction = scrollable > 0 ? std::clamp(offset / scrollable, 0.0, 1.0) : 0;
    return { (track - length) * fraction, length };
}

} // namespace

void UIScrollView::flashScrollIndicators()
{
    m_flashIndicatorsUntil = Foundation::RunLoop::main().now() + flashDuration;
    updateIndicators();
    std::weak_ptr<UIResponder> weak = weak_from_this();
    Foundation::DispatchQueue::main().asyncAfter(flashDuration, [weak] {
        if (auto self = std::static_pointer_cast<UIScrollView>(weak.lock()))
            self->updateIndicators();
    });
}

void UIScrollView::updateIndicators()
{
    bool moving = m_dragging || m_motion.has_value() || m_pinch.has_value();
    bool flashing = m_flashIndicatorsUntil >= 0 && Foundation::RunLoop::main().now() < m_flashIndicatorsUntil;
    bool active = moving || flashing;
    CGRect rect = bounds();
    UIEdgeInsets insets = adjustedContentInset();
    CGPoint minimum = minimumContentOffset();

    bool vertical = active && showsVerticalScrollIndicator && canScrollVertically();
    bool horizontal = active && showsHorizontalScrollIndicator && canScrollHorizontally();
    CGFloat verticalTrack
        = rect.height() - insets.vertical() - indicatorInset * 2 - (horizontal ? indicatorThickness : 0);
    CGFloat horizontalTrack
        = rect.width() - insets.horizontal() - indicatorInset * 2 - (vertical ? indicatorThickness : 0);

    auto place = [&](std::shared_ptr<CALayer>& indicator, bool show, const CGRect& frame) {
        if (!show) {
            if (indicator && indicator->superlayer())
                indicator->removeFromSuperlayer();
            return;
        }
        if (!indicator)
            indicator = makeIndicator();
        indicator->setFrame(frame);
        // Above every subview's layer, also one added since.
        if (indicator->superlayer() != layer().get() || layer()->sublayers().back() != indicator)
            layer()->addSublayer(indicator);
    };

    if (vertical && verticalTrack > 0) {
        auto [start, length] = barSpan(verticalTrack, m_contentSize.height, rect.height() - insets.vertical(),
            rect.origin.y - minimum.y);
        place(m_verticalIndicator, true,
            { rect.maxX() - indicatorInset - indicatorThickness,
                rect.origin.y + insets.top + indicatorInset + start, indicatorThickness, length });
    } else {
        place(m_verticalIndicator, false, {});
    }
    if (horizontal && horizontalTrack > 0) {
        auto [start, length] = barSpan(horizontalTrack, m_contentSize.width,
            rect.width() - insets.horizontal(), rect.origin.x - minimum.x);
        place(m_horizontalIndicator, true,
            { rect.origin.x + insets.left + indicatorInset + start,
                rect.maxY() - indicatorInset - indicatorThickness, length, indicatorThickness });
    } else {
        place(m_horizontalIndicator, false, {});
    }
}

} // namespace UIKit
