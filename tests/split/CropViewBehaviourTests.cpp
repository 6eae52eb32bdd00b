// How the crop-and-rotate view behaves over time and under input: hiding the rectangle, the scroll
// view's offset bursts, the masks, a drag and a pinch on the screen, and sizes that cannot be fitted.
#include "tests/split/CropTestSupport.h"

#include "platform/foundation/RunLoop.h"

#include <cmath>

using namespace UIKit;
using namespace CropTestSupport;
using Kasels::TWKPhotoScrollView;
using Kasels::TWKPhotoScrollViewDelegate;

namespace {

class CropViewBehaviourTest : public CropViewTest { };

class CountingUpdateDelegate : public TWKPhotoScrollViewDelegate {
public:
    int started { 0 };
    int stopped { 0 };
    void contentOffsetUpdateStarted(TWKPhotoScrollView&) override { ++started; }
    void contentOffsetUpdateStopped(TWKPhotoScrollView&) override { ++stopped; }
};

// NaN and infinity fail; zero passes, since an empty photo or crop may well have an empty size.
bool isFiniteSize(CGSize size)
{
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width >= 0 && size.height >= 0;
}

} // namespace

TEST_F(CropViewBehaviourTest, HidingAndShowingTheRectangleFadeAndSettleWhenTheFadeEnds)
{
    show(photoOfSize(3000, 1000));
    auto crop = tweak->cropView();
    // Asking for the current state does nothing.
    tweak->setCropViewHidden(false, true);
    EXPECT_FALSE(Animator::shared().isAnimating(*crop->layer()));

    tweak->setCropViewHidden(true, true);
    EXPECT_TRUE(Animator::shared().isAnimating(*crop->layer()));
    // The checks at 0.2 and 0.3 seconds bracket the end of the fade: the flag and the hidden state
    // must change there, not when the hide is asked for.
    advance(0.2);
    EXPECT_FALSE(tweak->isCropViewHidden);
    EXPECT_FALSE(crop->isHidden());
    advance(0.1);
    EXPECT_TRUE(tweak->isCropViewHidden);
    EXPECT_TRUE(crop->isHidden());
    EXPECT_FALSE(tweak->centerMask->isHidden());
    // With the rectangle gone, the centre mask covers its place at the same 0.8 as the other
    // masks.
    EXPECT_EQ(tweak->centerMask->alpha(), 0.8);

    tweak->setCropViewHidden(false, true);
    // Unhidden at the start of the fade in, because a hidden view would show nothing of it.
    EXPECT_FALSE(crop->isHidden());
    advance(0.3);
    EXPECT_FALSE(tweak->isCropViewHidden);
    EXPECT_EQ(crop->alpha(), 1);
    EXPECT_TRUE(tweak->centerMask->isHidden());

    // Without animation, at once; after a fade out, showing at once shows it whole.
    tweak->setCropViewHidden(true, false);
    EXPECT_TRUE(tweak->isCropViewHidden);
    EXPECT_TRUE(crop->isHidden());
    EXPECT_FALSE(tweak->centerMask->isHidden());
    tweak->setCropViewHidden(false, true);
    advance(0.3);
    // A completed fade out comes first on purpose: showing without animation then has to restore
    // both the hidden state and the alpha.
    tweak->setCropViewHidden(true, true);
    advance(0.3);
    tweak->setCropViewHidden(false, false);
    EXPECT_FALSE(crop->isHidden());
    EXPECT_EQ(crop->alpha(), 1);
    EXPECT_TRUE(tweak->centerMask->isHidden());
}

TEST_F(CropViewBehaviourTest, ShowingAgainDuringAHideLeavesTheRectangleShown)
{
    show(photoOfSize(3000, 1000));
    auto crop = tweak->cropView();
    tweak->setCropViewHidden(true, true);
    // Part way through the hide, so its completion is still to come when the show begins.
    advance(0.1);
    tweak->setCropViewHidden(false, true);
    // Long enough for both fades to end. A completion left over from the hide must not hide the
    // rectangle again or uncover the centre mask.
    advance(0.5);
    EXPECT_FALSE(tweak->isCropViewHidden);
    EXPECT_FALSE(crop->isHidden());
    EXPECT_EQ(crop->alpha(), 1);
    EXPECT_TRUE(tweak->centerMask->isHidden());
}

TEST_F(CropViewBehaviourTest, ABurstOfOffsetChangesStartsOnceAndStopsAfterATurnOfTheRunLoop)
{
    auto scroll = TWKPhotoScrollView::create({ 0, 0, 100, 100 });
    auto delegate = std::make_shared<CountingUpdateDelegate>();
    scroll->updateDelegate = delegate;
    // This test launches no driver, so it switches the run loop to the virtual clock itself.
    Foundation::RunLoop::main().useVirtualClock(true);
    for (CGFloat x : { 1, 2, 3 })
        scroll->setContentOffset({ x, 0 });
    // Three changes in one turn make a single burst: the first reports the start, and the stop
    // waits for the run loop, which has not run yet.
    EXPECT_EQ(delegate->started, 1);
    EXPECT_EQ(delegate->stopped, 0);
    EXPECT_TRUE(scroll->isUpdatingContentOffset);
    Foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate->stopped, 1);
    EXPECT_FALSE(scroll->isUpdatingContentOffset);
    // The stop waits while a finger tracks.
    scroll->setContentOffset({ 4, 0 });
    // In tracking mode even a run loop with nothing else to do must hold the stop back, so the
    // count stays at 1.
    Foundation::RunLoop::main().setMode(Foundation::RunLoop::Mode::tracking);
    Foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate->stopped, 1);
    // Back in the default mode the held stop arrives, giving two starts and two stops. The main
    // run loop is shared, so the mode must not stay at tracking for later tests.
    Foundation::RunLoop::main().setMode(Foundation::RunLoop::Mode::defaultMode);
    Foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate->started, 2);
    EXPECT_EQ(delegate->stopped, 2);

    // What a new scroll view starts with. As it doesn't clip, the photo can show beyond its
    // bounds, under the masks.
    EXPECT_EQ(scroll->minimumZoomScale, 1);
    EXPECT_EQ(scroll->maximumZoomScale, 10);
    EXPECT_FALSE(scroll->clipsToBounds());
    EXPECT_EQ(scroll->contentSize(), CGSize(100, 100));
}

TEST_F(CropViewBehaviourTest, ADragPansThePhotoAndAPinchZoomsItUnderTheRectangle)
{
    show(photoOfSize(3000, 1000));
    applyGrid(1, 3);
    // Lets the fades started by the grid step finish, so that the line flags checked below come
    // from the pinch.
    advance(1);
    // Any value other than 0.8 would do; it lets the check below tell a reset from a mask that was
    // never touched.
    tweak->setMasksAlpha(0.3);
    auto scroll = tweak->scrollView();
    // Crop 380 × 126.67: the photo just covers it; zoom in by pinching on the rectangle's corner.
    ASSERT_TRUE(UIScrollView::dispatchPinch(*driver->keyWindow(), UIScrollView::GesturePhase::began, 1, { 10, 370 }));
    // The crop lines show while the fingers are down and count as dismissed once the fade after
    // the pinch has ended.
    EXPECT_FALSE(tweak->cropView()->isCropLinesDismissed);
    UIScrollView::dispatchPinch(*driver->keyWindow(), UIScrollView::GesturePhase::changed, 2, { 10, 370 });
    UIScrollView::dispatchPinch(*driver->keyWindow(), UIScrollView::GesturePhase::ended, 2, { 10, 370 });
    advance(1);
    // The photo started at zoom 1, so doubling the finger distance gives 2.
    EXPECT_NEAR(scroll->zoomScale(), 2, 1e-9);
    EXPECT_TRUE(tweak->manualZoomed);
    EXPECT_TRUE(tweak->cropView()->isCropLinesDismissed);
    // Every move of the photo brings the masks back to 0.8.
    EXPECT_EQ(tweak->leftMask->alpha(), 0.8);

    // A drag from the crop rectangle's corner moves the photo, never the rectangle.
    CGRect cropFrame = tweak->cropView()->frame();
    CGPoint before = tweak->photoCenterOffset();
    // The rectangle spans x 5 to 385 and y 358.67 to 485.33, so the drag starts inside the
    // 22-point top-right corner view, which must let it through to the photo.
    driver->pan({ 380, 362 }, { 280, 362 }, 200);
    // Time for any motion after the finger lifts to come to rest.
    advance(2);
    EXPECT_EQ(tweak->cropView()->frame(), cropFrame);
    // The drag is 100 points to the left; asking for only 50 leaves room for what the recognizer
    // takes before it begins.
    EXPECT_LT(tweak->photoCenterOffset().x, before.x - 50);
    // The photo still covers the crop rectangle once it has settled.
    CGRect photo = tweak->photoContentView()->convertTo(tweak->photoContentView()->bounds(), tweak.get());
    EXPECT_LE(photo.minX(), cropFrame.minX() + 1e-6);
    EXPECT_GE(photo.maxX(), cropFrame.maxX() - 1e-6);
}

TEST_F(CropViewBehaviourTest, SizesThatCannotBeFittedNeverGiveNonFiniteOrNegativeSizes)
{
    struct Case {
        const char* what;
        CGSize photo;
        CGRect frame;
        CGRect crop;
    };
    // The first case is smaller than the margins: 5 points a side, as in 380 out of 390, would
    // leave 8 - 10 = -2. The others put zeros where a ratio of sizes might divide by them.
    for (const Case& c : {
             Case { "view within the margin", { 3000, 1000 }, { 0, 0, 8, 8 }, { 0, 0, 300, 100 } },
             Case { "photo of no size", { 0, 0 }, { 0, 0, 390, 844 }, { 0, 0, 300, 100 } },
             Case { "crop of no size", { 3000, 1000 }, { 0, 0, 390, 844 }, { 0, 0, 0, 0 } },
             Case { "crop of no height", { 3000, 1000 }, { 0, 0, 390, 844 }, { 0, 0, 300, 0 } },
         }) {
        // Every case launches a fresh app. A photo of no size uses an empty UIImage, as there is
        // no drawing context to make for it.
        show(c.photo.width > 0 ? photoOfSize(c.photo.width, c.photo.height) : UIImage::create(), c.frame);
        tweak->setCropRect(c.crop);
        // The turn and the refit follow the crop rectangle, so both have to cope with the odd
        // size.
        tweak->applyRotationAngle(M_PI / 4);
        tweak->refitPhotoToCrop();
        advance(1);
        controller->view()->layoutIfNeeded();
        auto scroll = tweak->scrollView();
        EXPECT_TRUE(isFiniteSize(tweak->originalSize)) << c.what;
        EXPECT_TRUE(isFiniteSize(scroll->bounds().size)) << c.what;
        EXPECT_TRUE(isFiniteSize(scroll->contentSize())) << c.what;
        // A zoom must be above zero, unlike the sizes, which may be zero.
        EXPECT_TRUE(std::isfinite(scroll->zoomScale()) && scroll->zoomScale() > 0) << c.what;
        EXPECT_TRUE(std::isfinite(scroll->minimumZoomScale) && scroll->minimumZoomScale > 0) << c.what;
        EXPECT_TRUE(std::isfinite(scroll->contentOffset().x) && std::isfinite(scroll->contentOffset().y)) << c.what;
        EXPECT_TRUE(std::isfinite(tweak->photoCenterOffset().x) && std::isfinite(tweak->photoCenterOffset().y))
            << c.what;
        EXPECT_TRUE(isFiniteSize(tweak->topMask->frame().size)) << c.what;
        // The screen still draws.
        EXPECT_TRUE(driver->screenshot()) << c.what;
    }
}
