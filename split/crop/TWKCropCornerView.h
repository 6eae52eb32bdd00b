#pragma once

// One corner mark of the crop rectangle: two arms of `lineWidth` by `lineLength` meeting in the
// corner, in a square view that keeps to its corner when the rectangle is resized.
#include "platform/uikit/UIView.h"

namespace Kasels {

class TWKCropCornerView : public UIKit::UIView {
public:
    enum class CornerType {
        topLeft = 0,
        topRight = 1,
        bottomRight = 2,
        bottomLeft = 3,
    };

    static std::shared_ptr<TWKCropCornerView> create(
        CornerType, UIKit::CGFloat lineWidth, UIKit::CGFloat lineLength);

protected:
    explicit TWKCropCornerView(const UIKit::CGRect& frame);

private:
    void setupCornerLines(CornerType, UIKit::CGFloat lineWidth, UIKit::CGFloat lineLength);
};

} // namespace Kasels
