#pragma once

// The split screen's top bar: a Cancel button on its left that leaves the screen.
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIView.h"

#include <functional>
#include <memory>

namespace Kasels {

class KSLSplitKaselTopView : public UIKit::UIView {
public:
    static std::shared_ptr<KSLSplitKaselTopView> create();

    std::function<void()> cancelCallback;
    std::shared_ptr<UIKit::UIButton> cancelButton;

    void cancelAction();

protected:
    KSLSplitKaselTopView();

private:
    void setupCancelButton();
};

} // namespace Kasels
