#pragma once

// One page of the full-screen tile viewer: the tile fitted on black.
#include "platform/uikit/Lists/UICollectionViewCell.h"
#include "platform/uikit/UIImageView.h"

namespace Kasels {

class KSLImageCollectionViewCell : public UIKit::UICollectionViewCell {
public:
    // Built in code only; the viewer registers the class.
    static std::shared_ptr<KSLImageCollectionViewCell> create(const UIKit::CGRect& frame = {});

    // Made on first use, filling the content view; the viewer sets its image.
    const std::shared_ptr<UIKit::UIImageView>& imageView();

protected:
    explicit KSLImageCollectionViewCell(const UIKit::CGRect& frame);

private:
    std::shared_ptr<UIKit::UIImageView> m_imageView;
};

} // namespace Kasels
