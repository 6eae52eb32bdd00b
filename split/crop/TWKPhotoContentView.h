#pragma once

// The view inside the photo scroll view that zooming scales: the photo in an image view that
// fills it.
#include "platform/uikit/UIImageView.h"

namespace Kasels {

class TWKPhotoContentView : public UIKit::UIView {
public:
    static std::shared_ptr<TWKPhotoContentView> create(const UIKit::CGRect& frame);

    // Made on first use with the view's bounds as its frame.
    const std::shared_ptr<UIKit::UIImageView>& imageView();

    const std::shared_ptr<UIKit::UIImage>& image() const { return m_image; }
    // Shows the image over the whole view.
    void setImage(std::shared_ptr<UIKit::UIImage>);

    void layoutSubviews() override;

protected:
    using UIView::UIView;

private:
    std::shared_ptr<UIKit::UIImageView> m_imageView;
    std::shared_ptr<UIKit::UIImage> m_image;
};

} // namespace Kasels
