#pragma once

// A view with a soft drop shadow below it, set again at every layout pass.
#include "platform/uikit/UIView.h"

namespace Kasels {

class KaselShadowView : public UIKit::UIView {
public:
    // The frame (code) and nib initialiser.
    static std::shared_ptr<KaselShadowView> create(const UIKit::CGRect& frame = {});
    void layoutSubviews() override;

protected:
    using UIView::UIView;
};

} // namespace Kasels
