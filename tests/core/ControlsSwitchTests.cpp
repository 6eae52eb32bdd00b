// The grid/portrait switch and the labelled switch: their looks, taps on enabled and disabled
// switches, silent state changes and the nib.
#include "core/Controls/KSLSwitch.h"
#include "core/Controls/KaselSwitch.h"
#include "core/Palette/Palette.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/Lists/UINib.h"
#include "tests/core/ControlsSupport.h"

using namespace Kasels;
using namespace UIKit;
using ControlsSupport::tap;

namespace {

// Places the icon switch at its full size in the root and reads its thumb's position after layout.
class KSLSwitchTest : public ControlsSupport::ControlsTest {
protected:
    std::shared_ptr<KSLSwitch> place(bool hideIcons)
    {
        auto control = KSLSwitch::create(hideIcons);
        root->addSubview(control);
        control->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.left().equalToSuperview().offset(20);
            rule.top().equalToSuperview().offset(100);
            rule.width().equalTo(107);
            rule.height().equalTo(24);
        });
        // Lays out at once, so that frames can be read and taps aimed as soon as this returns.
        root->layoutIfNeeded();
        return control;
    }
    // The thumb's left edge in the track.
    double thumbX(const std::shared_ptr<KSLSwitch>& control)
    {
        // A change of state moves the thumb in the next layout pass, so its frame would be out of
        // date without this.
        root->layoutIfNeeded();
        return control->switchButton->frame().minX();
    }
};

} // namespace

TEST_F(KSLSwitchTest, StartsOffWithTheRowLaidOut)
{
    auto control = place(false);
    EXPECT_FALSE(control->isOn);
    // Here the foreground is the charcoal cover of an off switch: it is hidden when on, to show
    // what lies under it. KaselSwitch uses its foreground the other way round.
    EXPECT_FALSE(control->switchForeground->isHidden());
    EXPECT_EQ(control->switchForeground->backgroundColor(), Palette::charcoalColor());
    // The icon of the current state is filled and the other is empty, so off means a filled grid
    // and an empty portrait.
    EXPECT_EQ(control->gridImageView->image(), control->offImage);
    EXPECT_EQ(control->portraitImageView->image(), control->onImageEmpty);
    // Checks that the four images loaded; otherwise the two comparisons above could pass with null
    // on both sides.
    ASSERT_TRUE(control->offImage && control->onImage && control->offImageEmpty && control->onImageEmpty);
    EXPECT_EQ(control->gridImageView->frame(), CGRect(0, 6, 12, 12));
    // The row adds up to 107: icon 12, gap 16, track 51 from 28 to 79, gap 16, icon 12 from 95.
    EXPECT_EQ(control->switchBackground->frame(), CGRect(28, 0, 51, 24));
    // An 18-point thumb in a 24-point track leaves 3 points above, below and at the left.
    EXPECT_EQ(control->switchButton->frame(), CGRect(3, 3, 18, 18));
    EXPECT_EQ(control->portraitImageView->frame(), CGRect(95, 4, 12, 16));
    EXPECT_EQ(control->containerButton->frame(), CGRect(0, 0, 107, 24));
    // Half of each height, which makes the track's ends and the thumb round.
    EXPECT_EQ(control->switchBackground->layer()->cornerRadius(), 12);
    EXPECT_EQ(control->switchButton->layer()->cornerRadius(), 9);
}

TEST_F(KSLSwitchTest, HiddenIconsKeepTheirPlaces)
{
    auto control = place(true);
    EXPECT_TRUE(control->gridImageView->isHidden());
    EXPECT_TRUE(control->portraitImageView->isHidden());
    // The track stays at 12 + 16 = 28, so hiding the icons does not close up the row.
    EXPECT_EQ(control->switchBackground->frame().minX(), 28);
}

TEST_F(KSLSwitchTest, ATapFlipsTheLookThenTellsTheOwnerOnce)
{
    auto control = place(false);
    int calls = 0;
    bool lookChangedFirst = false;
    // Records the look at the moment of the call: the switch must have changed its state, cover
    // and icon before the owner hears of it.
    control->kaselSwitchValueChanged = [&](KSLSwitch& sender) {
        ++calls;
        lookChangedFirst = sender.isOn && sender.switchForeground->isHidden()
            && sender.portraitImageView->image() == sender.onImage;
    };
    int targets = 0;
    // A tap is told in two ways, through the callback and as a valueChanged event, and each must
    // come once.
    control->addAction([&](UIControl&) { ++targets; }, UIControl::Event::valueChanged);

    // An inner button over the whole control takes the touch, so a tap on an icon counts as well
    // as one on the track.
    EXPECT_EQ(tap(root, ControlsSupport::centerOf(control)), control->containerButton);
    EXPECT_TRUE(control->isOn);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(targets, 1);
    EXPECT_TRUE(lookChangedFirst);
    EXPECT_EQ(control->gridImageView->image(), control->offImageEmpty);
    // The right end: 51 - 18 - 3 = 30.
    EXPECT_EQ(thumbX(control), 30);

    tap(root, ControlsSupport::centerOf(control));
    EXPECT_FALSE(control->isOn);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(control->switchForeground->isHidden());
    EXPECT_EQ(thumbX(control), 3);
}

TEST_F(KSLSwitchTest, ADisabledSwitchIgnoresTaps)
{
    auto control = place(false);
    int calls = 0;
    control->kaselSwitchValueChanged = [&](KSLSwitch&) { ++calls; };
    // Set on the outer control, though the inner button is what normally takes the touch; the
    // state, the look and the callback must all stay as they were.
    control->setEnabled(false);
    tap(root, ControlsSupport::centerOf(control));
    EXPECT_FALSE(control->isOn);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(control->switchForeground->isHidden());
}

TEST_F(KSLSwitchTest, SettingIsOnShowsNothingUntilUpdateAppearance)
{
    auto control = place(false);
    int calls = 0;
    control->kaselSwitchValueChanged = [&](KSLSwitch&) { ++calls; };
    // Writing the field does nothing more: the cover and the thumb keep the off look until
    // updateAppearance.
    control->isOn = true;
    EXPECT_FALSE(control->switchForeground->isHidden());
    EXPECT_EQ(thumbX(control), 3);
    control->updateAppearance();
    EXPECT_TRUE(control->switchForeground->isHidden());
    EXPECT_EQ(thumbX(control), 30);
    // A change made in code is not reported, so an owner can set the state inside its own callback
    // without being called again.
    EXPECT_EQ(calls, 0);
}

namespace {

class KaselSwitchTest : public ControlsSupport::ControlsTest {
protected:
    // Loads the switch from its nib and fits it to a 64 x 32 container, so its own origin is 0
    // while its place on the root is (40, 200).
    std::shared_ptr<KaselSwitch> load()
    {
        auto control = KaselSwitch::loadKaselSwitchFromNib();
        // Not an ASSERT, which gtest allows just in functions that return void.
        EXPECT_TRUE(control);
        auto container = UIView::create({ 40, 200, 64, 32 });
        root->addSubview(container);
        control->setFrame(container->bounds());
        container->addSubview(control);
        root->layoutIfNeeded();
        return control;
    }
    // True when the thumb ends 3 points short of the track's right end, the mirror of its place
    // when off.
    bool thumbOnRight(const std::shared_ptr<KaselSwitch>& control)
    {
        root->layoutIfNeeded();
        return control->switchButton->frame().maxX() == control->switchBackground->bounds().width() - 3;
    }
};

} // namespace

TEST_F(KaselSwitchTest, TheNibGivesTheOutletsAndTheOffLook)
{
    auto control = load();
    // Stops the test here if an outlet is missing, because the lines below use them.
    ASSERT_TRUE(control->onLabel && control->offLabel && control->switchBackground
        && control->switchForeground && control->switchButton && control->switchForegroundConstraint);
    EXPECT_TRUE(UINib::hasNib("KaselSwitch"));
    EXPECT_FALSE(control->isOn);
    // Off hides the foreground and leaves its constraint inactive; turning on shows the one and
    // activates the other.
    EXPECT_TRUE(control->switchForeground->isHidden());
    EXPECT_FALSE(control->switchForegroundConstraint->isActive());
    EXPECT_FALSE(thumbOnRight(control));
    EXPECT_EQ(control->switchButton->frame().minX(), 3);
    // Both labels purple with the default colours.
    auto purple = UIColor::create(0.612, 0.035, 0.859, 1)->cgColor();
    EXPECT_EQ(control->onLabel->textColor()->cgColor(), purple);
    EXPECT_EQ(control->offLabel->textColor()->cgColor(), purple);
    EXPECT_FALSE(control->onLabel->isHidden());
    // Read once, at load.
    control->showLabels = false;
    root->layoutIfNeeded();
    EXPECT_FALSE(control->onLabel->isHidden());
}

TEST_F(KaselSwitchTest, TapsFlipAnEnabledSwitchOnly)
{
    auto control = load();
    int changes = 0;
    control->addAction([&](UIControl&) { ++changes; }, UIControl::Event::valueChanged);
    control->setEnabled(false);
    tap(root, ControlsSupport::centerOf(control));
    EXPECT_FALSE(control->isOn);
    EXPECT_EQ(changes, 0);

    control->setEnabled(true);
    // The control itself takes the touch, with no inner button as in KSLSwitch.
    EXPECT_EQ(tap(root, ControlsSupport::centerOf(control)), control);
    EXPECT_TRUE(control->isOn);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(control->switchForeground->isHidden());
    EXPECT_TRUE(thumbOnRight(control));
    tap(root, ControlsSupport::centerOf(control));
    EXPECT_FALSE(control->isOn);
    EXPECT_FALSE(thumbOnRight(control));
    EXPECT_EQ(changes, 2);
}

TEST_F(KaselSwitchTest, LabelsSwapColoursWhenTheColoursDiffer)
{
    auto control = load();
    // The two default colours are the same purple, so a swap could not be seen without setting
    // different ones.
    control->onTextColor = UIColor::white();
    control->offTextColor = UIColor::black();
    control->isOn = true;
    control->updateSwitchState();
    EXPECT_EQ(control->onLabel->textColor(), UIColor::white());
    EXPECT_EQ(control->offLabel->textColor(), UIColor::black());
    control->isOn = false;
    control->updateSwitchState();
    // onTextColor belongs to the label of the current state, not to onLabel: when off, offLabel is
    // white and onLabel black.
    EXPECT_EQ(control->onLabel->textColor(), UIColor::black());
    EXPECT_EQ(control->offLabel->textColor(), UIColor::white());
}

TEST_F(KaselSwitchTest, ARelayoutKeepsThePositionOfTheState)
{
    auto control = load();
    control->isOn = true;
    // thumbOnRight does call layoutIfNeeded, but writing isOn asks for no layout, so the thumb
    // stays.
    EXPECT_FALSE(thumbOnRight(control)) << "silent until updateSwitchState or a layout pass";
    control->updateSwitchState();
    EXPECT_TRUE(thumbOnRight(control));
    // Puts the constraint out of step with isOn by hand. The layout pass has to set it again from
    // the state, which brings the thumb back to the right.
    control->switchForegroundConstraint->setActive(false);
    control->setNeedsLayout();
    EXPECT_TRUE(thumbOnRight(control));
    EXPECT_TRUE(control->switchForegroundConstraint->isActive());
}
