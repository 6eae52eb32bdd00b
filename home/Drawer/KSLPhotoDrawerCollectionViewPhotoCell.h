#pragma once

// One photo of the drawer's photos list: the picture, a spinner and a progress bar for a download,
// and a container whose alpha dims the photos that are not chosen. The drawer fills it and decides
// its state; the cell itself only shows a shadow while it is selected.
#include "platform/photos/PHAsset.h"
#include "platform/uikit/Lists/UICollectionViewCell.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIProgressView.h"

#include <memory>

namespace Kasels {

class KSLPhotoDrawerCollectionViewPhotoCell : public UIKit::UICollectionViewCell {
public:
    static constexpr const char* reuseIdentifier = "Photo";

    static std::shared_ptr<KSLPhotoDrawerCollectionViewPhotoCell> create(const UIKit::CGRect& frame);

    std::shared_ptr<UIKit::UIActivityIndicatorView> loadingIndicatorView;
    // The photo the cell was last given.
    std::shared_ptr<Photos::PHAsset> asset;
    std::shared_ptr<UIKit::UIProgressView> progressView;
    std::shared_ptr<UIKit::UIView> containerView;
    std::shared_ptr<UIKit::UIImageView> photoView;
    // Whether the photos list has a chosen photo.
    bool hasSelectedPhoto { false };

    // Dims the cell to 0.2 while another photo is chosen, else shows it at 1.
    void applySelectionAppearance();
    void setSelected(bool) override;

private:
    explicit KSLPhotoDrawerCollectionViewPhotoCell(const UIKit::CGRect& frame);
};

} // namespace Kasels
