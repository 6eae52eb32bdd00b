// The shared controls drawn together on a dark screen, checked at chosen pixels. With
// KASELS_SNAPSHOT_DIR set the picture is written there as shared-controls.png.
#include "core/Controls/ClearButtonTextField.h"
#include "core/Controls/KSLModalView.h"
#include "core/Controls/KSLResizableTextButtonView.h"
#include "core/Controls/KSLSwitch.h"
#include "core/Controls/KaselGradientView.h"
#include "core/Controls/KaselOuterCornerView.h"
#include "core/Controls/KaselShadowView.h"
#include "core/Controls/KaselSwitch.h"
#include "core/Palette/Palette.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "tests/core/ControlsSupport.h"
#include "tests/platform/uikit/RenderSupport.h"

using namespace Kasels;
using namespace UIKit;

namespace {

// Adds nothing to the shared fixture but a suite name of its own.
class ControlsSnapshotTest : public ControlsSupport::ControlsTest { };

// Places a switch by layout rules, at the 107 x 24 points the pixel positions below count on. Its
// frame is set by the next layout pass, not on return.
std::shared_ptr<KSLSwitch> addSwitch(UIView& root, bool on, bool hideIcons, CGPoint at)
{
    auto control = KSLSwitch::create(hideIcons);
    root.addSubview(control);
    control->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().equalToSuperview().offset(at.x);
        rule.top().equalToSuperview().offset(at.y);
        rule.width().equalTo(107);
        rule.height().equalTo(24);
    });
    // Setting isOn changes nothing on screen, so the look is brought up to date by hand.
    control->isOn = on;
    control->updateAppearance();
    return control;
}

} // namespace

TEST_F(ControlsSnapshotTest, SharedControlsLookRight)
{
    // The fixture's own background is 0.12 grey, and 0.12 x 255 = 30.6 rounds to 31, the same as
    // the charcoal of a switch that is off. On black the track can be told from what is behind it.
    root->setBackgroundColor(UIColor::black());
    auto offSwitch = addSwitch(*root, false, false, { 20, 30 });
    auto onSwitch = addSwitch(*root, true, false, { 20, 70 });
    auto plainSwitch = addSwitch(*root, true, true, { 200, 70 });

    auto labelled = KaselSwitch::loadKaselSwitchFromNib();
    labelled->setFrame({ 200, 20, 64, 32 });
    root->addSubview(labelled);
    auto labelledOn = KaselSwitch::loadKaselSwitchFromNib();
    labelledOn->setFrame({ 280, 20, 64, 32 });
    labelledOn->isOn = true;
    // This control has a call of its own for the same purpose; without it the switch would be
    // drawn as off.
    labelledOn->updateSwitchState();
    root->addSubview(labelledOn);

    auto button = KSLResizableTextButtonView::create();
    button->resizeableButton()->setTitle("Copy to Instagram", UIControl::State::normal);
    root->addSubview(button);
    button->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().equalToSuperview().offset(20);
        rule.top().equalToSuperview().offset(120);
        rule.height().equalTo(44);
    });
    auto busy = KSLResizableTextButtonView::create();
    busy->resizeableButton()->setTitle("Busy", UIControl::State::normal);
    // The plain background takes the gradient's place, with the spinner running over the title.
    busy->buttonGradientView()->setHidden(true);
    busy->buttonBackground()->setHidden(false);
    busy->loadingView()->startAnimating();
    root->addSubview(busy);
    busy->layoutRules().make([&](LayoutRuleMaker& rule) {
        // Tied to the first button's right edge, which moves with the width of its title.
        rule.left().equalTo(button->layoutRules().right()).offset(20);
        rule.top().equalTo(button);
        rule.height().equalTo(44);
    });

    // From here to the text field the controls are drawn for the picture; the pixel checks below
    // look at the two switches with icons and at the modal.
    auto shadow = KaselShadowView::create({ 20, 190, 80, 50 });
    shadow->setBackgroundColor(Palette::mistWhiteColor());
    root->addSubview(shadow);
    auto corner = KaselOuterCornerView::create({ 130, 190, 40, 40 });
    corner->setBackgroundColor(Palette::orangeColor());
    root->addSubview(corner);
    auto rightCorner = KaselOuterCornerView::create({ 180, 190, 40, 40 });
    rightCorner->setLeft(false);
    rightCorner->setBackgroundColor(Palette::orangeColor());
    root->addSubview(rightCorner);
    auto gradient = KaselGradientView::createFromNib({ 240, 190, 100, 40 });
    root->addSubview(gradient);

    auto field = ClearButtonTextField::create({ 20, 250, 200, 30 });
    field->setText("Sunset over the bay");
    field->setTextColor(UIColor::white());
    field->setClearButtonMode(UITextField::ViewMode::always);
    root->addSubview(field);

    auto modal = KSLModalView::create(
        "Export finished", "Your slides are in the Kasels album of your photo library.");
    root->addSubview(modal);
    // Covers the lower part alone, from y = 300 to 667, so the dimming does not change the colours
    // of the controls above.
    modal->setFrame({ 0, 300, 375, 367 });
    modal->showModal();
    // Longer than the modal's 0.75 s of showing, so the picture has the end values.
    ControlsSupport::advance(1);

    auto image = RenderSupport::render(*root, 2, "shared-controls");
    ASSERT_TRUE(image);
    // Takes points and reads pixels at the picture's scale of 2: (21.5, 37.5) is pixel (43, 75).
    auto at = [&](double x, double y) {
        return RenderSupport::pixel(*image, std::size_t(x * 2), std::size_t(y * 2));
    };
    RenderSupport::RGBA white { 255, 255, 255, 255 };
    RenderSupport::RGBA charcoal { 31, 31, 31, 255 };
    // Off: white thumb at the left of a charcoal track; on: thumb at the right over the gradient.
    EXPECT_TRUE(RenderSupport::near(at(20 + 28 + 12, 30 + 12), white));
    // 20 is the switch's left edge and 28 the track's place in it. The thumb covers 3 to 21 of the
    // track when off, so 12 is its centre and 40 is bare track.
    EXPECT_TRUE(RenderSupport::near(at(20 + 28 + 40, 30 + 12), charcoal));
    // When on, the thumb covers 30 to 48, which puts its centre at 39 and leaves 10 as bare track.
    EXPECT_TRUE(RenderSupport::near(at(20 + 28 + 39, 70 + 12), white));
    auto onTrack = at(20 + 28 + 10, 70 + 12);
    // The colour changes along the gradient, so lower bounds are checked and not an exact value;
    // charcoal, at 31, would fail both.
    EXPECT_GT(onTrack.blue, 150);
    EXPECT_GT(onTrack.red, 80);
    // The filled grid icon (off) has white at a square's centre; the empty one (on) does not.
    EXPECT_TRUE(RenderSupport::near(at(20 + 1.5, 30 + 6 + 1.5), white, 40));
    // The icon begins 6 points down in its switch, so both samples are 1.5 points into it and
    // differ just in the switch's top, 30 or 70.
    EXPECT_FALSE(RenderSupport::near(at(20 + 1.5, 70 + 6 + 1.5), white, 40));
    // The card over the dimmed lower part, its "OK" button white.
    EXPECT_TRUE(RenderSupport::near(at(187, 300 + 183.5 - 90), white));
    // Left of the card, which begins at x = 20, but inside the modal's frame.
    auto dimmed = at(5, 600);
    EXPECT_LT(dimmed.red, 20);
    (void)offSwitch;
    (void)onSwitch;
    (void)plainSwitch;
}
