#pragma once

// One grid type of the grid panel: its name over a small picture of the grid, lit by a gradient
// when it is the chosen one.
#include "core/Controls/KaselGradientView.h"
#include "platform/uikit/Lists/UICollectionViewCell.h"
#include "platform/uikit/UILabel.h"
#include "split/edit/Cells/KaselGridIconView.h"

namespace Kasels {

class EditGridCollectionViewCell : public UIKit::UICollectionViewCell {
public:
    // The storyboard prototype "GridCell", with its outlets connected.
    static std::shared_ptr<EditGridCollectionViewCell> create(const UIKit::CGRect& frame = {});

    std::shared_ptr<UIKit::UIView> topView;
    std::shared_ptr<UIKit::UIView> bottomView;
    std::shared_ptr<KaselGradientView> gradientView;
    std::shared_ptr<UIKit::UILabel> labelView;
    std::shared_ptr<KaselGridIconView> gridIconView;
    std::shared_ptr<UIKit::NSLayoutConstraint> heightConstraint;

    void updateGridCellAppearance();
    void setSelected(bool) override;
    void prepareForReuse() override;
    void awakeFromNib() override;

protected:
    explicit EditGridCollectionViewCell(const UIKit::CGRect& frame);

private:
    void build();
};

} // namespace Kasels
