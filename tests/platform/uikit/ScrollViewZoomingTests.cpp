/*
 * Drives a 300 by 300 scroll view, whose content is one view of the same size, through rectangle
 * zooms, scale changes, finger pinches and direct pinch calls, with limits of 1 and 4. The fixture
 * wires the scroll view, the zoomed view and a recording delegate together, and the delegate names
 * the view that zooms. Each test then compares scale, offset and recorded events, so the expected
 * numbers all follow from the 300-point viewport and those limits.
 */
#include "ListsTestSupport.h"
#include "platform/uikit/Lists/UIScrollView.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace UIKit;
using namespace ListsTestSupport;

namespace {

class ZoomingTest : public ListsTest {
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        scrollView = UIScrollView::create({ 0, 0, 300, 300 });
        photo = UIView::create({ 0, 0, 300, 300 });
        scrollView->addSubview(photo);
        scrollView->setContentSize({ 300, 300 });
        scrollView->minimumZoomScale = 1;
        scrollView->maximumZoomScale = 4;
        delegate = std::make_shared<RecordingScrollDelegate>();
        // Naming the view is what makes zooming possible: with a null zoomView, setZoomScale()
        // leaves the scale as it was.
        delegate->zoomView = photo;
        scrollView->setDelegate(delegate);
        window->addSubview(scrollView);
    }

    std::shared_ptr<UIScrollView> scrollView;
    std::shared_ptr<UIView> photo;
    std::shared_ptr<RecordingScrollDelegate> delegate;
};

} // namespace

TEST_F(ZoomingTest, ZoomingToARectangleFitsAndCentresItWithinTheLimitsAndTheContent)
{
    struct Case {
        CGRect rect;
        // The scale is the smaller of 300 / width and 300 / height, held between 1 and 4. For the
        // 150 by 50 rectangle that is min(2, 6) = 2.
        CGFloat scale;
        // The offset puts the rectangle's scaled centre in the middle of the viewport: centre
        // (175, 125) at scale 2 is (350, 250), less 150 gives (200, 100). For the last 50-point
        // square, 275 * 4 - 150 = 950 is cut to 900, the 1200-point content less the viewport.
        CGPoint offset;
    };
    for (const Case& c : {
             Case { { 0, 0, 100, 100 }, 3, { 0, 0 } },
             Case { { 100, 100, 150, 50 }, 2, { 200, 100 } }, // fits the wider side, centred
             Case { { 250, 250, 50, 50 }, 4, { 900, 900 } }, // limited to 4, kept in the content
             Case { { 0, 0, 600, 600 }, 1, { 0, 0 } }, // limited to the minimum
             Case { { 40, 140, 100, 100 }, 3, { 120, 420 } },
         }) {
        // Each case starts from the scale the previous one left, so the rectangle has to be read
        // in the photo's own unscaled coordinates for these results to hold.
        scrollView->zoom(c.rect, false);
        EXPECT_DOUBLE_EQ(scrollView->zoomScale(), c.scale) << toString(c.rect);
        EXPECT_EQ(scrollView->contentOffset(), c.offset) << toString(c.rect);
        // Zooming is the view's transform; the content is its frame.
        EXPECT_EQ(photo->transform(), CGAffineTransform::scale(c.scale, c.scale));
        EXPECT_EQ(photo->frame(), CGRect(0, 0, 300 * c.scale, 300 * c.scale));
        EXPECT_EQ(scrollView->contentSize(), CGSize(300 * c.scale, 300 * c.scale));
        // The bounds stay at 300 because the transform alone does the scaling.
        EXPECT_EQ(photo->bounds().size, CGSize(300, 300));
    }
    EXPECT_EQ(delegate->count("willBeginZooming") + delegate->count("didEndZooming"), 0)
        << "a zoom without animation is no zooming gesture";
    EXPECT_GE(delegate->count("didZoom"), 5);
}

TEST_F(ZoomingTest, TheZoomScaleIsClampedAndKeepsTheMiddleOfTheView)
{
    scrollView->setZoomScale(2);
    EXPECT_DOUBLE_EQ(scrollView->zoomScale(), 2);
    // The content point in the middle stays there: 150 at scale 1 lies at 300 at scale 2, less
    // half the viewport gives 150. At scale 4 the same sum gives 600 - 150 = 450.
    EXPECT_EQ(scrollView->contentOffset(), CGPoint(150, 150));
    scrollView->setZoomScale(10);
    EXPECT_DOUBLE_EQ(scrollView->zoomScale(), 4);
    EXPECT_EQ(scrollView->contentOffset(), CGPoint(450, 450));
    scrollView->setZoomScale(0.2);
    EXPECT_DOUBLE_EQ(scrollView->zoomScale(), 1);
    EXPECT_EQ(scrollView->contentOffset(), CGPoint(0, 0));

    // Drops what the unanimated changes recorded, so the milestones below belong to the animated
    // zoom alone.
    delegate->events.clear();
    scrollView->setZoomScale(3, true);
    settle(1);
    EXPECT_DOUBLE_EQ(scrollView->zoomScale(), 3);
    EXPECT_EQ(delegate->milestones(), (std::vector<std::string> { "willBeginZooming", "didEndZooming" }));
    EXPECT_DOUBLE_EQ(delegate->endZoomScale, 3);

    // Without a view for zooming nothing zooms.
    delegate->zoomView = nullptr;
    // 1 is within the limits, so only the missing view can keep the scale at 3.
    scrollView->setZoomScale(1);
    EXPECT_DOUBLE_EQ(scrollView->zoomScale(), 3);
}

TEST_F(ZoomingTest, TwoFingersPinchAboutTheirMidpoint)
{
    // The fingers start 100 points apart and end 200 apart, moving by equal amounts about x = 150,
    // so the scale goes to 200 / 100 = 2 while the midpoint stays put.
    Finger first(window, { 100, 150 });
    ListsTestSupport::Finger* second = nullptr;
    Finger other(window, { 200, 150 });
    second = &other;
    first.moveTo({ 75, 150 }, 0);
    second->moveTo({ 225, 150 });
    first.moveTo({ 50, 150 }, 0);
    second->moveTo({ 250, 150 });
    EXPECT_TRUE(scrollView->isZooming());
    EXPECT_NEAR(scrollView->zoomScale(), 2, 1e-9);
    // The content point under the fingers' midpoint (150, 150) stays under it.
    EXPECT_NEAR(scrollView->contentOffset().x, 150, 1e-9);
    EXPECT_NEAR(scrollView->contentOffset().y, 150, 1e-9);
    // Lifting one finger is enough to end the pinch; the other is still down when the end is
    // checked.
    first.lift();
    EXPECT_FALSE(scrollView->isZooming());
    EXPECT_EQ(delegate->milestones(), (std::vector<std::string> { "willBeginZooming", "didEndZooming" }));
    EXPECT_NEAR(delegate->endZoomScale, 2, 1e-9);
    other.lift();
}

TEST_F(ZoomingTest, APinchPastTheLimitBouncesBackBeforeItEnds)
{
    // Calling pinch() directly sets the exact scale and midpoint without working out finger
    // positions.
    scrollView->pinch(UIScrollView::GesturePhase::began, 1, { 150, 150 });
    scrollView->pinch(UIScrollView::GesturePhase::changed, 6, { 150, 150 });
    CGFloat stretched = scrollView->zoomScale();
    EXPECT_GT(stretched, 4);
    EXPECT_LT(stretched, 6) << "past the limit the scale follows reluctantly";
    scrollView->pinch(UIScrollView::GesturePhase::ended, 6, { 150, 150 });
    EXPECT_TRUE(scrollView->isZoomBouncing());
    EXPECT_EQ(delegate->count("didEndZooming"), 0) << "the end waits for the bounce";
    settle(1);
    EXPECT_DOUBLE_EQ(scrollView->zoomScale(), 4);
    EXPECT_EQ(scrollView->contentOffset(), CGPoint(450, 450));
    EXPECT_DOUBLE_EQ(delegate->endZoomScale, 4);

    // Equal limits: no pinch.
    scrollView->maximumZoomScale = 1;
    delegate->events.clear();
    scrollView->pinch(UIScrollView::GesturePhase::began, 1, { 150, 150 });
    EXPECT_FALSE(scrollView->isZooming());
    EXPECT_TRUE(delegate->events.empty());
}
