#pragma once

// One album of the drawer's albums list: its cover photo and title on a white card, which shows a
// one-point purple border while the album is the chosen one.
#include "platform/photos/PHAsset.h"
#include "platform/uikit/Lists/UICollectionViewCell.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

#include <memory>

namespace Kasels {

class KSLPhotoDrawerCollectionViewAlbumCell : public UIKit::UICollectionViewCell {
public:
    static constexpr const char* reuseIdentifier = "Album";

    static std::shared_ptr<KSLPhotoDrawerCollectionViewAlbumCell> create(const UIKit::CGRect& frame);

    // The cover photo the cell was last given.
    std::shared_ptr<Photos::PHAsset> asset;
    std::shared_ptr<UIKit::UIView> containerView;
    std::shared_ptr<UIKit::UIImageView> photoView;
    std::shared_ptr<UIKit::UILabel> titleLabel;

    void setSelected(bool) override;

private:
    explicit KSLPhotoDrawerCollectionViewAlbumCell(const UIKit::CGRect& frame);
};

} // namespace Kasels
