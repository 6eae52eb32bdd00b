#pragma once

// The cover over the whole home screen while photo access is denied: over a dark blur it says so and
// offers a button to the application's page of the system Settings. Built in code only.
#include "core/Controls/KSLGradientView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIStackView.h"
#include "platform/uikit/UIVisualEffectView.h"

namespace Kasels {

class KSLNoPhotoAccessView : public UIKit::UIView {
public:
    static std::shared_ptr<KSLNoPhotoAccessView> create();

    std::shared_ptr<UIKit::UIVisualEffectView> blurBackgroundView;
    std::shared_ptr<KSLGradientView> splitButtonGradientView;
    std::shared_ptr<UIKit::UIButton> splitButton;
    std::shared_ptr<UIKit::UIStackView> containerView;

    void openSettings();

private:
    KSLNoPhotoAccessView();
    void init();
};

} // namespace Kasels
