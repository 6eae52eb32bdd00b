/*
 * Draws the crop rectangle's border, corner marks and two sets of lines, laid out by different
 * means: corners by autoresizing, lines by constraints, and the border redone from the current
 * bounds at each layout pass. Creation makes the corners and the guide; crop lines come only once
 * a line count is set. Both sets are shown and dismissed through one shared pair of methods, told
 * apart by a flag and an alpha setter, whose animation blocks hold the view weakly so that a fade
 * doesn't keep it alive.
 */
#include "split/crop/TWKCropView.h"

#include "platform/uikit/CAShapeLayer.h"
#include "split/crop/EqualConstraint.h"

namespace Kasels {

using namespace UIKit;
using Attribute = NSLayoutAttribute;

namespace {
constexpr CGFloat lineAlpha = 0.5;
constexpr double lineFadeDuration = 0.25;
} // namespace

std::shared_ptr<TWKCropView> TWKCropView::create(
    const CGRect& frame, CGFloat cornerBorderWidth, CGFloat cornerBorderLength)
{
    auto view = std::shared_ptr<TWKCropView>(new TWKCropView(frame));
    // Both sizes must be in before the setup, which reads them once; changing the fields later
    // moves no corner mark.
    view->cornerBorderWidth = cornerBorderWidth;
    view->cornerBorderLength = cornerBorderLength;
    view->setupCropView();
    return view;
}

TWKCropView::TWKCropView(const CGRect& frame)
    : UIView(frame)
{ }

void TWKCropView::setupCropView()
{
    setupCropLines();
    CGFloat l = cornerBorderLength;
    CGFloat w = bounds().width();
    CGFloat h = bounds().height();
    using Corner = TWKCropCornerView::CornerType;
    struct Placement {
        Corner type;
        CGPoint center;
    };
    // Each mark is centred half its length from two edges: in a 300 by 200 rectangle with a length
    // of 22 the bottom right centre is (289, 189), so the mark reaches exactly to (300, 200).
    for (const Placement& corner : { Placement { Corner::topLeft, { l / 2, l / 2 } },
             Placement { Corner::topRight, { w - l / 2, l / 2 } },
             Placement { Corner::bottomRight, { w - l / 2, h - l / 2 } },
             Placement { Corner::bottomLeft, { l / 2, h - l / 2 } } }) {
        auto view = TWKCropCornerView::create(corner.type, cornerBorderWidth, l);
        view->setCenter(corner.center);
        addSubview(view);
    }
}

void TWKCropView::setNumberOfHorizontalCropLines(int count)
{
    m_numberOfHorizontalCropLines = count;
    rebuildCropLines(LinePlacement::horizontal);
}

void TWKCropView::setNumberOfVerticalCropLines(int count)
{
    m_numberOfVerticalCropLines = count;
    rebuildCropLines(LinePlacement::vertical);
}

void TWKCropView::rebuildCropLines(LinePlacement placement)
{
    bool horizontal = placement == LinePlacement::horizontal;
    auto& lines = horizontal ? horizontalCropLines : verticalCropLines;
    // Replacing the list alone would leave the old lines on screen, because the crop view holds
    // its subviews itself. The new lines get no alpha here; `setCropLinesAlpha` gives it at the
    // next show or dismiss.
    for (auto& line : lines)
        line->removeFromSuperview();
    lines = makeCropLines<TWKCropLine>(
        horizontal ? m_numberOfHorizontalCropLines : m_numberOfVerticalCropLines, placement);
}

const std::vector<std::shared_ptr<TWKCropGridLine>>& TWKCropView::horizontalGridLines()
{
    if (m_horizontalGridLines.empty())
        m_horizontalGridLines = makeCropLines<TWKCropGridLine>(1, LinePlacement::horizontal);
    return m_horizontalGridLines;
}

const std::vector<std::shared_ptr<TWKCropGridLine>>& TWKCropView::verticalGridLines()
{
    if (m_verticalGridLines.empty())
        m_verticalGridLines = makeCropLines<TWKCropGridLine>(2, LinePlacement::vertical);
    return m_verticalGridLines;
}

void TWKCropView::placeLine(UIView& line, LinePlacement placement, double multiplier)
{
    // The line must be a subview before constraints that tie it to the crop view are added, and
    // its autoresizing mask must not turn into constraints that would fight them.
    addSubview(line.sharedView());
    line.translatesAutoresizingMaskIntoConstraints = false;
    auto item = NSLayoutItem::of(line);
    auto crop = NSLayoutItem::of(*this);
    // The crop view's centre in its own space is half its side, so the multiplier places the line
    // at its fraction of the side.
    if (placement == LinePlacement::horizontal) {
        addEqualConstraint(*this, item, Attribute::leading, crop, Attribute::leading);
        addEqualConstraint(*this, item, Attribute::trailing, crop, Attribute::trailing);
        addEqualConstraint(*this, item, Attribute::height, {}, Attribute::notAnAttribute, 1, 1);
        addEqualConstraint(*this, item, Attribute::centerY, crop, Attribute::centerY, multiplier);
    } else {
        addEqualConstraint(*this, item, Attribute::top, crop, Attribute::top);
        addEqualConstraint(*this, item, Attribute::bottom, crop, Attribute::bottom);
        addEqualConstraint(*this, item, Attribute::width, {}, Attribute::notAnAttribute, 1, 1);
        // In a crop view 300 wide the centre is 150, so two lines with multipliers 2/3 and 4/3
        // land at 100 and 200.
        addEqualConstraint(*this, item, Attribute::centerX, crop, Attribute::centerX, multiplier);
    }
}

void TWKCropView::setupCropLines()
{
    // Reading the grid-line lists here makes the grid lines.
    setCropLinesAlpha();
    setGridLinesAlpha();
}

void TWKCropView::setCropLinesAlpha()
{
    for (auto& line : horizontalCropLines)
        line->setAlpha(lineAlpha);
    for (auto& line : verticalCropLines)
        line->setAlpha(lineAlpha);
}

void TWKCropView::setGridLinesAlpha()
{
    for (auto& line : horizontalGridLines())
        line->setAlpha(lineAlpha);
    for (auto& line : verticalGridLines())
        line->setAlpha(lineAlpha);
}

void TWKCropView::showCropLines(bool animated)
{
    showLines(&TWKCropView::isCropLinesDismissed, &TWKCropView::setCropLinesAlpha, animated);
}

void TWKCropView::dismissCropLines()
{
    dismissLines(&TWKCropView::isCropLinesDismissed, &TWKCropView::setCropLinesAlpha);
}

void TWKCropView::showGridLines(bool animated)
{
    showLines(&TWKCropView::isGridLinesDismissed, &TWKCropView::setGridLinesAlpha, animated);
}

void TWKCropView::dismissGridLines()
{
    dismissLines(&TWKCropView::isGridLinesDismissed, &TWKCropView::setGridLinesAlpha);
}

void TWKCropView::showLines(bool TWKCropView::*dismissed, void (TWKCropView::*setAlpha)(), bool animated)
{
    std::weak_ptr<TWKCropView> weak = std::static_pointer_cast<TWKCropView>(sharedView());
    // The flag is cleared at once, so a second show during the fade starts no other one.
    if (this->*dismissed) {
        this->*dismissed = false;
        UIView::animate(lineFadeDuration, [weak, setAlpha] {
            if (auto view = weak.lock())
                (view.get()->*setAlpha)();
        });
    }
    // Laying out inside the animation makes pending frame changes move along with it; otherwise
    // they take effect before this method returns, which is what `applyRotationAngle` asks for.
    if (animated) {
        UIView::animate(lineFadeDuration, [weak] {
            if (auto view = weak.lock())
                view->layoutIfNeeded();
        });
    } else {
        layoutIfNeeded();
    }
}

void TWKCropView::dismissLines(bool TWKCropView::*dismissed, void (TWKCropView::*setAlpha)())
{
    std::weak_ptr<TWKCropView> weak = std::static_pointer_cast<TWKCropView>(sharedView());
    UIView::animate(
        lineFadeDuration,
        [weak, setAlpha] {
            if (auto view = weak.lock())
                (view.get()->*setAlpha)();
        },
        [weak, dismissed](bool) {
            // The flag turns only when the fade ends: a show that comes earlier for a visible set
            // still finds it false and only lays out.
            if (auto view = weak.lock())
                view.get()->*dismissed = true;
        });
}

void TWKCropView::layoutSubviews()
{
    UIView::layoutSubviews();
    // Without this, each pass would stack another gradient over the last.
    if (borderLayer)
        borderLayer->removeFromSuperlayer();
    CGRect frame { 0, 0, bounds().width(), bounds().height() };
    auto gradient = CAGradientLayer::create();
    gradient->setFrame(frame);
    gradient->startPoint = { 0, 0.5 };
    gradient->endPoint = { 1, 0.5 };
    gradient->setCornerRadius(2);
    gradient->colors = { { 0.196, 0.984, 0.988, 1 }, { 0.196, 0.078, 0.949, 1 } };
    // Only a frame two points inside the edge shows the gradient.
    auto mask = CAShapeLayer::create();
    mask->setFrame(frame);
    // A stroke is centred on its path, so half of the 4 points falls outside the layer's frame and
    // 2 remain inside.
    mask->lineWidth = 4;
    mask->path = CoreGraphics::CGPath::rect(bounds());
    mask->strokeColor = CoreGraphics::CGColor::black();
    // A mask goes by alpha alone: the clear fill hides the gradient in the middle and the opaque
    // stroke lets it through.
    mask->fillColor = CoreGraphics::CGColor { 0, 0, 0, 0 };
    gradient->setMask(mask);
    layer()->addSublayer(gradient);
    borderLayer = gradient;
}

} // namespace Kasels
