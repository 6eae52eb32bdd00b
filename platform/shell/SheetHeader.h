#pragma once

// The bar atop the system's own full-screen sheets (the limited-library picker, the application's
// settings page): a centred title, a "Done" on the right and, where asked for, a "Cancel" on the
// left, over the status bar's band.
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"

#include <functional>

namespace Shell {

class SheetHeader : public UIKit::UIView {
public:
    static constexpr UIKit::CGFloat barHeight = 56;
    // No cancel button when `cancel` is empty.
    static std::shared_ptr<SheetHeader> create(std::function<void()> done, std::function<void()> cancel = {});

    const std::shared_ptr<UIKit::UILabel>& titleLabel() const { return m_titleLabel; }
    // Spans `width` from the screen's top; the bar itself starts below `top`, the status bar's band.
    void place(UIKit::CGFloat top, UIKit::CGFloat width);

private:
    SheetHeader()
        : UIView(UIKit::CGRect {})
    { }
    static std::shared_ptr<UIKit::UIButton> makeButton(const char* title, std::function<void()> action);

    std::shared_ptr<UIKit::UILabel> m_titleLabel;
    std::shared_ptr<UIKit::UIButton> m_doneButton;
    std::shared_ptr<UIKit::UIButton> m_cancelButton;
};

} // namespace Shell
