/*
 * Exercises UIButton through its public interface: the values it shows per state, its intrinsic
 * size, where its image and title go, and how it answers touches. Expected positions are computed
 * from the title's own measured size, so they hold whatever the font measures. A layout test sets
 * properties, calls layoutIfNeeded and only then reads the frames of the image view and label.
 * Touches are sent through TouchSupport, either as a whole tap or as separate begin and end calls.
 */
#include "TouchSupport.h"

#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIGraphicsImageRenderer.h"

#include <gtest/gtest.h>

using namespace UIKit;
using State = UIControl::State;

namespace {

// Gives an image of a known size, so layout expectations can use plain numbers such as 10 or 20
// for its sides.
std::shared_ptr<UIImage> square(CGFloat side)
{
    return UIGraphicsImageRenderer({ side, side }).image([&](UIGraphicsContext& context) {
        context.fill({ 0, 0, side, side });
    });
}

} // namespace

TEST(Button, StatesWithoutTheirOwnValuesShowTheNormalOnes)
{
    auto button = UIButton::create();
    button->setTitle("Split", State::normal);
    button->setTitle("Splitting", State::selected);
    auto grey = UIColor::create(0.5, 1);
    // Set for disabled alone, so the label has to stay white until the button is disabled further
    // down.
    button->setTitleColor(grey, State::disabled);
    EXPECT_EQ(button->title(State::highlighted), "Split");
    EXPECT_EQ(button->titleLabel()->text(), "Split");
    EXPECT_EQ(button->titleLabel()->textColor(), UIColor::white())
        << "custom buttons default to white titles";

    button->setSelected(true);
    EXPECT_EQ(button->titleLabel()->text(), "Splitting");
    // No title was set for the combination, so the selected title answers for it, ahead of the
    // normal one.
    EXPECT_EQ(button->title(State::selected | State::highlighted), "Splitting");
    button->setSelected(false);
    button->setEnabled(false);
    EXPECT_EQ(button->titleLabel()->textColor(), grey);
    // Each property falls back by itself: disabled has a colour of its own but no title, so grey
    // goes with the normal "Split".
    EXPECT_EQ(button->currentTitle(), "Split");

    auto system = UIButton::create(UIButton::ButtonType::system);
    system->setTitle("Done", State::normal);
    auto tint = UIColor::create(1, 0, 0, 1);
    system->setTintColor(tint);
    EXPECT_EQ(system->titleLabel()->textColor(), tint) << "system buttons title in their tint";
}

TEST(Button, IntrinsicSizeIsTheContentPlusTheInsets)
{
    auto button = UIButton::create();
    button->titleLabel()->setFont(UIFont::systemFont(16, UIFont::Weight::bold));
    button->setTitle("Post", State::normal);
    button->setContentEdgeInsets({ 0, 12, 0, 12 });
    CGSize title = button->titleLabel()->intrinsicContentSize();
    EXPECT_GT(title.width, 0);
    // Insets run top, left, bottom, right: 12 + 12 widen the button by 24, and the zero top and
    // bottom leave the title's height.
    EXPECT_EQ(button->intrinsicContentSize(), CGSize(title.width + 24, title.height));

    button->setTitle("Post them all", State::normal);
    CGSize longer = button->titleLabel()->intrinsicContentSize();
    EXPECT_EQ(button->intrinsicContentSize().width - (title.width + 24), longer.width - title.width)
        << "a longer title widens the button by exactly its growth";

    button->setImage(square(10), State::normal);
    button->setImagePadding(4);
    // The padding counts once, between image and title: 10 + 4 on top of the longer title and the
    // 24 of insets.
    EXPECT_EQ(button->intrinsicContentSize().width, longer.width + 10 + 4 + 24);
}

TEST(Button, ImageAndTitleArePlacedAsAsked)
{
    auto button = UIButton::create();
    button->setFrame({ 0, 0, 200, 100 });
    button->setTitle("Go", State::normal);
    button->setImage(square(20), State::normal);
    CGSize title = button->titleLabel()->intrinsicContentSize();

    button->layoutIfNeeded();
    // Image and title are centred as one group. The image's y of 40 is (100 - 20) / 2.
    CGFloat groupLeft = (200 - (20 + title.width)) / 2;
    EXPECT_EQ(button->imageView()->frame(), CGRect(groupLeft, 40, 20, 20)) << "image leading, group centred";
    EXPECT_EQ(button->titleLabel()->frame().origin.x, groupLeft + 20);

    button->setImagePlacement(UIButton::ImagePlacement::trailing);
    button->layoutIfNeeded();
    // Trailing swaps the order but keeps the group's width, so its left edge stays and the title
    // now starts there.
    EXPECT_EQ(button->titleLabel()->frame().origin.x, groupLeft);
    EXPECT_EQ(button->imageView()->frame().origin.x, groupLeft + title.width);

    button->setImagePlacement(UIButton::ImagePlacement::top);
    button->layoutIfNeeded();
    // With the image on top the heights add up instead, and the image is centred across by itself:
    // (200 - 20) / 2 = 90.
    CGFloat groupTop = (100 - (20 + title.height)) / 2;
    EXPECT_EQ(button->imageView()->frame(), CGRect(90, groupTop, 20, 20));
    EXPECT_EQ(button->titleLabel()->frame().origin.y, groupTop + 20);

    button->setImagePlacement(UIButton::ImagePlacement::leading);
    button->setContentHorizontalAlignment(UIButton::ContentHorizontalAlignment::left);
    button->setContentEdgeInsets({ 0, 8, 0, 0 });
    button->setTitleEdgeInsets({ 0, 6, 0, 0 });
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame().origin.x, 8);
    // The content inset moves the whole group to 8, while the title inset moves only the title, to
    // 34.
    EXPECT_EQ(button->titleLabel()->frame().origin.x, 8 + 20 + 6);
}

TEST(Button, ATapSendsTouchUpInsideOnlyWhileEnabled)
{
    auto button = UIButton::create();
    button->setFrame({ 0, 0, 100, 44 });
    int taps = 0;
    button->addAction([&](UIControl&) { ++taps; }, UIControl::Event::touchUpInside);
    TouchSupport::tap(button, { 50, 22 });
    button->setEnabled(false);
    TouchSupport::tap(button, { 50, 22 });
    EXPECT_EQ(taps, 1);
}

TEST(Button, SystemButtonsDimWhileHighlighted)
{
    auto button = UIButton::create(UIButton::ButtonType::system);
    button->setFrame({ 0, 0, 100, 44 });
    button->setTitle("Cancel", State::normal);
    // The touch is held open so the highlighted look can be read before the same touch is ended.
    auto touch = TouchSupport::begin(button, { 50, 22 });
    EXPECT_LT(button->titleLabel()->alpha(), 0.5);
    TouchSupport::end(button, touch, { 50, 22 });
    EXPECT_EQ(button->titleLabel()->alpha(), 1);
}
