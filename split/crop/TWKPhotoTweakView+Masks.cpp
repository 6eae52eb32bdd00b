// The masks and watermark labels round the crop rectangle, and what the scroll view tells the
// tweak view.
#include "platform/uikit/UIFont.h"
#include "split/crop/EqualConstraint.h"
#include "split/crop/TWKPhotoTweakView.h"

namespace Kasels {

using namespace UIKit;
using Attribute = NSLayoutAttribute;

namespace {

constexpr CGFloat maskAlpha = 0.8;
constexpr double maskFadeDuration = 0.5;
constexpr CGFloat labelInset = 5;
constexpr float high = UILayoutPriority::defaultHigh;
constexpr float required = UILayoutPriority::required;

// Where one edge of a mask goes: an edge of the crop view if `toCrop`, otherwise one of the tweak
// view.
struct EdgeRule {
    Attribute toAttribute;
    bool toCrop;
    float priority;
};

} // namespace

// Needs the crop view, since the masks are pinned to it and then follow changes of its frame by
// layout alone. The centre mask starts hidden; `setCropViewHidden` shows it in place of the crop
// rectangle.
void TWKPhotoTweakView::makeMasks()
{
    for (auto* mask : { &topMask, &leftMask, &rightMask, &bottomMask, &centerMask }) {
        *mask = TWKCropMaskView::create();
        addSubview(*mask);
    }
    centerMask->setHidden(true);

    auto view = NSLayoutItem::of(*this);
    auto crop = NSLayoutItem::of(*cropView());
    // The four outer masks tile the area round the rectangle like a pinwheel; the centre one covers
    // it. Top, leading, trailing and bottom edges, in that order.
    struct MaskRules {
        std::shared_ptr<TWKCropMaskView> mask;
        EdgeRule edges[4];
    };
    // For a crop rectangle from (100, 200) to (300, 400) in a 400 by 600 view, top covers x 0 to
    // 300 and y 0 to 200, left 0 to 100 and 200 to 600, right 300 to 400 and 0 to 400, bottom 100
    // to 400 and 400 to 600, with no overlap that would dim twice. The high edges can give way to
    // the required ones where both cannot hold.
    const MaskRules rules[] = {
        { topMask,
            { { Attribute::top, false, required }, { Attribute::leading, false, required },
                { Attribute::trailing, true, high }, { Attribute::top, true, high } } },
        { leftMask,
            { { Attribute::top, true, high }, { Attribute::leading, false, required },
                { Attribute::leading, true, high }, { Attribute::bottom, false, required } } },
        { rightMask,
            { { Attribute::top, false, required }, { Attribute::trailing, true, high },
                { Attribute::trailing, false, required }, { Attribute::bottom, true, high } } },
        { bottomMask,
            { { Attribute::bottom, true, high }, { Attribute::leading, true, high },
                { Attribute::trailing, false, required }, { Attribute::bottom, false, required } } },
        { centerMask,
            { { Attribute::top, true, required }, { Attribute::leading, true, high },
                { Attribute::trailing, true, required }, { Attribute::bottom, true, high } } },
    };
    // Same order as the `edges` of each rule; the loop pairs the two by index.
    const Attribute maskEdges[4] = { Attribute::top, Attribute::leading, Attribute::trailing, Attribute::bottom };
    for (const auto& rule : rules) {
        rule.mask->translatesAutoresizingMaskIntoConstraints = false;
        for (int edge = 0; edge < 4; ++edge) {
            const EdgeRule& to = rule.edges[edge];
            addEqualConstraint(*this, NSLayoutItem::of(*rule.mask), maskEdges[edge], to.toCrop ? crop : view,
                to.toAttribute, 1, 0, to.priority);
        }
    }

    topMask->setBackgroundColor(UIColor::create(0.13, 0.13, 0.13, 1));
    for (auto& mask : { leftMask, rightMask, bottomMask, centerMask })
        mask->setBackgroundColor(topMask->backgroundColor());
}

void TWKPhotoTweakView::setMasksAlpha(CGFloat alpha)
{
    for (auto& mask : { topMask, leftMask, bottomMask, rightMask, centerMask }) {
        // The masks are null until `makeMasks` has run, while the scroll view can already report
        // offset changes from `attachPhotoContent` on.
        if (mask)
            mask->setAlpha(alpha);
    }
}

void TWKPhotoTweakView::animateMasksAlpha()
{
    std::weak_ptr<TWKPhotoTweakView> weak = std::static_pointer_cast<TWKPhotoTweakView>(sharedView());
    UIView::animate(maskFadeDuration, [weak] {
        if (auto view = weak.lock())
            view->setMasksAlpha(maskAlpha);
    });
}

void TWKPhotoTweakView::setupCopyrightLabels()
{
    for (auto* label : { &topLeftCopyrightLabel, &topRightCopyrightLabel, &bottomRightCopyrightLabel,
             &bottomLeftCopyrightLabel }) {
        *label = UILabel::create();
        (*label)->setNumberOfLines(0);
        (*label)->setFont(UIFont::systemFont(6, UIFont::Weight::regular));
        (*label)->setTextColor(UIColor::create(1, 0.4));
        // Added after the masks, so the labels lie above the dimming.
        addSubview(*label);
    }
    topRightCopyrightLabel->setTextAlignment(NSTextAlignment::right);
    bottomRightCopyrightLabel->setTextAlignment(NSTextAlignment::right);
    layoutCopyrightLabels();
}

void TWKPhotoTweakView::layoutCopyrightLabels()
{
    auto crop = NSLayoutItem::of(*cropView());
    auto pin = [&](const std::shared_ptr<UILabel>& label, Attribute vertical, Attribute horizontal) {
        label->translatesAutoresizingMaskIntoConstraints = false;
        auto item = NSLayoutItem::of(*label);
        // Insets point into the rectangle: positive from the top and left, negative from the
        // bottom and right, so with the crop's right edge at 300 a label ends at 295. Only one
        // corner is pinned, which leaves the label's size to its text.
        CGFloat down = vertical == Attribute::top ? labelInset : -labelInset;
        CGFloat across = horizontal == Attribute::left ? labelInset : -labelInset;
        addEqualConstraint(*this, item, vertical, crop, vertical, 1, down);
        addEqualConstraint(*this, item, horizontal, crop, horizontal, 1, across);
    };
    pin(topLeftCopyrightLabel, Attribute::top, Attribute::left);
    pin(topRightCopyrightLabel, Attribute::top, Attribute::right);
    pin(bottomRightCopyrightLabel, Attribute::bottom, Attribute::right);
    pin(bottomLeftCopyrightLabel, Attribute::bottom, Attribute::left);
}

std::shared_ptr<UIView> TWKPhotoTweakView::viewForZooming(UIScrollView&)
{
    // The scroll view scales this view alone, so zooming leaves the crop view and the masks, which
    // are not inside it, as they are.
    return photoContentView();
}

void TWKPhotoTweakView::scrollViewWillBeginZooming(UIScrollView&, UIView*)
{
    cropView()->showCropLines(true);
}

void TWKPhotoTweakView::scrollViewDidEndZooming(UIScrollView&, UIView*, CGFloat)
{
    // `setCropRect` raises only `manualZoomed`; `m_zoomedByHand` marks a zoom by the user, which
    // lets `refitPhotoToCrop` keep it while the photo still covers the crop.
    manualZoomed = true;
    m_zoomedByHand = true;
    cropView()->dismissCropLines();
}

void TWKPhotoTweakView::contentOffsetUpdateStarted(TWKPhotoScrollView&)
{
    animateMasksAlpha();
}

void TWKPhotoTweakView::contentOffsetUpdateStopped(TWKPhotoScrollView&)
{
    // Settles pending layout first, so the masks have their final frames when the fade begins.
    layoutIfNeeded();
    animateMasksAlpha();
}

} // namespace Kasels
