// The geometry of the photo under the crop rectangle, on a 390 × 844 screen (canvas 380 × 834,
// centre line 422), against the numbers the behaviour is defined by.
#include "tests/split/CropTestSupport.h"

#include <cmath>

using namespace UIKit;
using namespace CropTestSupport;

namespace {

class CropGeometryTest : public CropViewTest { };

constexpr double quarterTurn = M_PI / 2;

// Layout places views on whole pixels (half points at 2x); frames set directly are exact.
void expectRect(const CGRect& actual, const CGRect& expected, const std::string& what, double tolerance = 1e-3)
{
    EXPECT_NEAR(actual.minX(), expected.minX(), tolerance) << what;
    EXPECT_NEAR(actual.minY(), expected.minY(), tolerance) << what;
    EXPECT_NEAR(actual.width(), expected.width(), tolerance) << what;
    EXPECT_NEAR(actual.height(), expected.height(), tolerance) << what;
}

constexpr double halfPixel = 0.25;

} // namespace

TEST_F(CropGeometryTest, FitsThePhotoIntoTheCanvas)
{
    struct Case {
        CGSize photo;
        CGRect frame;
        CGSize fitted;
    };
    for (const Case& c : {
             // Wider than the canvas: the canvas width and a proportional height.
             Case { { 3000, 1000 }, { 0, 0, 390, 844 }, { 380, 380.0 / 3 } },
             // Narrower: the canvas height.
             Case { { 1000, 3000 }, { 0, 0, 390, 844 }, { 834.0 / 3, 834 } },
             Case { { 190, 417 }, { 0, 0, 390, 844 }, { 380, 834 } },
         }) {
        show(photoOfSize(c.photo.width, c.photo.height), c.frame);
        EXPECT_NEAR(tweak->originalSize.width, c.fitted.width, 1e-9);
        EXPECT_NEAR(tweak->originalSize.height, c.fitted.height, 1e-9);
        EXPECT_EQ(tweak->maximumCanvasSize, CGSize(380, 834));
        EXPECT_EQ(tweak->centerY, 422);
        // The scroll view, the photo and the crop rectangle start as the fitted photo, centred.
        CGRect centred { 195 - c.fitted.width / 2, 422 - c.fitted.height / 2, c.fitted.width, c.fitted.height };
        expectRect(tweak->scrollView()->frame(), centred, "scroll view");
        expectRect(tweak->cropView()->frame(), centred, "crop view");
        EXPECT_EQ(tweak->photoContentView()->bounds(), tweak->scrollView()->bounds());
        EXPECT_EQ(tweak->scrollView()->contentSize(), tweak->scrollView()->bounds().size);
        EXPECT_EQ(tweak->photoCenterOffset(), CGPoint(0, 0));
    }
}

TEST_F(CropGeometryTest, TheScrollViewHoldsTheTurnedCropRectangle)
{
    show(photoOfSize(3000, 1000));
    tweak->setCropRect({ 0, 0, 300, 100 });
    struct Case {
        double angle;
        CGSize bounds;
    };
    for (const Case& c : {
             Case { 0, { 300, 100 } },
             Case { M_PI / 4, { 400 * M_SQRT1_2, 400 * M_SQRT1_2 } },
             Case { quarterTurn, { 100, 300 } },
             Case { -M_PI / 4, { 400 * M_SQRT1_2, 400 * M_SQRT1_2 } },
         }) {
        tweak->applyRotationAngle(c.angle);
        EXPECT_NEAR(tweak->scrollView()->bounds().width(), c.bounds.width, 1e-9) << c.angle;
        EXPECT_NEAR(tweak->scrollView()->bounds().height(), c.bounds.height, 1e-9) << c.angle;
        EXPECT_EQ(tweak->scrollView()->transform(), CGAffineTransform::rotation(c.angle));
        EXPECT_EQ(tweak->angle, c.angle);
        // Still centred over the crop rectangle, which is not turned.
        EXPECT_NEAR(tweak->scrollView()->center().x, 195, 1e-9);
        EXPECT_NEAR(tweak->scrollView()->center().y, 422, 1e-9);
        EXPECT_EQ(tweak->cropView()->frame(), CGRect(45, 372, 300, 100));
    }
}

TEST_F(CropGeometryTest, SettingTheCropRectangleZoomsThePhotoToIt)
{
    // The photo fits as 380 × 126.67.
    struct Case {
        CGSize crop;
        CGFloat zoom;
        CGRect cropFrame;
    };
    for (const Case& c : {
             // Inside the photo: the crop rectangle is the zoom target.
             Case { { 300, 100 }, 1, { 45, 372, 300, 100 } },
             Case { { 150, 50 }, 1, { 120, 397, 150, 50 } },
             // At least as large as the content: a target one point smaller than the content.
             Case { { 380, 380 }, 380.0 / 379, { 5, 232, 380, 380 } },
             Case { { 400, 400 }, 400.0 / 379, { -5, 222, 400, 400 } },
             Case { { 380, 126 }, 1, { 5, 359, 380, 126 } },
         }) {
        show(photoOfSize(3000, 1000));
        tweak->setCropRect({ 0, 0, c.crop.width, c.crop.height });
        EXPECT_NEAR(tweak->scrollView()->zoomScale(), c.zoom, 1e-9) << c.crop.width;
        EXPECT_EQ(tweak->photoContentView()->transform(), CGAffineTransform::scale(c.zoom, c.zoom));
        EXPECT_EQ(tweak->cropView()->frame(), c.cropFrame);
        EXPECT_EQ(tweak->cropView()->bounds().origin, CGPoint(0, 0));
        EXPECT_TRUE(tweak->manualZoomed);
        advance(0.5);
        // The photo stays centred on the rectangle when it covers it.
        if (c.zoom == 1) {
            EXPECT_EQ(tweak->photoCenterOffset(), CGPoint(0, 0));
        }
    }
}

TEST_F(CropGeometryTest, RefittingResetsTheZoomUnlessAZoomByHandStillCoversTheCrop)
{
    // The photo fits as 380 × 126.67; the crop is 300 × 100.
    struct Case {
        const char* what;
        double angle;
        CGFloat handZoom; // 0: none
        CGFloat zoom;
        bool manualZoomed;
    };
    for (const Case& c : {
             // Set by setCropRect alone: not the user's zoom, so the photo is fitted to just cover.
             Case { "crop set", 0, 0, 300 / 380.0, false },
             Case { "pinched to 2", 0, 2, 2, true },
             // At 45 degrees the box is 282.84 square, which the unscaled photo does not cover.
             Case { "turned", M_PI / 4, 2, 400 * M_SQRT1_2 / (380.0 / 3), false },
             // A quarter turn makes the box 100 × 300.
             Case { "quarter turn", quarterTurn, 0, 300 / (380.0 / 3), false },
         }) {
        show(photoOfSize(3000, 1000));
        tweak->setCropRect({ 0, 0, 300, 100 });
        if (c.handZoom) {
            tweak->scrollView()->setZoomScale(c.handZoom);
            tweak->scrollViewDidEndZooming(*tweak->scrollView(), nullptr, c.handZoom);
        }
        if (c.angle)
            tweak->applyRotationAngle(c.angle);
        else
            tweak->refitPhotoToCrop();
        EXPECT_NEAR(tweak->scrollView()->zoomScale(), c.zoom, 1e-9) << c.what;
        EXPECT_EQ(tweak->manualZoomed, c.manualZoomed) << c.what;
        if (!c.manualZoomed) {
            EXPECT_NEAR(tweak->scrollView()->minimumZoomScale, c.zoom, 1e-9) << c.what;
        }
    }
}

TEST_F(CropGeometryTest, AResetZoomMayGoBelowTheOldMinimum)
{
    show(photoOfSize(3000, 1000));
    tweak->setCropRect({ 0, 0, 380, 380 });
    tweak->refitPhotoToCrop();
    EXPECT_NEAR(tweak->scrollView()->zoomScale(), 3, 1e-9);
    tweak->setCropRect({ 0, 0, 380, 126 });
    tweak->refitPhotoToCrop();
    EXPECT_NEAR(tweak->scrollView()->zoomScale(), 1, 1e-9);
    EXPECT_NEAR(tweak->scrollView()->minimumZoomScale, 1, 1e-9);
}

TEST_F(CropGeometryTest, KeepsTheContentInBounds)
{
    show(photoOfSize(3000, 1000));
    tweak->setCropRect({ 0, 0, 300, 100 });
    advance(0.5);
    auto scroll = tweak->scrollView();
    // Content 380 × 126.67 in bounds of 300 × 100.
    struct Case {
        CGPoint offset;
        CGPoint kept;
    };
    for (const Case& c : {
             Case { { -20, -5 }, { 0, 0 } },
             Case { { 200, 50 }, { 80, 380.0 / 3 - 100 } },
             Case { { 40, 10 }, { 40, 10 } },
             Case { { -20, 60 }, { 0, 380.0 / 3 - 100 } },
         }) {
        scroll->setContentOffset(c.offset);
        tweak->keepContentInBounds();
        advance(0.5);
        EXPECT_NEAR(scroll->contentOffset().x, c.kept.x, 1e-9);
        EXPECT_NEAR(scroll->contentOffset().y, c.kept.y, 1e-9);
    }
    // Content lower than the bounds ends at a negative offset: content height less bounds height.
    tweak->setCropRect({ 0, 0, 300, 300 });
    scroll->setZoomScale(1);
    scroll->setContentOffset({ 10, 10 });
    tweak->keepContentInBounds();
    advance(0.5);
    EXPECT_NEAR(scroll->contentOffset().y, 380.0 / 3 - 300, 1e-9);
}

TEST_F(CropGeometryTest, TheCropAndGridLinesDivideTheRectangle)
{
    struct Case {
        int rows;
        int columns;
        bool portrait;
        CGSize crop;
        std::vector<CGFloat> horizontal;
        std::vector<CGFloat> vertical;
    };
    for (const Case& c : {
             Case { 1, 3, false, { 380, 380.0 / 3 }, {}, { 380.0 / 3, 760.0 / 3 } },
             Case { 3, 3, false, { 380, 380 }, { 380.0 / 3, 760.0 / 3 }, { 380.0 / 3, 760.0 / 3 } },
             Case { 1, 3, true, { 380, 380.0 / 3 * 1.25 }, {}, { 380.0 / 3, 760.0 / 3 } },
             Case { 2, 3, false, { 380, 760.0 / 3 }, { 380.0 / 3 }, { 380.0 / 3, 760.0 / 3 } },
         }) {
        show(photoOfSize(3000, 1000));
        applyGrid(c.rows, c.columns, c.portrait);
        controller->view()->layoutIfNeeded();
        auto crop = tweak->cropView();
        EXPECT_NEAR(crop->bounds().width(), c.crop.width, 1e-9);
        EXPECT_NEAR(crop->bounds().height(), c.crop.height, 1e-9);
        ASSERT_EQ(crop->horizontalCropLines.size(), c.horizontal.size());
        ASSERT_EQ(crop->verticalCropLines.size(), c.vertical.size());
        for (std::size_t i = 0; i < c.horizontal.size(); ++i)
            expectRect(crop->horizontalCropLines[i]->frame(), { 0, c.horizontal[i] - 0.5, c.crop.width, 1 },
                "horizontal line", halfPixel);
        for (std::size_t i = 0; i < c.vertical.size(); ++i)
            expectRect(crop->verticalCropLines[i]->frame(), { c.vertical[i] - 0.5, 0, 1, c.crop.height },
                "vertical line", halfPixel);
        // The guide: one line at half the height, two at the thirds of the width.
        expectRect(crop->horizontalGridLines()[0]->frame(), { 0, c.crop.height / 2 - 0.5, c.crop.width, 1 },
            "grid line", halfPixel);
        expectRect(crop->verticalGridLines()[1]->frame(), { c.crop.width * 2 / 3 - 0.5, 0, 1, c.crop.height },
            "grid line", halfPixel);
    }
}

TEST_F(CropGeometryTest, MasksSurroundTheCropRectangleAndLabelsSitInItsCorners)
{
    show(photoOfSize(3000, 1000));
    tweak->setCropRect({ 0, 0, 300, 100 });
    tweak->topLeftCopyrightLabel->setText("Ada");
    tweak->topRightCopyrightLabel->setText("Ada");
    tweak->bottomRightCopyrightLabel->setText("Ada\n2026");
    tweak->bottomLeftCopyrightLabel->setText("Ada");
    controller->view()->layoutIfNeeded();
    // The crop frame is (45, 372, 300, 100).
    EXPECT_EQ(tweak->topMask->frame(), CGRect(0, 0, 345, 372));
    EXPECT_EQ(tweak->leftMask->frame(), CGRect(0, 372, 45, 472));
    EXPECT_EQ(tweak->rightMask->frame(), CGRect(345, 0, 45, 472));
    EXPECT_EQ(tweak->bottomMask->frame(), CGRect(45, 472, 345, 372));
    EXPECT_EQ(tweak->centerMask->frame(), CGRect(45, 372, 300, 100));
    EXPECT_TRUE(tweak->centerMask->isHidden());

    EXPECT_EQ(tweak->topLeftCopyrightLabel->frame().origin, CGPoint(50, 377));
    EXPECT_EQ(tweak->topRightCopyrightLabel->frame().maxX(), 340);
    EXPECT_EQ(tweak->topRightCopyrightLabel->frame().minY(), 377);
    EXPECT_EQ(tweak->bottomRightCopyrightLabel->frame().maxX(), 340);
    EXPECT_EQ(tweak->bottomRightCopyrightLabel->frame().maxY(), 467);
    EXPECT_EQ(tweak->bottomLeftCopyrightLabel->frame().minX(), 50);
    EXPECT_EQ(tweak->bottomLeftCopyrightLabel->frame().maxY(), 467);
    EXPECT_GT(tweak->bottomRightCopyrightLabel->frame().height(), tweak->topRightCopyrightLabel->frame().height());

    // They follow the rectangle when the grid changes it.
    tweak->setCropRect({ 0, 0, 380, 380 });
    controller->view()->layoutIfNeeded();
    EXPECT_EQ(tweak->topMask->frame(), CGRect(0, 0, 385, 232));
    EXPECT_EQ(tweak->bottomMask->frame(), CGRect(5, 612, 385, 232));
    EXPECT_EQ(tweak->bottomLeftCopyrightLabel->frame().maxY(), 607);
}

TEST_F(CropGeometryTest, EveryTouchGoesToTheScrollView)
{
    show(photoOfSize(3000, 1000));
    tweak->setCropRect({ 0, 0, 300, 100 });
    tweak->topLeftCopyrightLabel->setText("Ada");
    controller->view()->layoutIfNeeded();
    for (CGPoint point : { CGPoint { 45, 372 }, CGPoint { 50, 380 }, CGPoint { 344, 471 }, CGPoint { 195, 422 },
             CGPoint { 10, 10 }, CGPoint { 389, 843 }, CGPoint { 200, 373 } }) {
        EXPECT_EQ(tweak->hitTest(point, nullptr), tweak->scrollView()) << toString(point);
        EXPECT_EQ(driver->keyWindow()->hitTest(point, nullptr), tweak->scrollView()) << toString(point);
    }
    // A view that takes no touches gives none to its scroll view either.
    tweak->setAlpha(0);
    EXPECT_EQ(tweak->hitTest({ 195, 422 }, nullptr), nullptr);
}
