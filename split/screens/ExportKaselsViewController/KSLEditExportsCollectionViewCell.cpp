/*
 * Builds a tile once as a fixed stack of views and afterwards changes only their contents and
 * alpha. create() constructs the cell and then runs build(), which fills the view fields that
 * setSelected and the export screen use without a null check. The work of showing a selection is
 * split: the cell switches its own gradient, while the screen dims the picture and the badge.
 */
#include "split/screens/ExportKaselsViewController/KSLEditExportsCollectionViewCell.h"

#include "platform/uikit/AutoLayout/LayoutRuleMaker.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<KSLEditExportsCollectionViewCell> KSLEditExportsCollectionViewCell::create(
    const CGRect& frame)
{
    // The constructor is protected, so std::make_shared cannot reach it and the pointer is made
    // with new.
    std::shared_ptr<KSLEditExportsCollectionViewCell> cell(new KSLEditExportsCollectionViewCell(frame));
    cell->build();
    return cell;
}

KSLEditExportsCollectionViewCell::KSLEditExportsCollectionViewCell(const CGRect& frame)
    : UICollectionViewCell(frame)
{ }

// From back to front: the gradient, the picture 2 points inside it, the badge with its number.
void KSLEditExportsCollectionViewCell::build()
{
    layer()->setCornerRadius(4);
    setClipsToBounds(true);
    auto content = contentView();
    gradientView = KSLGradientView::create(CGRect {}, 4);
    content->addSubview(gradientView);
    gradientView->layoutRules().make([&](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
    // The gradient is laid out from the start but transparent, so selecting a tile only has to
    // change its alpha.
    gradientView->setAlpha(0);

    imageView = UIImageView::create();
    imageView->contentMode = UIViewContentMode::scaleAspectFill;
    imageView->layer()->setCornerRadius(4);
    // An aspect-fill picture can be larger than its view; without clipping it would cover the ring
    // and the rounded corners.
    imageView->setClipsToBounds(true);
    content->addSubview(imageView);
    // The picture takes the cell's width less the ring: a narrower 4:5 tile is not overhung.
    imageView->layoutRules().make([&](LayoutRuleMaker& rule) {
        // A tile of 96 by 120 points gets a picture of 92 by 116, which leaves 2 points of
        // gradient visible on each side.
        rule.edges().equalToSuperview().inset(UIEdgeInsets { 2, 2, 2, 2 });
    });

    labelBackgroundView = UIView::create();
    labelBackgroundView->setBackgroundColor(UIColor::create(0, 0.6));
    labelBackgroundView->layer()->setCornerRadius(10);
    content->addSubview(labelBackgroundView);
    labelBackgroundView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalToSuperview().offset(6);
        rule.right().equalToSuperview().inset(6);
        rule.size().equalTo(CGSize { 28, 19 });
    });

    numberLabel = UILabel::create();
    numberLabel->setTextColor(UIColor::white());
    numberLabel->setTextAlignment(NSTextAlignment::center);
    numberLabel->setFont(UIFont::systemFont(10, UIFont::Weight::medium));
    // The number sits inside the badge, so the alpha the screen sets on the badge fades both
    // together.
    labelBackgroundView->addSubview(numberLabel);
    numberLabel->layoutRules().make([&](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
}

void KSLEditExportsCollectionViewCell::setSelected(bool selected)
{
    UICollectionViewCell::setSelected(selected);
    gradientView->setAlpha(selected ? 1 : 0);
}

} // namespace Kasels
