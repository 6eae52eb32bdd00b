/*
 * Builds the switch's view tree in code, registers that builder as a nib, and runs the on/off
 * state. Loading registers the builder if needed, instantiates it and returns its first object. A
 * tap reaches onSwitch, which flips `isOn`, lets updateSwitchState bring the thumb, foreground and
 * label colours into line, and then sends value-changed.
 */
#include "core/Controls/KaselSwitch.h"

#include "core/Palette/Palette.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/Lists/UINib.h"

namespace Kasels {

using namespace UIKit;

namespace {

constexpr CGRect nibFrame { 0, 0, 64, 32 };
// The gap around the thumb. In the 32-point track it leaves 32 - 2 * 3 = 26 points of height,
// which the corner radius of 13 turns into a circle.
constexpr CGFloat thumbInset = 3;

// The nib: a 64 by 32 white track with a light purple foreground, a purple 26-point thumb held on
// the left at 750 and pushed right by `switchForegroundConstraint`, "ON" on the left and "OFF" on
// the right, under the thumb's way. The whole control takes the tap.
std::vector<std::shared_ptr<UIView>> makeNib()
{
    auto control = KaselSwitch::create(nibFrame);
    auto background = UIView::create();
    background->setBackgroundColor(UIColor::white());
    background->layer()->setCornerRadius(16);
    background->layer()->setBorderWidth(1);
    background->layer()->setBorderColor(Palette::purpleColor()->cgColor());
    auto foreground = UIView::create();
    foreground->setBackgroundColor(Palette::purpleColor()->withAlphaComponent(0.15));
    foreground->layer()->setCornerRadius(16);
    auto thumb = UIView::create();
    thumb->setBackgroundColor(Palette::purpleColor());
    thumb->layer()->setCornerRadius(13);
    auto makeLabel = [](const char* text) {
        auto label = UILabel::create();
        label->setText(text);
        label->setFont(UIFont::systemFont(10, UIFont::Weight::bold));
        return label;
    };
    auto onLabel = makeLabel("ON");
    auto offLabel = makeLabel("OFF");
    // With interaction off, touches on these views fall to the control, whose touch-up-inside
    // action needs them. The casts give the list one element type.
    for (auto& view : { background, foreground, thumb, std::static_pointer_cast<UIView>(onLabel),
             std::static_pointer_cast<UIView>(offLabel) })
        view->isUserInteractionEnabled = false;
    control->addSubview(background);
    background->addSubview(foreground);
    background->addSubview(onLabel);
    background->addSubview(offLabel);
    background->addSubview(thumb);

    background->layoutRules().make([&](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
    foreground->layoutRules().make([&](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
    onLabel->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().equalToSuperview().offset(9);
        rule.centerY().equalToSuperview();
    });
    offLabel->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.right().equalToSuperview().offset(-7);
        rule.centerY().equalToSuperview();
    });
    thumb->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.width().equalTo(thumb->layoutRules().height());
        rule.top().bottom().equalToSuperview().inset(thumbInset);
        // Below required priority, so the on-side constraint can win without a conflict. At a
        // width of 64 the thumb spans 3 to 29 while off, and 35 to 61 while on.
        rule.left().equalToSuperview().offset(thumbInset).priority(UILayoutPriority::defaultHigh);
    });
    // Only created here; updateSwitchState and layoutSubviews activate it according to `isOn`.
    control->switchForegroundConstraint = NSLayoutConstraint::create(thumb, NSLayoutAttribute::right,
        NSLayoutRelation::equal, background, NSLayoutAttribute::right, 1, -thumbInset);

    control->switchBackground = background;
    control->switchForeground = foreground;
    control->switchButton = thumb;
    control->onLabel = onLabel;
    control->offLabel = offLabel;
    // The nib's initial look is the off state.
    foreground->setHidden(true);
    control->addTarget(control, &KaselSwitch::onSwitch, UIControl::Event::touchUpInside);
    return { control };
}

} // namespace

void KaselSwitch::registerNib()
{
    // The check lets every load call this without registering the builder again.
    if (!UINib::hasNib("KaselSwitch"))
        UINib::registerNib("KaselSwitch", makeNib);
}

std::shared_ptr<KaselSwitch> KaselSwitch::loadKaselSwitchFromNib()
{
    registerNib();
    auto nib = UINib::create("KaselSwitch");
    auto objects = nib ? nib->instantiate() : std::vector<std::shared_ptr<UIView>> {};
    // Null when the nib is not found, made no views, or has a first view of another type.
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<KaselSwitch>(objects.front());
}

std::shared_ptr<KaselSwitch> KaselSwitch::create(const CGRect& frame)
{
    return std::shared_ptr<KaselSwitch>(new KaselSwitch(frame));
}

KaselSwitch::KaselSwitch(const CGRect& frame)
    : UIControl(frame)
    , onTextColor(UIColor::create(0.612, 0.035, 0.859, 1))
    , offTextColor(UIColor::create(0.612, 0.035, 0.859, 1))
{ }

// The label outlets must be set before this runs. The colours are those of the off state, matching
// what updateSwitchState sets for it.
void KaselSwitch::awakeFromNib()
{
    UIControl::awakeFromNib();
    onLabel->setTextColor(offTextColor);
    offLabel->setTextColor(onTextColor);
    onLabel->setHidden(!showLabels);
    offLabel->setHidden(!showLabels);
}

// `onTextColor` goes to the label that names the current state and `offTextColor` to the other
// one, so the two swap at each change. Needs all outlets and the constraint to be set.
void KaselSwitch::updateSwitchState()
{
    switchForegroundConstraint->setActive(isOn);
    switchForeground->setHidden(!isOn);
    onLabel->setTextColor(isOn ? onTextColor : offTextColor);
    offLabel->setTextColor(isOn ? offTextColor : onTextColor);
}

void KaselSwitch::layoutSubviews()
{
    UIControl::layoutSubviews();
    // An `isOn` set directly moves the thumb at the next layout pass, while the foreground and
    // colours wait for updateSwitchState. A switch made by create alone has no constraint yet,
    // hence the check.
    if (switchForegroundConstraint)
        switchForegroundConstraint->setActive(isOn);
}

void KaselSwitch::onSwitch(UIControl&)
{
    if (!isEnabled())
        return;
    isOn = !isOn;
    updateSwitchState();
    // Sent last, so that a listener finds the new `isOn` and the finished look.
    sendActions(UIControl::Event::valueChanged);
}

} // namespace Kasels
