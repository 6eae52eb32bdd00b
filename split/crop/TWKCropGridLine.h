#pragma once

// One line of the fixed guide shown while the photo turns. Nothing gives it a colour.
#include "platform/uikit/UIView.h"

namespace Kasels {

class TWKCropGridLine : public UIKit::UIView {
public:
    static std::shared_ptr<TWKCropGridLine> create()
    {
        return std::shared_ptr<TWKCropGridLine>(new TWKCropGridLine());
    }

protected:
    TWKCropGridLine()
        : UIView(UIKit::CGRect {})
    { }
};

} // namespace Kasels
