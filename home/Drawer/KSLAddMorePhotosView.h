#pragma once

// The "+ Add More Photos" card shown in place of the albums under limited photo access; its tap is
// handed to whoever set the callback.
#include "platform/uikit/UIButton.h"

#include <functional>
#include <memory>

namespace Kasels {

class KSLAddMorePhotosView : public UIKit::UIView {
public:
    static std::shared_ptr<KSLAddMorePhotosView> create();

    std::shared_ptr<UIKit::UIButton> addMorePhotosButton;
    std::function<void()> addMorePhotosTappedCallback;

    void addMorePhotosButtonAction();

private:
    KSLAddMorePhotosView();
};

} // namespace Kasels
