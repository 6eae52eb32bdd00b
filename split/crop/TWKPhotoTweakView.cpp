// Construction, the lazily made views, and the geometry of the photo under the crop rectangle.
#include "split/crop/TWKPhotoTweakView.h"

#include "platform/uikit/UIAppearance.h"
#include "split/crop/PhotoPreviewImageView.h"

#include <algorithm>
#include <cmath>

namespace Kasels {

using namespace UIKit;

namespace {

// Taken off each dimension once, so a centred photo keeps 5 points free on either side.
constexpr CGFloat canvasMargin = 10;
constexpr CGFloat maskAlpha = 0.8;
constexpr double cropFadeDuration = 0.25;

bool isUsableSize(CGSize size)
{
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0 && size.height > 0;
}

// The bounds that hold a w × h rectangle turned by `angle`.
CGSize turnedBox(CGSize crop, double angle)
{
    // Absolute values keep both sides positive in every quadrant: 200 by 100 turned by 30° needs
    // about 223.2 by 186.6, and turned by 90° it needs 100 by 200.
    CGFloat c = std::abs(std::cos(angle));
    CGFloat s = std::abs(std::sin(angle));
    return { crop.width * c + crop.height * s, crop.width * s + crop.height * c };
}

} // namespace

std::shared_ptr<TWKPhotoTweakView> TWKPhotoTweakView::create(
    const CGRect& frame, const std::shared_ptr<UIImage>& image)
{
    auto view = std::shared_ptr<TWKPhotoTweakView>(new TWKPhotoTweakView(frame, image));
    // The order stacks the views: photo, crop view, masks, labels. It also gives the masks and
    // labels a crop view to be pinned to. None of this can run in the constructor, where no shared
    // pointer owns the view yet and the delegates need one.
    view->attachPhotoContent();
    view->cropView();
    if (auto preview = std::dynamic_pointer_cast<PhotoPreviewImageView>(view->photoContentView()->imageView()))
        preview->sharpArea = view->cropView();
    view->makeMasks();
    view->setupCopyrightLabels();
    UIAppearance::forClass<TWKCropLine>().backgroundColor = UIColor::create(1, 0.5);
    return view;
}

TWKPhotoTweakView::TWKPhotoTweakView(const CGRect& frame, const std::shared_ptr<UIImage>& image)
    : UIView(frame)
    , image(image)
{ }

void TWKPhotoTweakView::attachPhotoContent()
{
    auto self = std::static_pointer_cast<TWKPhotoTweakView>(sharedView());
    scrollView()->updateDelegate = std::static_pointer_cast<TWKPhotoScrollViewDelegate>(self);
    // The tweak view refers to the photo only weakly; the content view's shared pointer holds it
    // from here on.
    photoContentView()->setImage(image.lock());
    scrollView()->photoContentView = photoContentView();
}

const std::shared_ptr<TWKPhotoScrollView>& TWKPhotoTweakView::scrollView()
{
    if (!m_scrollView) {
        // Must come before the centre is set, because it also fills in `centerY`.
        originalSize = fitImageToCanvas().size;
        m_scrollView = TWKPhotoScrollView::create({ 0, 0, originalSize.width, originalSize.height });
        m_scrollView->setCenter({ bounds().width() / 2, centerY.value_or(0) });
        auto self = std::static_pointer_cast<TWKPhotoTweakView>(sharedView());
        m_scrollView->setDelegate(std::static_pointer_cast<UIScrollViewDelegate>(self));
        m_scrollView->autoresizingMask = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
        m_scrollView->setContentInsetAdjustmentBehavior(UIScrollView::ContentInsetAdjustmentBehavior::never);
        addSubview(m_scrollView);
    }
    return m_scrollView;
}

const std::shared_ptr<TWKPhotoContentView>& TWKPhotoTweakView::photoContentView()
{
    if (!m_photoContentView) {
        m_photoContentView = TWKPhotoContentView::create(scrollView()->bounds());
        m_photoContentView->isUserInteractionEnabled = true;
        scrollView()->addSubview(m_photoContentView);
    }
    return m_photoContentView;
}

const std::shared_ptr<TWKCropView>& TWKPhotoTweakView::cropView()
{
    if (!m_cropView) {
        m_cropView = TWKCropView::create(scrollView()->frame(), 10, 22);
        m_cropView->setCenter(scrollView()->center());
        addSubview(m_cropView);
    }
    return m_cropView;
}

CGRect TWKPhotoTweakView::fitImageToCanvas()
{
    CGSize canvas { frame().width() - canvasMargin, frame().height() - canvasMargin };
    // Stored before the size check, as is `centerY`, so both are up to date even when an unusable
    // photo or canvas gives an empty result.
    maximumCanvasSize = canvas;
    centerY = bounds().midY();
    auto photo = image.lock();
    CGSize size = photo ? photo->size() : CGSize {};
    if (!isUsableSize(canvas) || !isUsableSize(size))
        return {};
    // The larger ratio makes the whole photo fit: 4000 by 3000 on a 400 by 600 canvas gives
    // max(10, 5) = 10 and so 400 by 300. Smaller photos are enlarged the same way.
    CGFloat s = std::max(size.width / canvas.width, size.height / canvas.height);
    return { 0, 0, size.width / s, size.height / s };
}

void TWKPhotoTweakView::layoutSubviews()
{
    UIView::layoutSubviews();
    // Refreshes the fitted size, the canvas size and `centerY` only; the scroll view and the crop
    // view are not refitted here.
    originalSize = fitImageToCanvas().size;
}

CGPoint TWKPhotoTweakView::photoCenterOffset() const
{
    if (!m_photoContentView)
        return {};
    CGRect photo = m_photoContentView->convertTo(m_photoContentView->bounds(), this);
    return { photo.midX() - bounds().width() / 2, photo.midY() - centerY.value_or(0) };
}

void TWKPhotoTweakView::fitScrollViewBoundsToCrop()
{
    auto& scroll = *scrollView();
    CGSize crop = cropView()->frame().size;
    // Offset and size are read before `setBounds`, whose zero origin resets the offset. The new
    // offset keeps the same content point in the middle: offset 50 and width 300 becoming 400
    // gives 50 - 50 = 0, with the middle at 200 both times.
    CGPoint offset = scroll.contentOffset();
    CGSize oldSize = scroll.bounds().size;
    CGSize newSize = turnedBox(crop, angle);
    scroll.setBounds({ 0, 0, newSize.width, newSize.height });
    scroll.setContentOffset({ offset.x + (oldSize.width - newSize.width) / 2,
        offset.y + (oldSize.height - newSize.height) / 2 });
}

void TWKPhotoTweakView::setCropRect(const CGRect& rect)
{
    auto& crop = *cropView();
    auto& scroll = *scrollView();
    // Changes the size round the current centre; the origin of `rect` only shifts the crop view's
    // own coordinates, and is reset to zero below.
    crop.setBounds(rect);
    CGSize size = crop.frame().size;
    CGRect target = crop.frame();
    // A crop at least as large as the content zooms to a side one point short of it.
    if (scroll.contentSize().width <= size.width)
        target.size.width = scroll.contentSize().width - 1;
    if (scroll.contentSize().height <= size.height)
        target.size.height = scroll.contentSize().height - 1;
    fitScrollViewBoundsToCrop();
    crop.setBounds({ 0, 0, size.width, size.height });
    crop.setCenter({ bounds().width() / 2, centerY.value_or(0) });
    // Empty content would leave a side of -1 here, which skips the zoom.
    if (isUsableSize(target.size))
        scroll.zoom(photoContentView()->convertFrom(target, this), false);
    manualZoomed = true;
    crop.dismissCropLines();
    crop.dismissGridLines();
    keepContentInBounds();
    crop.layoutIfNeeded();
    animateMasksAlpha();
}

void TWKPhotoTweakView::refitPhotoToCrop()
{
    auto& scroll = *scrollView();
    CGPoint center = scroll.center();
    fitScrollViewBoundsToCrop();
    scroll.setCenter(center);

    CGSize bounds = scroll.bounds().size;
    // Unzoomed, because the zoom lies in the content view's transform and not in its bounds.
    CGSize content = photoContentView()->bounds().size;
    // A zoom the user made stays while the zoomed photo still covers the (turned) crop rectangle. The
    // photo's unzoomed size says nothing of that: it only matches the crop of a photo that fits it.
    // A zoom set by `setCropRect` alone is fitted again, so an untouched photo keeps its exact fit.
    CGSize zoomed = scroll.contentSize();
    bool keepsZoom = m_zoomedByHand && zoomed.width > bounds.width && zoomed.height > bounds.height;
    if (!keepsZoom && isUsableSize(content)) {
        // The larger ratio covers the box: 400 by 300 content under a 400 by 300 crop turned by
        // 90° needs max(0.75, 1.33), and so shows at about 533 by 400.
        CGFloat s = std::max(bounds.width / content.width, bounds.height / content.height);
        if (std::isfinite(s) && s > 0) {
            // The minimum first, so that a smaller cover is not held at the old minimum.
            scroll.minimumZoomScale = s;
            scroll.setZoomScale(s, false);
            manualZoomed = false;
            m_zoomedByHand = false;
        }
    }
    keepContentInBounds();
}

void TWKPhotoTweakView::applyRotationAngle(double radians)
{
    setMasksAlpha(maskAlpha);
    // Shows the guide while the photo turns, and lays the crop view out at once.
    cropView()->showGridLines(false);
    // Must be stored before `refitPhotoToCrop`, which sizes the scroll view by it. The angle is
    // absolute: the transform replaces the one before.
    angle = radians;
    scrollView()->setTransform(CGAffineTransform::rotation(radians));
    refitPhotoToCrop();
}

void TWKPhotoTweakView::keepContentInBounds()
{
    auto& scroll = *scrollView();
    CGPoint offset = scroll.contentOffset();
    CGSize content = scroll.contentSize();
    CGSize size = scroll.bounds().size;
    // In this order, so content smaller than the bounds ends at a negative offset.
    offset.x = std::max<CGFloat>(offset.x, 0);
    offset.y = std::max<CGFloat>(offset.y, 0);
    // Content 500 high in bounds of 300 may go no further than offset 200: at 250 only 250 points
    // remain, so it is pulled back.
    if (content.height - offset.y <= size.height)
        offset.y = content.height - size.height;
    if (content.width - offset.x <= size.width)
        offset.x = content.width - size.width;
    scroll.setContentOffset(offset, true);
}

void TWKPhotoTweakView::setCropViewHidden(bool hidden, bool animated)
{
    // Compares with the requested state, as `isCropViewHidden` changes only when a fade ends.
    if (hidden == m_cropViewHiddenTarget)
        return;
    m_cropViewHiddenTarget = hidden;
    // Each change takes a new number, also one without animation, so the completion of an older
    // fade finds a mismatch and leaves the newer state alone.
    unsigned fade = ++m_cropViewFade;
    auto crop = cropView();
    if (!animated) {
        isCropViewHidden = hidden;
        crop->setHidden(hidden);
        centerMask->setHidden(!hidden);
        // A rectangle faded out before must not come back invisible.
        crop->setAlpha(hidden ? 0 : 1);
        centerMask->setAlpha(hidden ? maskAlpha : 0);
        return;
    }
    bool wasHidden = !hidden;
    // A hidden view would not show its fade, so both are visible until the completion hides one.
    crop->setHidden(false);
    centerMask->setHidden(false);
    // A fade that turns one under way back goes on from what is shown.
    if (hidden == !isCropViewHidden) {
        // Showing again halfway through hiding finds `isCropViewHidden` still false and skips
        // this, keeping the alphas reached.
        crop->setAlpha(wasHidden ? 0 : 1);
        centerMask->setAlpha(wasHidden ? maskAlpha : 0);
    }
    std::weak_ptr<TWKPhotoTweakView> weak = std::static_pointer_cast<TWKPhotoTweakView>(sharedView());
    UIView::animate(
        cropFadeDuration,
        [crop, mask = centerMask, wasHidden] {
            crop->setAlpha(wasHidden ? 1 : 0);
            mask->setAlpha(wasHidden ? 0 : maskAlpha);
        },
        [weak, fade, hidden](bool) {
            auto view = weak.lock();
            if (!view || fade != view->m_cropViewFade)
                return;
            view->isCropViewHidden = hidden;
            view->cropView()->setHidden(hidden);
            view->centerMask->setHidden(!hidden);
        });
}

std::shared_ptr<UIView> TWKPhotoTweakView::hitTest(CGPoint point, const UIEvent* event)
{
    if (!UIView::hitTest(point, event))
        return nullptr;
    // A touch anywhere in the view goes to the scroll view, so dragging on the masks, labels or
    // crop rectangle moves the photo too.
    return scrollView();
}

} // namespace Kasels
