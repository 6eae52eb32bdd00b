#pragma once

// One crop line: a line of the split's grid over the photo. Its colour comes from the class-wide
// appearance that the crop-and-rotate view sets.
#include "platform/uikit/UIView.h"

namespace Kasels {

class TWKCropLine : public UIKit::UIView {
public:
    static std::shared_ptr<TWKCropLine> create() { return std::shared_ptr<TWKCropLine>(new TWKCropLine()); }

protected:
    TWKCropLine()
        : UIView(UIKit::CGRect {})
    { }
};

} // namespace Kasels
