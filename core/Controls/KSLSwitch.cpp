/*
 * Draws a two-state switch from plain views: a gradient track with a dark cover for the off state,
 * a knob that changes sides, and an icon at either end. A clear button over everything takes the
 * tap; onSwitch flips the state, updates the look and sends valueChanged, which togglePortrait
 * passes to the owner's callback. The parts are built from left to right, since the track is
 * constrained to the grid icon and the portrait icon to the track.
 */
#include "core/Controls/KSLSwitch.h"

#include "core/Palette/Palette.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<KSLSwitch> KSLSwitch::create(bool hideIcons)
{
    auto control = std::shared_ptr<KSLSwitch>(new KSLSwitch());
    // Creates the image views used below, and needs the shared pointer to exist already, as the
    // container button targets the control.
    control->setupViews();
    // The off look, shown without updateAppearance.
    control->portraitImageView->setImage(control->onImageEmpty);
    control->gridImageView->setImage(control->offImage);
    // Hidden icons keep their constraints, so the track starts at 12 + 16 = 28 points with or
    // without them.
    control->gridImageView->setHidden(hideIcons);
    control->portraitImageView->setHidden(hideIcons);
    // The control listens to its own event, so the callback is reached through the same route as
    // other targets.
    control->addTarget(control, &KSLSwitch::togglePortrait, UIControl::Event::valueChanged);
    return control;
}

KSLSwitch::KSLSwitch()
    : UIControl(CGRect {})
    , onImage(UIImage::named("portraitIcon"))
    , onImageEmpty(UIImage::named("portraitIconEmpty"))
    , offImage(UIImage::named("gridIcon"))
    , offImageEmpty(UIImage::named("gridIconEmpty"))
{ }

void KSLSwitch::setupViews()
{
    gridImageView = UIImageView::create();
    addSubview(gridImageView);
    gridImageView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().equalToSuperview();
        rule.centerY().equalToSuperview();
        rule.width().height().equalTo(12);
    });

    setupBackground();

    portraitImageView = UIImageView::create();
    addSubview(portraitImageView);
    portraitImageView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().equalTo(switchBackground->layoutRules().right()).offset(16);
        rule.centerY().equalToSuperview();
        rule.width().equalTo(12);
        rule.height().equalTo(16);
    });

    // Added last, so that the button lies above the icons and the track and receives their taps.
    setupContainerButton();
}

void KSLSwitch::setupBackground()
{
    switchBackground = UIView::create();
    // Half the height of 24, which makes the ends of the track round; the gradient and the cover
    // repeat it to keep the same outline.
    switchBackground->layer()->setCornerRadius(12);
    addSubview(switchBackground);
    switchBackground->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().equalTo(gridImageView->layoutRules().right()).offset(16);
        rule.centerY().equalToSuperview();
        rule.width().equalTo(51);
        rule.height().equalTo(24);
    });
    auto gradient = KSLGradientView::create({}, 12);
    switchBackground->addSubview(gradient);
    gradient->layoutRules().make([&](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
    // The cover goes over the gradient and the knob over both, so hiding the cover reveals the
    // gradient without touching the knob.
    setupForeground();
    setupButton();
}

void KSLSwitch::setupForeground()
{
    switchForeground = UIView::create();
    switchForeground->layer()->setCornerRadius(12);
    switchForeground->setBackgroundColor(Palette::charcoalColor());
    switchBackground->addSubview(switchForeground);
    switchForeground->layoutRules().make([&](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
}

void KSLSwitch::setupButton()
{
    switchButton = UIView::create();
    switchButton->setBackgroundColor(UIColor::white());
    switchButton->layer()->setCornerRadius(9);
    switchBackground->addSubview(switchButton);
    switchButton->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.width().height().equalTo(18);
        // An 18-point knob in a 24-point track leaves 3 points above and below, and the same 3 are
        // used at the side.
        rule.left().equalToSuperview().offset(3);
        rule.centerY().equalToSuperview();
    });
}

void KSLSwitch::setupContainerButton()
{
    containerButton = UIButton::create(UIButton::ButtonType::custom);
    containerButton->setBackgroundColor(UIColor::clear());
    containerButton->addTarget(std::static_pointer_cast<KSLSwitch>(sharedView()), &KSLSwitch::onSwitch,
        UIControl::Event::touchUpInside);
    addSubview(containerButton);
    containerButton->layoutRules().make([&](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
}

void KSLSwitch::updateAppearance()
{
    switchForeground->setHidden(isOn);
    portraitImageView->setImage(isOn ? onImage : onImageEmpty);
    gridImageView->setImage(isOn ? offImageEmpty : offImage);
    // The old constraints have to go first: left and right offsets together would ask for a knob
    // 45 points wide against its fixed 18. Off, the knob spans 3 to 21 of the track's 51 points;
    // on, 30 to 48.
    switchButton->layoutRules().remake([&](LayoutRuleMaker& rule) {
        rule.width().height().equalTo(18);
        rule.centerY().equalToSuperview();
        if (isOn)
            rule.right().equalToSuperview().offset(-3);
        else
            rule.left().equalToSuperview().offset(3);
    });
}

void KSLSwitch::onSwitch(UIControl&)
{
    if (!isEnabled())
        return;
    // The state and the look change before the event is sent, so a listener reads the new isOn.
    isOn = !isOn;
    updateAppearance();
    sendActions(UIControl::Event::valueChanged);
}

void KSLSwitch::togglePortrait(UIControl&)
{
    if (kaselSwitchValueChanged)
        kaselSwitchValueChanged(*this);
}

} // namespace Kasels
