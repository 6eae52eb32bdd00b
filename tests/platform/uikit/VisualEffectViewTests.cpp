// The visual-effect view: a blur effect blurs and tints what was drawn behind it, also while the view
// is translucent; without an effect it is a plain view.
#include "RenderSupport.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIVisualEffectView.h"

#include <gtest/gtest.h>

using namespace UIKit;
using RenderSupport::pixel;

namespace {

// Black and white stripes, 4 points wide, under a 200 × 100 stage; the panel covers its right half.
struct BlurFixture : testing::Test {
    std::shared_ptr<UIView> stage = UIView::create({ 0, 0, 200, 100 });
    std::shared_ptr<UIVisualEffectView> panel = UIVisualEffectView::create(UIBlurEffect::create(UIBlurEffect::Style::light));

    void SetUp() override
    {
        stage->setBackgroundColor(UIColor::white());
        for (int x = 0; x < 200; x += 8) {
            auto stripe = UIView::create({ static_cast<CGFloat>(x), 0, 4, 100 });
            stripe->setBackgroundColor(UIColor::black());
            stage->addSubview(stripe);
        }
        panel->setFrame({ 100, 0, 100, 100 });
        stage->addSubview(panel);
    }

    // The spread of grey levels along a row from x0 to x1 (in pixels).
    static int spread(const CoreGraphics::CGImage& image, int x0, int x1, int y)
    {
        int low = 255;
        int high = 0;
        for (int x = x0; x < x1; ++x) {
            low = std::min(low, pixel(image, x, y).green);
            high = std::max(high, pixel(image, x, y).green);
        }
        return high - low;
    }
};

} // namespace

TEST_F(BlurFixture, TheBackdropUnderABlurIsBlurredAndTintedAndTheRestStaysSharp)
{
    auto image = RenderSupport::render(*stage, 2, "blurred-panel");
    ASSERT_TRUE(image);
    EXPECT_EQ(spread(*image, 0, 180, 100), 255) << "the stripes beside the panel are sharp";
    int blurred = spread(*image, 240, 360, 100);
    EXPECT_LT(blurred, 20) << "the stripes behind the panel are smoothed to one grey";
    // Half black, half white, lightened by the light tint.
    int grey = pixel(*image, 300, 100).green;
    EXPECT_GT(grey, 140);
    EXPECT_LT(grey, 200);
    // A label in the content view stays sharp above the effect.
    auto mark = UIView::create({ 40, 40, 20, 20 });
    mark->setBackgroundColor(UIColor::black());
    panel->contentView()->addSubview(mark);
    image = RenderSupport::render(*stage, 2, "blurred-panel-content");
    EXPECT_EQ(pixel(*image, 300, 100).green, 0);
}

TEST_F(BlurFixture, ATranslucentBlurStillBlursWhatLiesBehind)
{
    panel->setAlpha(0.5);
    auto image = RenderSupport::render(*stage, 2, "blurred-panel-half");
    ASSERT_TRUE(image);
    // Half the sharp stripes, half the smooth grey: the swing is about halved.
    int swing = spread(*image, 240, 360, 100);
    EXPECT_GT(swing, 100);
    EXPECT_LT(swing, 160);

    panel->setEffect(UIBlurEffect::create(UIBlurEffect::Style::dark));
    panel->setAlpha(1);
    image = RenderSupport::render(*stage, 2, "blurred-panel-dark");
    EXPECT_LT(spread(*image, 240, 360, 100), 20);
    EXPECT_LT(pixel(*image, 300, 100).green, 80) << "the dark style darkens";
}

TEST_F(BlurFixture, WithoutAnEffectItShowsItsBackgroundColour)
{
    panel->setEffect(nullptr);
    panel->setBackgroundColor(UIColor::create(1, 0, 0, 1));
    auto image = RenderSupport::render(*stage, 2, "unblurred-panel");
    ASSERT_TRUE(image);
    EXPECT_TRUE(RenderSupport::near(pixel(*image, 300, 100), { 255, 0, 0, 255 }));
}
