#pragma once

// The home screen's empty state under limited photo access when no photo is selected: it says so and
// offers a button that asks the host for the system's limited-library picker. Built in code only.
#include "core/Controls/KSLGradientView.h"
#include "platform/uikit/UIButton.h"

#include <functional>

namespace Kasels {

class KSLNoPhotosSelectedView : public UIKit::UIView {
public:
    static std::shared_ptr<KSLNoPhotosSelectedView> create();

    std::shared_ptr<KSLGradientView> splitButtonGradientView;
    std::shared_ptr<UIKit::UIButton> splitButton;
    std::function<void()> showNativePhotoPickerCallback;

    void selectMorePhotosAction();

private:
    KSLNoPhotosSelectedView();
    void init();
};

} // namespace Kasels
