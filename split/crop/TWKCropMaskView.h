#pragma once

// A dimming mask around (or over) the crop rectangle. It has no visual effect: it shows only its
// background colour, at the alpha its owner gives it.
#include "platform/uikit/UIView.h"

namespace Kasels {

class TWKCropMaskView : public UIKit::UIView {
public:
    static std::shared_ptr<TWKCropMaskView> create()
    {
        return std::shared_ptr<TWKCropMaskView>(new TWKCropMaskView());
    }

protected:
    TWKCropMaskView()
        : UIView(UIKit::CGRect {})
    { }
};

} // namespace Kasels
