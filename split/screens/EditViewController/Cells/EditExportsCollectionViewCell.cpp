/*
 * Builds the tile cell of a horizontal strip: a picture that fills the cell, with a small label
 * over its lower left corner. Each run of the nib's closure makes a new cell with its own views.
 */
#include "split/screens/EditViewController/Cells/EditExportsCollectionViewCell.h"

#include "platform/uikit/AutoLayout/LayoutRuleMaker.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<UINib> EditExportsCollectionViewCell::prototype()
{
    return std::make_shared<UINib>("Cell", [] {
        auto cell = create();
        auto imageView = UIImageView::create();
        imageView->contentMode = UIViewContentMode::scaleAspectFill;
        // This faint fill is what a tile shows while it has no picture.
        imageView->setBackgroundColor(UIColor::create(1, 0.08));
        imageView->layer()->setCornerRadius(4);
        // Aspect fill can draw past the view's bounds; clipping cuts that off and rounds the
        // picture's corners.
        imageView->setClipsToBounds(true);
        auto label = UILabel::create();
        label->setFont(UIFont::systemFont(10, UIFont::Weight::medium));
        label->setTextColor(UIColor::white());
        // The label is added last, so it lies over the picture.
        for (auto& view : std::initializer_list<std::shared_ptr<UIView>> { imageView, label })
            cell->contentView()->addSubview(view);
        imageView->layoutRules().make([&](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
        label->layoutRules().make(
            [&](LayoutRuleMaker& rule) { rule.left().bottom().equalToSuperview().inset(6); });
        // A cell made by `create` alone has null outlets, and the strip uses them unchecked.
        cell->imageView = imageView;
        cell->labelView = label;
        return std::vector<std::shared_ptr<UIView>> { cell };
    });
}

std::shared_ptr<EditExportsCollectionViewCell> EditExportsCollectionViewCell::create(const CGRect& frame)
{
    return std::shared_ptr<EditExportsCollectionViewCell>(new EditExportsCollectionViewCell(frame));
}

EditExportsCollectionViewCell::EditExportsCollectionViewCell(const CGRect& frame)
    : UICollectionViewCell(frame)
{ }

} // namespace Kasels
