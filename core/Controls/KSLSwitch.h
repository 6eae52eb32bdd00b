#pragma once

// The grid/portrait switch: a grid icon, a rounded track with a white thumb, and a portrait icon in
// one 107-point row. Off (square slides) shows the charcoal track with the thumb on the left and the
// grid icon filled; on (portrait slides) shows the gradient track, the thumb on the right and the
// portrait icon filled. With its icons hidden it is a plain on/off switch (they keep their places).
#include "core/Controls/KSLGradientView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIControl.h"
#include "platform/uikit/UIImageView.h"

#include <functional>

namespace Kasels {

class KSLSwitch : public UIKit::UIControl {
public:
    // Zero frame; the owner's constraints place it. Icons hidden when `hideIcons` is true.
    static std::shared_ptr<KSLSwitch> create(bool hideIcons);

    // Called with the switch after each change made by a tap, once the look has changed.
    std::function<void(KSLSwitch&)> kaselSwitchValueChanged;
    std::shared_ptr<UIKit::UIImage> onImage;
    std::shared_ptr<UIKit::UIImage> onImageEmpty;
    std::shared_ptr<UIKit::UIImage> offImage;
    std::shared_ptr<UIKit::UIImage> offImageEmpty;
    std::shared_ptr<UIKit::UIImageView> gridImageView;
    std::shared_ptr<UIKit::UIImageView> portraitImageView;
    std::shared_ptr<UIKit::UIView> switchBackground;
    std::shared_ptr<UIKit::UIView> switchForeground;
    std::shared_ptr<UIKit::UIView> switchButton;
    std::shared_ptr<UIKit::UIButton> containerButton;
    // Setting it shows nothing until updateAppearance.
    bool isOn { false };

    virtual void setupViews();
    virtual void setupBackground();
    virtual void setupForeground();
    virtual void setupButton();
    virtual void setupContainerButton();

    // Shows `isOn`: track, icons, and the thumb's side (moved at once).
    void updateAppearance();

    // Touch-up-inside of the container button: flips an enabled switch and sends value-changed.
    void onSwitch(UIKit::UIControl& sender);
    // Value-changed of the switch itself: tells `kaselSwitchValueChanged`.
    void togglePortrait(UIKit::UIControl& sender);

protected:
    KSLSwitch();
};

} // namespace Kasels
