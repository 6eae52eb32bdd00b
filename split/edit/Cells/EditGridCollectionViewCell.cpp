/*
 * Builds a collection cell in code and repaints it when its selection may have changed. create
 * makes the views and then wakes the cell; from there waking, selecting and reuse meet in
 * updateGridCellAppearance, which takes the look from isSelected() and keeps no state of its own.
 * The views must exist before any of these calls, since the repaint uses them directly.
 */
#include "split/edit/Cells/EditGridCollectionViewCell.h"

#include "platform/uikit/AutoLayout/LayoutRuleMaker.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<EditGridCollectionViewCell> EditGridCollectionViewCell::create(const CGRect& frame)
{
    std::shared_ptr<EditGridCollectionViewCell> cell(new EditGridCollectionViewCell(frame));
    cell->build();
    cell->awakeFromNib();
    return cell;
}

EditGridCollectionViewCell::EditGridCollectionViewCell(const CGRect& frame)
    : UICollectionViewCell(frame)
{
}

void EditGridCollectionViewCell::build()
{
    auto content = contentView();
    auto card = UIView::create();
    card->layer()->setCornerRadius(8);
    card->setClipsToBounds(true);
    content->addSubview(card);
    topView = UIView::create();
    bottomView = UIView::create();
    gradientView = KaselGradientView::createFromNib({});
    labelView = UILabel::create();
    labelView->setFont(UIFont::systemFont(12, UIFont::Weight::semibold));
    labelView->setTextAlignment(NSTextAlignment::center);
    gridIconView = KaselGridIconView::create();
    gridIconView->setBackgroundColor(UIColor::clear());
    // The order is the stacking order: the gradient covers the bottom strip, and the label comes
    // last so that its text stays above both.
    for (auto& view : std::vector<std::shared_ptr<UIView>> { topView, bottomView, gradientView, gridIconView, labelView })
        card->addSubview(view);
    card->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().right().equalToSuperview();
        rule.centerY().equalToSuperview();
        // Kept so that the card's height can be changed later. The bottom strip stays 24 high and
        // the top part takes the rest: 60 leaves 36, and 80 would leave 56.
        heightConstraint = rule.height().equalTo(60).constraint()->layoutConstraints().front();
    });
    topView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().right().top().equalToSuperview();
        rule.bottom().equalTo(labelView->layoutRules().top());
    });
    gridIconView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.center().equalTo(topView);
        // The icon holds its own size constraints; 20 by 4 is the size it starts with, centred in
        // the top part.
        gridIconView->widthConstraint = rule.width().equalTo(20).constraint()->layoutConstraints().front();
        gridIconView->heightConstraint = rule.height().equalTo(4).constraint()->layoutConstraints().front();
    });
    bottomView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().right().bottom().equalToSuperview();
        rule.height().equalTo(24);
    });
    gradientView->layoutRules().make([&](LayoutRuleMaker& rule) { rule.edges().equalTo(bottomView); });
    labelView->layoutRules().make([&](LayoutRuleMaker& rule) { rule.edges().equalTo(bottomView); });
}

void EditGridCollectionViewCell::awakeFromNib()
{
    UICollectionViewCell::awakeFromNib();
    updateGridCellAppearance();
}

void EditGridCollectionViewCell::setSelected(bool selected)
{
    // The base class goes first, as the repaint reads isSelected() back.
    UICollectionViewCell::setSelected(selected);
    updateGridCellAppearance();
}

void EditGridCollectionViewCell::prepareForReuse()
{
    UICollectionViewCell::prepareForReuse();
    updateGridCellAppearance();
}

void EditGridCollectionViewCell::updateGridCellAppearance()
{
    bool selected = isSelected();
    topView->setBackgroundColor(UIColor::create(0.122, 0.122, 0.122, 1));
    bottomView->setBackgroundColor(selected ? UIColor::white() : UIColor::create(0.051, 0.051, 0.051, 1));
    labelView->setTextColor(selected ? UIColor::black() : UIColor::create(1, 0.5));
    // The gradient stays in place and is switched by alpha; at 1 it lies over the white strip.
    gradientView->setAlpha(selected ? 1 : 0);
    gridIconView->isSelected = selected;
    gridIconView->setNeedsDisplay();
}

} // namespace Kasels
