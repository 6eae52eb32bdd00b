#pragma once

// A container that takes a touch only where one of its visible, interactive subviews does; touches
// on its empty areas reach whatever lies behind it.
#include "platform/uikit/UIView.h"

namespace Kasels {

class PassThroughView : public UIKit::UIView {
public:
    // The frame (code) and nib initialiser.
    static std::shared_ptr<PassThroughView> create(const UIKit::CGRect& frame = {});

    bool pointInside(UIKit::CGPoint, const UIKit::UIEvent*) const override;

protected:
    using UIView::UIView;
};

} // namespace Kasels
