// The crop rectangle's own views: corners, crop lines (the split's grid), the guide's grid lines,
// and the fades that show and dismiss them.
#include "tests/split/CropTestSupport.h"

#include "platform/uikit/UIAppearance.h"

using namespace UIKit;
using namespace CropTestSupport;
using Kasels::TWKCropCornerView;
using Kasels::TWKCropLine;

namespace {

class CropViewLinesTest : public CropViewTest { };

template <class T> std::vector<std::shared_ptr<T>> subviewsOf(const UIView& view)
{
    std::vector<std::shared_ptr<T>> found;
    for (auto& subview : view.subviews()) {
        if (auto typed = std::dynamic_pointer_cast<T>(subview))
            found.push_back(typed);
    }
    return found;
}

} // namespace

TEST_F(CropViewLinesTest, ANewCropViewHasCornersAndTheGuideButNoCropLines)
{
    show(photoOfSize(3000, 1000));
    auto crop = tweak->cropView();
    EXPECT_EQ(subviewsOf<TWKCropCornerView>(*crop).size(), 4u);
    EXPECT_EQ(crop->horizontalGridLines().size(), 1u);
    EXPECT_EQ(crop->verticalGridLines().size(), 2u);
    EXPECT_TRUE(subviewsOf<TWKCropLine>(*crop).empty());
    EXPECT_EQ(crop->numberOfHorizontalCropLines(), 0);
    EXPECT_EQ(crop->numberOfVerticalCropLines(), 2);
    EXPECT_TRUE(crop->isCropLinesDismissed);
    EXPECT_TRUE(crop->isGridLinesDismissed);
    // Only the crop lines have a colour; corners and the guide draw nothing.
    for (auto& corner : subviewsOf<TWKCropCornerView>(*crop)) {
        EXPECT_EQ(corner->backgroundColor(), nullptr);
        for (auto& arm : corner->subviews())
            EXPECT_EQ(arm->backgroundColor(), nullptr);
    }
    EXPECT_EQ(crop->verticalGridLines()[0]->backgroundColor(), nullptr);
    EXPECT_EQ(crop->verticalGridLines()[0]->alpha(), 0.5);
}

TEST_F(CropViewLinesTest, AssigningACountRebuildsThoseLines)
{
    show(photoOfSize(3000, 1000));
    auto crop = tweak->cropView();
    crop->setNumberOfVerticalCropLines(2);
    auto first = crop->verticalCropLines;
    crop->setNumberOfVerticalCropLines(2);
    ASSERT_EQ(crop->verticalCropLines.size(), 2u);
    EXPECT_NE(crop->verticalCropLines[0], first[0]);
    EXPECT_EQ(first[0]->superview(), nullptr);
    EXPECT_EQ(subviewsOf<TWKCropLine>(*crop).size(), 2u);
    // New lines start at full alpha, in the class-wide colour.
    controller->view()->layoutIfNeeded();
    EXPECT_EQ(crop->verticalCropLines[0]->alpha(), 1);
    ASSERT_TRUE(crop->verticalCropLines[0]->backgroundColor());
    EXPECT_EQ(crop->verticalCropLines[0]->backgroundColor()->cgColor(), CoreGraphics::CGColor::white().copy(0.5));

    crop->setNumberOfHorizontalCropLines(1);
    crop->setNumberOfVerticalCropLines(0);
    EXPECT_TRUE(crop->verticalCropLines.empty());
    EXPECT_EQ(subviewsOf<TWKCropLine>(*crop).size(), 1u);
}

TEST_F(CropViewLinesTest, CornersKeepToTheirCornersWhenTheRectangleChanges)
{
    show(photoOfSize(3000, 1000));
    auto crop = tweak->cropView();
    for (CGSize size : { CGSize { 380, 380 }, CGSize { 200, 80 } }) {
        tweak->setCropRect({ 0, 0, size.width, size.height });
        controller->view()->layoutIfNeeded();
        auto corners = subviewsOf<TWKCropCornerView>(*crop);
        ASSERT_EQ(corners.size(), 4u);
        EXPECT_EQ(corners[0]->frame(), CGRect(0, 0, 22, 22));
        EXPECT_EQ(corners[1]->frame(), CGRect(size.width - 22, 0, 22, 22));
        EXPECT_EQ(corners[2]->frame(), CGRect(size.width - 22, size.height - 22, 22, 22));
        EXPECT_EQ(corners[3]->frame(), CGRect(0, size.height - 22, 22, 22));
        // The bottom-right corner's arms lie along its outer edges, 10 points thick.
        EXPECT_EQ(corners[2]->subviews()[0]->frame(), CGRect(0, 12, 22, 10));
        EXPECT_EQ(corners[2]->subviews()[1]->frame(), CGRect(12, 0, 10, 22));
        // The gradient frame is made again at the new size, as the topmost layer.
        ASSERT_TRUE(crop->borderLayer);
        EXPECT_EQ(crop->borderLayer->frame(), CGRect(0, 0, size.width, size.height));
        EXPECT_EQ(crop->layer()->sublayers().back(), crop->borderLayer);
    }
}

TEST_F(CropViewLinesTest, ShowingAndDismissingKeepLinesAtHalfAlphaAndTrackTheFlags)
{
    show(photoOfSize(3000, 1000));
    applyGrid(3, 3);
    auto crop = tweak->cropView();
    advance(0.3);
    EXPECT_TRUE(crop->isCropLinesDismissed);
    EXPECT_FALSE(crop->verticalCropLines.empty());

    crop->showCropLines(true);
    EXPECT_FALSE(crop->isCropLinesDismissed);
    for (auto& line : crop->horizontalCropLines)
        EXPECT_EQ(line->alpha(), 0.5);
    crop->dismissCropLines();
    // Dismissed only when the fade ends; a show before that fades nothing.
    advance(0.1);
    EXPECT_FALSE(crop->isCropLinesDismissed);
    crop->showCropLines(false);
    advance(0.2);
    EXPECT_TRUE(crop->isCropLinesDismissed);
    EXPECT_EQ(crop->verticalCropLines[0]->alpha(), 0.5);

    // Turning the photo shows the guide; setting the rectangle dismisses it.
    tweak->applyRotationAngle(0.1);
    EXPECT_FALSE(crop->isGridLinesDismissed);
    tweak->setCropRect({ 0, 0, 380, 380 });
    advance(0.3);
    EXPECT_TRUE(crop->isGridLinesDismissed);
    EXPECT_EQ(crop->horizontalGridLines()[0]->alpha(), 0.5);
}
