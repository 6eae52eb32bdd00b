#pragma once

// One tile in the split screen's list of saved tiles: the picture, its number on a small badge, and a
// gradient frame behind it while the tile is selected. Once any tile of the list is selected, the
// others are dimmed.
#include "platform/uikit/Lists/UICollectionViewCell.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

namespace Kasels {

// The alpha of a tile's picture and badge: dimmed only while another tile of its list is selected.
UIKit::CGFloat tileSelectionAlpha(bool hasSelectedImage, bool isSelected);

class ExportedImageCollectionViewCell : public UIKit::UICollectionViewCell {
public:
    // The storyboard prototype "Cell" of the split screen's tile list, with its outlets connected.
    static std::shared_ptr<ExportedImageCollectionViewCell> create(const UIKit::CGRect& frame = {});

    std::shared_ptr<UIKit::UIView> gradientView;
    std::shared_ptr<UIKit::UIImageView> imageView;
    std::shared_ptr<UIKit::UIView> textLabelContainer;
    std::shared_ptr<UIKit::UILabel> textLabel;
    // Whether some tile of the collection is selected; set by the owner.
    bool hasSelectedImage { false };

    // Shows the gradient frame at once while selected.
    void setSelected(bool) override;
    // Applies the dimming rule to the picture and the badge.
    void updateSelectionDimming();

protected:
    explicit ExportedImageCollectionViewCell(const UIKit::CGRect& frame);

private:
    void build();
};

} // namespace Kasels
