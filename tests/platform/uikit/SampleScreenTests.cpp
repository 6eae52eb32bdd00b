#include "RenderSupport.h"
#include "SampleScreen.h"

using namespace UIKit;
using namespace RenderSupport;

// The sample screen renders; with KASELS_SNAPSHOT_DIR set it is written out to look at.
TEST(SampleScreen, RendersEveryControl)
{
    auto screen = SampleScreen::make();
    auto image = render(*screen, 2, "sample-screen");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 750u);
    auto at = [&](double x, double y) { return pixel(*image, std::size_t(x * 2), std::size_t(y * 2)); };
    EXPECT_TRUE(near(at(25, 355), { 52, 199, 89, 255 })) << "the switch that is on is green";
    EXPECT_TRUE(near(at(22, 448), { 144, 19, 254, 255 }, 6)) << "progress in the tint";
    EXPECT_TRUE(near(at(5, 5), { 242, 245, 245, 255 }, 2)) << "the background";
}
