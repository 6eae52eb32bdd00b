/*
 * Builds a tile cell in code and shows its selection in two separate ways. A change of selection
 * switches the gradient frame at once, while the dimming of picture and badge also depends on
 * hasSelectedImage and is applied only by updateSelectionDimming. An owner therefore sets
 * hasSelectedImage and the selection first, then asks the cell to update its dimming.
 */
#include "split/Export/ExportedImageCollectionViewCell.h"

#include "core/Controls/KSLGradientView.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"

namespace Kasels {

using namespace UIKit;

CGFloat tileSelectionAlpha(bool hasSelectedImage, bool isSelected)
{
    // The pair (true, false) gives 0.4 and (true, true) gives 1.0; with no selection in the list
    // the result is 1.0 whatever isSelected says.
    return hasSelectedImage && !isSelected ? 0.4 : 1.0;
}

std::shared_ptr<ExportedImageCollectionViewCell> ExportedImageCollectionViewCell::create(const CGRect& frame)
{
    std::shared_ptr<ExportedImageCollectionViewCell> cell(new ExportedImageCollectionViewCell(frame));
    cell->build();
    return cell;
}

ExportedImageCollectionViewCell::ExportedImageCollectionViewCell(const CGRect& frame)
    : UICollectionViewCell(frame)
{ }

// The prototype: the gradient fills the cell, the picture sits 2 points inside it so the frame shows
// around it, and the badge rides in the picture's top right corner.
void ExportedImageCollectionViewCell::build()
{
    setBackgroundColor(UIColor::clear());
    auto content = contentView();
    gradientView = KSLGradientView::create(CGRect {}, 6);
    gradientView->setAlpha(0);
    imageView = UIImageView::create();
    imageView->contentMode = UIViewContentMode::scaleAspectFill;
    imageView->setClipsToBounds(true);
    imageView->layer()->setCornerRadius(4);
    textLabelContainer = UIView::create();
    textLabelContainer->setBackgroundColor(UIColor::create(0, 0.6));
    textLabelContainer->layer()->setCornerRadius(10);
    textLabel = UILabel::create();
    textLabel->setTextColor(UIColor::white());
    textLabel->setTextAlignment(NSTextAlignment::center);
    textLabel->setFont(UIFont::systemFont(10, UIFont::Weight::medium));
    // Later subviews lie on top, so the gradient goes in before the picture, which covers all but
    // its rim, and the badge follows both. The rules below refer to a superview and so come after
    // these calls.
    content->addSubview(gradientView);
    content->addSubview(imageView);
    content->addSubview(textLabelContainer);
    textLabelContainer->addSubview(textLabel);
    gradientView->layoutRules().make([&](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
    imageView->layoutRules().make(
        [&](LayoutRuleMaker& rule) { rule.edges().equalToSuperview().inset(UIEdgeInsets { 2, 2, 2, 2 }); });
    // The offsets count from the content view, so the badge sits 4 points inside the picture's
    // edges, which are themselves 2 points in.
    textLabelContainer->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalToSuperview().offset(6);
        rule.right().equalToSuperview().offset(-6);
        rule.size().equalTo(CGSize { 28, 19 });
    });
    textLabel->layoutRules().make([&](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
}

void ExportedImageCollectionViewCell::setSelected(bool selected)
{
    UICollectionViewCell::setSelected(selected);
    if (gradientView)
        gradientView->setAlpha(selected ? 1 : 0);
}

void ExportedImageCollectionViewCell::updateSelectionDimming()
{
    auto alpha = tileSelectionAlpha(hasSelectedImage, isSelected());
    if (imageView)
        imageView->setAlpha(alpha);
    if (textLabelContainer)
        textLabelContainer->setAlpha(alpha);
}

} // namespace Kasels
