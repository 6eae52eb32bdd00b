// Zooming: the delegate's view for zooming is scaled by its transform, its frame kept at the
// content's origin, and the content size follows its frame.
#include "platform/uikit/Lists/UIScrollView.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

std::shared_ptr<UIView> UIScrollView::viewForZooming()
{
    auto delegate = this->delegate();
    return delegate ? delegate->viewForZooming(*this) : nullptr;
}

// With equal limits, as with the defaults of 1 and 1, the range is closed and the delegate is not
// even asked for a view.
bool UIScrollView::canZoom()
{
    return maximumZoomScale > minimumZoomScale && viewForZooming() != nullptr;
}

bool UIScrollView::applyZoomScale(CGFloat scale)
{
    auto view = viewForZooming();
    // Written as a negation so that NaN is refused along with zero and negative scales. This keeps
    // m_zoomScale positive, and setZoomScale divides by it.
    if (!view || !(scale > 0))
        return false;
    m_zoomScale = scale;
    view->setTransform(CGAffineTransform::scale(scale, scale));
    CGSize size = view->bounds().size;
    CGPoint anchor = view->layer()->anchorPoint();
    // The bounds size is unscaled, and the centre is where the anchor point lands, so this puts
    // the frame's origin at zero. A 100 by 200 view at scale 2 with its anchor in the middle gets
    // the centre (100, 200) and a frame of 200 by 400.
    view->setCenter({ anchor.x * size.width * scale, anchor.y * size.height * scale });
    setContentSize({ size.width * scale, size.height * scale });
    return true;
}

void UIScrollView::zoomAbout(CGFloat scale, CGPoint anchor, CGPoint point, bool clamp)
{
    // The scale goes first because it also sets the content size, from which clampedOffset takes
    // its limits.
    if (!applyZoomScale(scale))
        return;
    // A content point lies at its position times the scale. To show x 150 at scale 2 under point
    // 100, the offset must be 300 - 100 = 200.
    CGPoint offset { anchor.x * scale - point.x, anchor.y * scale - point.y };
    if (clamp)
        offset = clampedOffset(offset);
    applyOffset(offset);
    if (auto delegate = this->delegate())
        delegate->scrollViewDidZoom(*this);
}

CGFloat UIScrollView::rubberBandedScale(CGFloat scale) const
{
    CGFloat minimum = minimumZoomScale;
    // Raised to at least the minimum, since std::clamp needs ordered limits.
    CGFloat maximum = std::max(minimumZoomScale, maximumZoomScale);
    if (!bouncesZoom)
        return std::clamp(scale, minimum, maximum);
    // Past a limit the scale follows the fingers ever more reluctantly.
    if (scale > maximum)
        return maximum * std::pow(scale / maximum, 0.3);
    // A scale of zero or less skips the power, which would give NaN for a negative base, and is
    // returned unchanged for applyZoomScale to refuse.
    if (scale < minimum && scale > 0)
        return minimum * std::pow(scale / minimum, 0.3);
    return scale;
}

void UIScrollView::setZoomScale(CGFloat scale, bool animated)
{
    auto view = viewForZooming();
    if (!view)
        return;
    scale = std::clamp(scale, minimumZoomScale, std::max(minimumZoomScale, maximumZoomScale));
    CGSize size = bounds().size;
    CGPoint offset = contentOffset();
    CGPoint middle { size.width / 2, size.height / 2 };
    CGPoint anchor { (offset.x + middle.x) / m_zoomScale, (offset.y + middle.y) / m_zoomScale };
    if (!animated) {
        // zoomAbout moves the content through applyOffset, which leaves a running motion alone, so
        // the motion has to be ended here.
        if (m_motion)
            finishMotion(false);
        zoomAbout(scale, anchor, middle, true);
        return;
    }
    // The content size still belongs to the old scale until the animation runs, so the furthest
    // offset is worked out from the size the view will have.
    CGSize zoomed { view->bounds().size.width * scale, view->bounds().size.height * scale };
    UIEdgeInsets insets = adjustedContentInset();
    CGPoint minimum = minimumContentOffset();
    CGPoint maximum { std::max(minimum.x, zoomed.width + insets.right - size.width),
        std::max(minimum.y, zoomed.height + insets.bottom - size.height) };
    CGPoint target = ScrollPhysics::clamp(
        { anchor.x * scale - middle.x, anchor.y * scale - middle.y }, minimum, maximum);
    animateZoom(scale, target, MotionKind::zoomAnimation);
}

void UIScrollView::zoom(const CGRect& rect, bool animated)
{
    auto view = viewForZooming();
    CGRect target = rect.standardized();
    if (!view || target.isNull() || target.width() <= 0 || target.height() <= 0)
        return;
    CGSize size = bounds().size;
    // The smaller ratio lets the whole rectangle fit. For bounds of 300 by 600 and a target of 100
    // by 100 the ratios are 3 and 6, so the scale is 3.
    CGFloat scale = std::min(size.width / target.width(), size.height / target.height());
    scale = std::clamp(scale, minimumZoomScale, std::max(minimumZoomScale, maximumZoomScale));
    CGSize zoomed { view->bounds().size.width * scale, view->bounds().size.height * scale };
    UIEdgeInsets insets = adjustedContentInset();
    CGPoint minimum = minimumContentOffset();
    CGPoint maximum { std::max(minimum.x, zoomed.width + insets.right - size.width),
        std::max(minimum.y, zoomed.height + insets.bottom - size.height) };
    CGPoint offset = ScrollPhysics::clamp(
        { target.midX() * scale - size.width / 2, target.midY() * scale - size.height / 2 }, minimum,
        maximum);
    if (animated) {
        animateZoom(scale, offset, MotionKind::zoomAnimation);
        return;
    }
    if (m_motion)
        finishMotion(false);
    applyZoomScale(scale);
    applyOffset(offset);
    if (auto delegate = this->delegate())
        delegate->scrollViewDidZoom(*this);
}

void UIScrollView::animateZoom(CGFloat scale, CGPoint offset, MotionKind kind)
{
    // A zoomBouncing motion skips this announcement. The call comes before the motion is filled
    // in, so the starting offset and scale include whatever the delegate changes here.
    if (kind == MotionKind::zoomAnimation) {
        if (auto delegate = this->delegate())
            delegate->scrollViewWillBeginZooming(*this, viewForZooming().get());
    }
    Motion motion;
    motion.kind = kind;
    motion.from = contentOffset();
    motion.to = offset;
    motion.fromScale = m_zoomScale;
    motion.toScale = scale;
    motion.duration = 0.3;
    startMotion(motion);
}

} // namespace UIKit
