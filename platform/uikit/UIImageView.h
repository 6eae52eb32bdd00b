#pragma once

// Shows an image placed by the view's content mode; template images are drawn in the tint colour.
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIView.h"

namespace UIKit {

class UIImageView : public UIView {
public:
    static std::shared_ptr<UIImageView> create(std::shared_ptr<UIImage> image = nullptr);
    static std::shared_ptr<UIImageView> create(const CGRect& frame);

    const std::shared_ptr<UIImage>& image() const { return m_image; }
    void setImage(std::shared_ptr<UIImage>);

    // The image's size; none without an image.
    CGSize intrinsicContentSize() const override;
    CGSize sizeThatFits(CGSize) const override;
    void draw(CGRect) override;

protected:
    explicit UIImageView(const CGRect& frame);
    bool clipsDrawingToBounds() const override { return false; }

private:
    std::shared_ptr<UIImage> m_image;
};

} // namespace UIKit
