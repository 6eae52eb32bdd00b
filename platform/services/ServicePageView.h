#pragma once

// The look the service pages share (the mail composer, the in-app browser): a white page under a bar
// with one text button on the left, a bold title in the middle, and lines of text below it.
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIView.h"

#include <string>

namespace Services {

struct ServicePageView {
    std::shared_ptr<UIKit::UIView> view;
    std::shared_ptr<UIKit::UIButton> barButton;
    std::shared_ptr<UIKit::UILabel> titleLabel;

    static ServicePageView make(const std::string& buttonTitle, const std::string& title);
    // A label under the bar (or under the previous line), `top` points below it.
    std::shared_ptr<UIKit::UILabel> addLine(
        const std::string& text, std::shared_ptr<UIKit::UIColor> color, UIKit::CGFloat top);

private:
    std::shared_ptr<UIKit::UIView> m_lastLine;
};

} // namespace Services
