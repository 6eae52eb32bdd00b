#pragma once

// A label that wraps its lines at the width it was laid out with.
#include "platform/uikit/UILabel.h"

namespace Kasels {

class AutoLayoutLabel : public UIKit::UILabel {
public:
    // The frame (code) and nib initialiser.
    static std::shared_ptr<AutoLayoutLabel> create(const UIKit::CGRect& frame = {});

    void layoutSubviews() override;

protected:
    using UILabel::UILabel;
};

} // namespace Kasels
