#pragma once

// One tile on the export screen: the picture inside a 2-point ring where a gradient frame shows
// while the tile is selected, and its number on a dark badge.
#include "core/Controls/KSLGradientView.h"
#include "platform/uikit/Lists/UICollectionViewCell.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

#include <string>

namespace Kasels {

class KSLEditExportsCollectionViewCell : public UIKit::UICollectionViewCell {
public:
    // Built in code only; the export screen registers the class.
    static std::shared_ptr<KSLEditExportsCollectionViewCell> create(const UIKit::CGRect& frame = {});

    std::shared_ptr<KSLGradientView> gradientView;
    std::shared_ptr<UIKit::UIImageView> imageView;
    std::shared_ptr<UIKit::UILabel> numberLabel;
    std::shared_ptr<UIKit::UIView> labelBackgroundView;
    std::string localImageIdentifier;
    // Whether some tile of the strip is selected; set by the export screen.
    bool hasSelectedImage { false };

    // Shows the gradient frame at once while selected.
    void setSelected(bool) override;

protected:
    explicit KSLEditExportsCollectionViewCell(const UIKit::CGRect& frame);

private:
    void build();
};

} // namespace Kasels
