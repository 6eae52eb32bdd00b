#pragma once

// A notification-preferences row that is one centred text button, built in code.
#include "platform/uikit/Lists/UITableViewCell.h"
#include "platform/uikit/UIButton.h"

#include <functional>

namespace Kasels {

class KSLCenterButtonTableViewCell : public UIKit::UITableViewCell {
public:
    static std::shared_ptr<KSLCenterButtonTableViewCell> create(CellStyle, const std::string& reuseIdentifier);

    std::function<void(UIKit::UIButton&)> tapCallback;
    // Made on first use.
    std::shared_ptr<UIKit::UIButton> centerButton();

    // Touch-up-inside of the button.
    void centerButtonAction(UIKit::UIButton& sender);

protected:
    KSLCenterButtonTableViewCell(CellStyle, const std::string& reuseIdentifier);

private:
    std::shared_ptr<UIKit::UIButton> m_centerButton;
};

} // namespace Kasels
