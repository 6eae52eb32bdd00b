/*
 * Places square items in rows of a fixed number of columns, in section 0 alone. prepare measures
 * the collection view and stores the item count, side and content size; the other methods compute
 * frames from those values, so they hold only after it has run.
 */
#include "platform/shell/PickerGridLayout.h"

#include "platform/uikit/Lists/UICollectionView.h"

#include <algorithm>
#include <cmath>

namespace Shell {

using UIKit::CGFloat;

std::shared_ptr<PickerGridLayout> PickerGridLayout::create(int columns, CGFloat spacing)
{
    // At least one column, as the count is a divisor throughout.
    return std::shared_ptr<PickerGridLayout>(new PickerGridLayout(std::max(1, columns), spacing));
}

void PickerGridLayout::prepare()
{
    auto* view = collectionView();
    m_count = view && view->numberOfSections() > 0 ? view->numberOfItems(0) : 0;
    auto width = view ? view->bounds().width() : 0;
    // Four columns 2 apart in a width of 390 give (390 - 6) / 4 = 96. Rounding down leaves a spare
    // point or so at the right.
    m_side = std::max<CGFloat>(0, std::floor((width - (m_columns - 1) * m_spacing) / m_columns));
    // Rounds up: 10 items in 4 columns make 3 rows, 3 * 96 + 2 * 2 = 292 high.
    int rows = (m_count + m_columns - 1) / m_columns;
    m_contentSize = { width, rows > 0 ? rows * m_side + (rows - 1) * m_spacing : 0 };
}

UIKit::CGRect PickerGridLayout::frameOf(int item) const
{
    int column = item % m_columns;
    int row = item / m_columns;
    return { column * (m_side + m_spacing), row * (m_side + m_spacing), m_side, m_side };
}

std::vector<UIKit::UICollectionViewLayoutAttributes> PickerGridLayout::layoutAttributesForElements(
    const UIKit::CGRect& rect) const
{
    std::vector<UIKit::UICollectionViewLayoutAttributes> result;
    if (m_count == 0 || m_side <= 0 || rect.isNull())
        return result;
    CGFloat pitch = m_side + m_spacing;
    // Goes straight to the rows the rectangle spans. With a pitch of 98, y from 97 to 300 gives
    // rows 0 to 3, and the intersection test then drops row 0, which ends at 96.
    int firstRow = std::max(0, static_cast<int>(std::floor(rect.minY() / pitch)));
    int lastRow = static_cast<int>(std::floor(rect.maxY() / pitch));
    for (int item = firstRow * m_columns; item < m_count && item / m_columns <= lastRow; ++item) {
        auto frame = frameOf(item);
        if (frame.intersects(rect))
            result.push_back({ UIKit::IndexPath(item, 0), frame });
    }
    return result;
}

std::optional<UIKit::UICollectionViewLayoutAttributes> PickerGridLayout::layoutAttributesForItem(
    const UIKit::IndexPath& indexPath) const
{
    if (indexPath.section() != 0 || indexPath.item() < 0 || indexPath.item() >= m_count)
        return std::nullopt;
    return UIKit::UICollectionViewLayoutAttributes { indexPath, frameOf(indexPath.item()) };
}

bool PickerGridLayout::shouldInvalidateLayout(const UIKit::CGRect& newBounds) const
{
    // Scrolling moves the bounds but keeps their width, so it causes no new layout.
    return newBounds.width() != m_contentSize.width;
}

} // namespace Shell
