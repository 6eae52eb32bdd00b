// The no-access cover and the empty state, laid out on their own.
#include "home/Views/KSLNoPhotoAccessView.h"
#include "home/Views/KSLNoPhotosSelectedView.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

using namespace Kasels;
using UIKit::CGRect;

namespace {

// Converts to the given view's coordinates, so subviews nested at different depths can be compared
// with each other and with fixed numbers.
CGRect inView(const UIKit::UIView& subview, const UIKit::UIView& view)
{
    return subview.convertTo(subview.bounds(), &view);
}

} // namespace

TEST(HomeAccessViews, TheNoAccessCoverCentresItsTextsAndButtonWithinSixteenPoints)
{
    auto cover = KSLNoPhotoAccessView::create();
    cover->setFrame({ 0, 0, 375, 667 });
    cover->layoutIfNeeded();
    auto stack = inView(*cover->containerView, *cover);
    // 375 less 16 on either side leaves 343.
    EXPECT_EQ(stack.width(), 343);
    EXPECT_EQ(stack.minX(), 16);
    // Half a point of tolerance allows for a centre rounded away from 333.5.
    EXPECT_NEAR(stack.midY(), 667.0 / 2, 0.5);
    // The parts add up to 119.
    EXPECT_EQ(stack.height(), 24 + 21 + 24 + 50);
    auto button = inView(*cover->splitButton, *cover);
    EXPECT_EQ(button.width(), 343);
    EXPECT_EQ(button.height(), 50);
    EXPECT_EQ(inView(*cover->blurBackgroundView, *cover), (CGRect { 0, 0, 375, 667 }));
}

TEST(HomeAccessViews, TheEmptyStateButtonSitsInTheWhiteBandAndAsksTheHost)
{
    auto empty = KSLNoPhotosSelectedView::create();
    empty->setFrame({ 0, 0, 375, 184 });
    empty->layoutIfNeeded();
    auto band = inView(*empty->splitButtonGradientView, *empty);
    // The band's top is 100: the bottom 100 points start at 84, and the button sits 16 further
    // down.
    EXPECT_EQ(band, (CGRect { 16, 184 - 100 + 16, 343, 50 }));
    EXPECT_EQ(inView(*empty->splitButton, *empty), band);

    // Called before a callback is set, this has to do nothing, so the count below comes from the
    // button's tap alone.
    empty->selectMorePhotosAction();
    int asked = 0;
    empty->showNativePhotoPickerCallback = [&] { ++asked; };
    empty->splitButton->sendActions(UIKit::UIControl::Event::touchUpInside);
    EXPECT_EQ(asked, 1);
}
