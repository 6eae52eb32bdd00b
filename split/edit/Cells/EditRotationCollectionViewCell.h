#pragma once

// One degree of the rotation ruler: a 2-point mark at even degrees, a 4-point mark with its number
// at each multiple of ten, nothing at odd degrees.
#include "platform/uikit/AutoLayout/NSLayoutConstraint.h"
#include "platform/uikit/Lists/UICollectionViewCell.h"
#include "platform/uikit/UILabel.h"

namespace Kasels {

class EditRotationCollectionViewCell : public UIKit::UICollectionViewCell {
public:
    // The storyboard prototype "RotateCell", with its outlets connected.
    static std::shared_ptr<EditRotationCollectionViewCell> create(const UIKit::CGRect& frame = {});

    int degree { 0 };
    std::shared_ptr<UIKit::UIView> view;
    std::shared_ptr<UIKit::UILabel> labelView;
    std::shared_ptr<UIKit::NSLayoutConstraint> viewSizeConstraint;

    void updateTick();
    void setSelected(bool) override;
    void prepareForReuse() override;
    void awakeFromNib() override;

protected:
    explicit EditRotationCollectionViewCell(const UIKit::CGRect& frame);

private:
    void build();
};

} // namespace Kasels
