/*
 * Builds one corner mark out of two overlapping bars inside a square as wide as a bar is long. The
 * view keeps neither the width nor the length, so the setup gets both passed in; afterwards the
 * autoresizing mask alone holds the mark in place.
 */
#include "split/crop/TWKCropCornerView.h"

#include "split/crop/TWKCropCornerLine.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<TWKCropCornerView> TWKCropCornerView::create(
    CornerType type, CGFloat lineWidth, CGFloat lineLength)
{
    auto view = std::shared_ptr<TWKCropCornerView>(new TWKCropCornerView({ 0, 0, lineLength, lineLength }));
    view->setupCornerLines(type, lineWidth, lineLength);
    return view;
}

TWKCropCornerView::TWKCropCornerView(const CGRect& frame)
    : UIView(frame)
{ }

void TWKCropCornerView::setupCornerLines(CornerType type, CGFloat lineWidth, CGFloat lineLength)
{
    CGFloat w = lineWidth;
    CGFloat l = lineLength;
    auto horizontal = TWKCropCornerLine::create({ 0, 0, l, w });
    auto vertical = TWKCropCornerLine::create({ 0, 0, w, l });
    addSubview(horizontal);
    addSubview(vertical);
    bool top = type == CornerType::topLeft || type == CornerType::topRight;
    bool left = type == CornerType::topLeft || type == CornerType::bottomLeft;
    // With a length of 22 and a width of 10, a top bar is centred at (11, 5) and a bottom one at
    // (11, 17), so its outer edge lies on the square's edge.
    horizontal->setCenter({ l / 2, top ? w / 2 : l - w / 2 });
    vertical->setCenter({ left ? w / 2 : l - w / 2, l / 2 });
    // The margins towards the rectangle's middle stretch, so the mark keeps to its corner.
    autoresizingMask = (left ? UIViewAutoresizing::none : UIViewAutoresizing::flexibleLeftMargin)
        | (top ? UIViewAutoresizing::none : UIViewAutoresizing::flexibleTopMargin);
}

} // namespace Kasels
