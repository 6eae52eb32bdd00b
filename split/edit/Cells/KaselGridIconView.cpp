/*
 * Pictures a grid type as rows of small squares and sizes itself through two optional constraints.
 * Assigning gridType or isSelected repaints nothing by itself; updateIconSize resizes and requests
 * the redraw.
 */
#include "split/edit/Cells/KaselGridIconView.h"

#include "platform/uikit/UIBezierPath.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<KaselGridIconView> KaselGridIconView::create(const CGRect& frame)
{
    return std::shared_ptr<KaselGridIconView>(new KaselGridIconView(frame));
}

KaselGridIconView::KaselGridIconView(const CGRect& frame)
    : UIView(frame)
    , gridType(KaselGridType::defaultGridType())
{
}

void KaselGridIconView::updateIconSize()
{
    auto columns = double(gridType->columns.value_or(0));
    auto rows = double(gridType->rows.value_or(0));
    // Three columns give 3 * 4 + 2 * 4 = 20, which is where the third square, drawn from 16, ends.
    if (widthConstraint)
        widthConstraint->setConstant(columns * 4 + (columns - 1) * 4);
    // Gaps between rows are 3, so two rows give 11.
    if (heightConstraint)
        heightConstraint->setConstant(rows * 4 + (rows - 1) * 3);
    setNeedsDisplay();
    setNeedsLayout();
}

void KaselGridIconView::draw(CGRect rect)
{
    UIView::draw(rect);
    UIColor::create(1, isSelected ? 1.0 : 0.5)->setFill();
    for (std::int64_t row = 0; row < gridType->rows.value_or(0); ++row) {
        for (std::int64_t column = 0; column < gridType->columns.value_or(0); ++column)
            UIBezierPath::roundedRect({ 8.0 * double(column), 7.0 * double(row), 4, 4 }, 1).fill();
    }
}

} // namespace Kasels
