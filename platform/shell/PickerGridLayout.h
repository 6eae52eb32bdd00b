#pragma once

// The limited-library picker's grid: square photos in a fixed number of columns, filled from the
// left, as the system's photo grids are. The platform's flow layout spreads the items of every line
// to its ends, which tore a short last line across the grid.
#include "platform/uikit/Lists/UICollectionViewLayout.h"

namespace Shell {

class PickerGridLayout : public UIKit::UICollectionViewLayout {
public:
    static std::shared_ptr<PickerGridLayout> create(int columns, UIKit::CGFloat spacing);

    void prepare() override;
    UIKit::CGSize collectionViewContentSize() const override { return m_contentSize; }
    std::vector<UIKit::UICollectionViewLayoutAttributes> layoutAttributesForElements(
        const UIKit::CGRect&) const override;
    std::optional<UIKit::UICollectionViewLayoutAttributes> layoutAttributesForItem(
        const UIKit::IndexPath&) const override;
    bool shouldInvalidateLayout(const UIKit::CGRect& newBounds) const override;

private:
    PickerGridLayout(int columns, UIKit::CGFloat spacing)
        : m_columns(columns)
        , m_spacing(spacing)
    { }
    UIKit::CGRect frameOf(int item) const;

    int m_columns;
    UIKit::CGFloat m_spacing;
    int m_count { 0 };
    UIKit::CGFloat m_side { 0 };
    UIKit::CGSize m_contentSize;
};

} // namespace Shell
