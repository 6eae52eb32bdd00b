#pragma once

// The photo area of the split screen: the photo in a zooming, turnable scroll view under a crop
// rectangle centred over it, four masks dimming everything outside the rectangle, and the watermark
// preview in the rectangle's corners. Every touch goes to the scroll view, so a drag pans and a
// pinch zooms the photo under the rectangle; the rectangle's size comes from the grid type and the
// turn from the rotation panel. The split screen reads the geometry here when it renders.
//
// Sizes that cannot be fitted (a view within the 10-point margin, a photo or crop rectangle of no
// size) leave the fit or the zoom undone rather than produce a non-finite or negative size.
#include "platform/uikit/Lists/UIScrollViewDelegate.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIView.h"
#include "split/crop/TWKCropMaskView.h"
#include "split/crop/TWKCropView.h"
#include "split/crop/TWKPhotoContentView.h"
#include "split/crop/TWKPhotoScrollView.h"

#include <memory>
#include <optional>

namespace Kasels {

class TWKPhotoTweakView : public UIKit::UIView,
                          public UIKit::UIScrollViewDelegate,
                          public TWKPhotoScrollViewDelegate {
public:
    // The caller keeps the image alive for the life of the view.
    static std::shared_ptr<TWKPhotoTweakView> create(
        const UIKit::CGRect& frame, const std::shared_ptr<UIKit::UIImage>& image);

    // Made on first use.
    const std::shared_ptr<TWKCropView>& cropView();
    const std::shared_ptr<TWKPhotoContentView>& photoContentView();
    const std::shared_ptr<TWKPhotoScrollView>& scrollView();

    // The photo's centre relative to the crop rectangle's centre, in this view's points.
    UIKit::CGPoint photoCenterOffset() const;
    // The photo's turn in radians; changed only by applyRotationAngle.
    double angle { 0 };
    std::weak_ptr<UIKit::UIImage> image;
    // The photo's size fitted into the canvas.
    UIKit::CGSize originalSize;
    // The zoom was set by hand or by setCropRect; refitPhotoToCrop keeps only a zoom set by hand.
    bool manualZoomed { false };
    std::shared_ptr<TWKCropMaskView> topMask;
    std::shared_ptr<TWKCropMaskView> leftMask;
    std::shared_ptr<TWKCropMaskView> bottomMask;
    std::shared_ptr<TWKCropMaskView> rightMask;
    // Covers the crop rectangle while it is hidden.
    std::shared_ptr<TWKCropMaskView> centerMask;
    std::shared_ptr<UIKit::UILabel> topLeftCopyrightLabel;
    std::shared_ptr<UIKit::UILabel> topRightCopyrightLabel;
    std::shared_ptr<UIKit::UILabel> bottomRightCopyrightLabel;
    std::shared_ptr<UIKit::UILabel> bottomLeftCopyrightLabel;
    // The view's size less 10 points in each dimension.
    std::optional<UIKit::CGSize> maximumCanvasSize;
    // The vertical centre of the view's bounds, on which the crop rectangle is centred.
    std::optional<UIKit::CGFloat> centerY;
    // Changes when a hide or show has finished.
    bool isCropViewHidden { false };

    // Fades the crop rectangle out (the centre mask in) or back in 0.25 seconds, or at once.
    void setCropViewHidden(bool hidden, bool animated);
    // The crop rectangle takes the rectangle's size, centred over the view; the photo is zoomed to
    // it and the zoom counts as set by hand.
    void setCropRect(const UIKit::CGRect&);
    // The photo's size fitted into the canvas, at the origin.
    UIKit::CGRect fitImageToCanvas();
    // Fits the scroll view round the turned crop rectangle and, unless a zoom set by hand still
    // covers it, zooms so that the photo just covers it.
    void refitPhotoToCrop();
    void applyRotationAngle(double radians);

    void setMasksAlpha(UIKit::CGFloat);
    // Animated corrections that bring the content offset back inside the content.
    void keepContentInBounds();

    void layoutSubviews() override;
    // Always the scroll view, for any point of the view that takes touches.
    std::shared_ptr<UIKit::UIView> hitTest(UIKit::CGPoint, const UIKit::UIEvent*) override;

    // The scroll view's delegate.
    std::shared_ptr<UIKit::UIView> viewForZooming(UIKit::UIScrollView&) override;
    void scrollViewWillBeginZooming(UIKit::UIScrollView&, UIKit::UIView*) override;
    void scrollViewDidEndZooming(UIKit::UIScrollView&, UIKit::UIView*, UIKit::CGFloat scale) override;
    // Its update delegate.
    void contentOffsetUpdateStarted(TWKPhotoScrollView&) override;
    void contentOffsetUpdateStopped(TWKPhotoScrollView&) override;

protected:
    TWKPhotoTweakView(const UIKit::CGRect& frame, const std::shared_ptr<UIKit::UIImage>& image);

private:
    void attachPhotoContent();
    void makeMasks();
    void setupCopyrightLabels();
    void layoutCopyrightLabels();
    // The scroll view's bounds round the crop rectangle turned by `angle`, keeping the visible centre.
    void fitScrollViewBoundsToCrop();
    void animateMasksAlpha();

    std::shared_ptr<TWKCropView> m_cropView;
    std::shared_ptr<TWKPhotoContentView> m_photoContentView;
    std::shared_ptr<TWKPhotoScrollView> m_scrollView;
    // The hidden state the last setCropViewHidden asked for, and which of its fades is the latest.
    bool m_cropViewHiddenTarget { false };
    unsigned m_cropViewFade { 0 };
    // A pinch set the zoom, since the last fit.
    bool m_zoomedByHand { false };
};

} // namespace Kasels
