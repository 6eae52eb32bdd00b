/*
 * Draws one degree of a rotation ruler from the number in degree. The views are built before the
 * cell wakes, because awakeFromNib already calls updateTick, which uses the mark, the label and
 * the size constraint. Nothing watches degree, so code that assigns it has to call updateTick
 * itself. Selection and reuse redraw from whatever degree holds at that moment and do not reset
 * it.
 */
#include "split/edit/Cells/EditRotationCollectionViewCell.h"

#include "platform/uikit/AutoLayout/LayoutRuleMaker.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<EditRotationCollectionViewCell> EditRotationCollectionViewCell::create(const CGRect& frame)
{
    std::shared_ptr<EditRotationCollectionViewCell> cell(new EditRotationCollectionViewCell(frame));
    cell->build();
    cell->awakeFromNib();
    return cell;
}

EditRotationCollectionViewCell::EditRotationCollectionViewCell(const CGRect& frame)
    : UICollectionViewCell(frame)
{
}

void EditRotationCollectionViewCell::build()
{
    // The label is wider than the 4-point cell and overflows it, centred under the mark.
    setClipsToBounds(false);
    contentView()->setClipsToBounds(false);
    view = UIView::create();
    view->setBackgroundColor(UIColor::white());
    labelView = UILabel::create();
    labelView->setFont(UIFont::systemFont(9));
    labelView->setTextColor(UIColor::create(1, 0.6));
    labelView->setTextAlignment(NSTextAlignment::center);
    contentView()->addSubview(view);
    contentView()->addSubview(labelView);
    view->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.centerX().equalToSuperview();
        rule.centerY().equalToSuperview().offset(-8);
        // Height follows width, so changing the one kept constraint resizes the mark in both
        // directions.
        rule.height().equalTo(view->layoutRules().width());
        viewSizeConstraint = rule.width().equalTo(2).constraint()->layoutConstraints().front();
    });
    labelView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.centerX().equalToSuperview();
        rule.top().equalTo(view->layoutRules().bottom()).offset(6);
        rule.width().equalTo(30);
    });
}

void EditRotationCollectionViewCell::awakeFromNib()
{
    UICollectionViewCell::awakeFromNib();
    updateTick();
}

void EditRotationCollectionViewCell::setSelected(bool selected)
{
    UICollectionViewCell::setSelected(selected);
    updateTick();
}

void EditRotationCollectionViewCell::prepareForReuse()
{
    UICollectionViewCell::prepareForReuse();
    updateTick();
}

void EditRotationCollectionViewCell::updateTick()
{
    view->setAlpha(1);
    labelView->setText("");
    double size = 2;
    // Negative degrees work too: -20 leaves remainder 0 and shows "-20" at size 4, while -7 leaves
    // a non-zero remainder and is hidden below.
    if (degree % 10 == 0) {
        labelView->setText(std::to_string(degree));
        size = 4;
    }
    viewSizeConstraint->setConstant(size);
    view->setHidden(degree % 2 != 0);
    // Half the side turns the square into a circle: size 4 gives radius 2.
    view->layer()->setCornerRadius(size / 2);
}

} // namespace Kasels
