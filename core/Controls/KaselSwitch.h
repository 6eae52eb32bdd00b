#pragma once

// The labelled on/off switch laid out by its nib "KaselSwitch": a track, a foreground shown while on,
// a thumb, and two optional labels. The code switches the state, the one constraint that puts the
// thumb on the on side, and the label colours.
#include "platform/uikit/AutoLayout/NSLayoutConstraint.h"
#include "platform/uikit/UIControl.h"
#include "platform/uikit/UILabel.h"

namespace Kasels {

class KaselSwitch : public UIKit::UIControl {
public:
    // The nib's first top-level view, awake. The owner sizes it to a container (or pins it), adds its
    // own value-changed action and may disable it.
    static std::shared_ptr<KaselSwitch> loadKaselSwitchFromNib();
    // Registers the nib "KaselSwitch" (loadKaselSwitchFromNib does so itself).
    static void registerNib();
    // The frame and nib initialiser.
    static std::shared_ptr<KaselSwitch> create(const UIKit::CGRect& frame = {});

    // Settable from the nib.
    std::shared_ptr<UIKit::UIColor> onTextColor;
    std::shared_ptr<UIKit::UIColor> offTextColor;
    // Outlets.
    std::shared_ptr<UIKit::UILabel> offLabel;
    std::shared_ptr<UIKit::UILabel> onLabel;
    std::shared_ptr<UIKit::UIView> switchBackground;
    std::shared_ptr<UIKit::UIView> switchForeground;
    std::shared_ptr<UIKit::UIView> switchButton;
    // Active exactly while the switch is on: it overrides the thumb's off-side constraint.
    std::shared_ptr<UIKit::NSLayoutConstraint> switchForegroundConstraint;
    // Read once, when the nib has loaded.
    bool showLabels { true };
    // Setting it shows nothing until updateSwitchState.
    bool isOn { false };

    void awakeFromNib() override;
    void layoutSubviews() override;
    void updateSwitchState();
    // The tap action the nib connects.
    void onSwitch(UIKit::UIControl& sender);

protected:
    explicit KaselSwitch(const UIKit::CGRect& frame);
};

} // namespace Kasels
