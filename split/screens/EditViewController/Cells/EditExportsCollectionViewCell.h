#pragma once

// One saved tile in the edit screen's strip.
#include "platform/uikit/Lists/UICollectionViewCell.h"
#include "platform/uikit/Lists/UINib.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

namespace Kasels {

class EditExportsCollectionViewCell : public UIKit::UICollectionViewCell {
public:
    // The cell as the strip holds it.
    static std::shared_ptr<UIKit::UINib> prototype();
    static std::shared_ptr<EditExportsCollectionViewCell> create(const UIKit::CGRect& frame = {});

    std::shared_ptr<UIKit::UIImageView> imageView;
    std::shared_ptr<UIKit::UILabel> labelView;

protected:
    explicit EditExportsCollectionViewCell(const UIKit::CGRect& frame);
};

} // namespace Kasels
