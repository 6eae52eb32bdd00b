#pragma once

// One of the two arms of a crop corner. Nothing gives it a colour.
#include "platform/uikit/UIView.h"

namespace Kasels {

class TWKCropCornerLine : public UIKit::UIView {
public:
    static std::shared_ptr<TWKCropCornerLine> create(const UIKit::CGRect& frame)
    {
        return std::shared_ptr<TWKCropCornerLine>(new TWKCropCornerLine(frame));
    }

protected:
    using UIView::UIView;
};

} // namespace Kasels
