#pragma once

// A text field whose clear button is drawn in `clearButtonTintColor` (white) rather than in its own
// grey, for fields on dark panels.
#include "platform/uikit/Text/UITextField.h"

namespace Kasels {

class ClearButtonTextField : public UIKit::UITextField {
public:
    // The frame (code) and nib initialiser.
    static std::shared_ptr<ClearButtonTextField> create(const UIKit::CGRect& frame = {});

    std::shared_ptr<UIKit::UIColor> clearButtonTintColor;

    void layoutSubviews() override;

protected:
    explicit ClearButtonTextField(const UIKit::CGRect& frame);
};

} // namespace Kasels
