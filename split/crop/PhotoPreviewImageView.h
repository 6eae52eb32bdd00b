#pragma once

// An image view for very large photos. It draws from reduced copies of its image (steps of √2
// down from a cap), each made from the one above it when a draw first needs it, choosing the
// smallest copy that still has a pixel for every pixel on screen; the copies made only on the way to
// the one drawn are not kept. The full bitmap is never drawn, which also lets it show pictures wider
// than the drawing library can address. A photo with a screen copy (its full pixels still being
// decoded) shows from that copy until zooming in asks for more and the full pixels are there. Only
// the part of the photo shown undimmed gets the finer filter.
#include "platform/uikit/UIImageView.h"

#include <memory>
#include <vector>

namespace Kasels {

class PhotoPreviewImageView : public UIKit::UIImageView {
public:
    static std::shared_ptr<PhotoPreviewImageView> create(const UIKit::CGRect& frame);

    // The side in pixels that the largest reduced copy does not exceed.
    static constexpr std::size_t maximumPreviewSide = 8192;

    // The part of the screen shown undimmed (the crop rectangle): drawn with a bilinear filter,
    // the rest with the nearest pixel. Without one, all of it is drawn bilinear.
    std::weak_ptr<UIKit::UIView> sharpArea;

    void draw(UIKit::CGRect) override;

    // A reduced copy of the current image: its size, and its picture while it is kept.
    struct Level {
        std::size_t width { 0 };
        std::size_t height { 0 };
        std::shared_ptr<UIKit::UIImage> image;
    };
    // The reduced copies for the current image, largest first (the list made on first use).
    const std::vector<Level>& previews();

protected:
    using UIImageView::UIImageView;

private:
    void makePreviews();
    // The copy at `index`, made (with those above it that are missing) when it is not yet.
    std::shared_ptr<UIKit::UIImage> previewAt(std::size_t index);
    // From the full pixels once they are decoded; until then the view asks to be drawn again when
    // they are.
    void makeFinerPreviews();
    void redrawOnceDecoded(const std::shared_ptr<UIKit::UIImage>& decoding);

    // How often a view waiting for a photo's full pixels looks whether they are decoded.
    static constexpr double decodeCheckInterval = 0.03;

    std::weak_ptr<UIKit::UIImage> m_previewedImage;
    std::vector<Level> m_previews;
    // The previews come from the image's screen copy; finer ones can be made from its full pixels.
    bool m_finerPreviewsPending { false };
    bool m_waitingForDecode { false };
};

} // namespace Kasels
