#pragma once

// A notification-preferences row with a title and an on/off switch, built in code. A change of the
// switch is handed, with the row's label, to `switchValueChangedCallback`.
#include "core/Controls/KSLSwitch.h"
#include "platform/uikit/Lists/UITableViewCell.h"

#include <functional>
#include <optional>

namespace Kasels {

class KSLLabelSwitchCell : public UIKit::UITableViewCell {
public:
    static std::shared_ptr<KSLLabelSwitchCell> create(CellStyle, const std::string& reuseIdentifier);

    std::optional<std::string> optionLabel;
    std::function<void(KSLSwitch&, const std::string&)> switchValueChangedCallback;
    // Made on first use.
    std::shared_ptr<UIKit::UILabel> leftTitleLabel();
    std::shared_ptr<KSLSwitch> notificationSwitch();
    std::shared_ptr<UIKit::UIView> bottomLineView();

protected:
    KSLLabelSwitchCell(CellStyle, const std::string& reuseIdentifier);

private:
    void switchValueChanged(KSLSwitch&);

    std::shared_ptr<UIKit::UILabel> m_leftTitleLabel;
    std::shared_ptr<KSLSwitch> m_notificationSwitch;
    std::shared_ptr<UIKit::UIView> m_bottomLineView;
};

} // namespace Kasels
