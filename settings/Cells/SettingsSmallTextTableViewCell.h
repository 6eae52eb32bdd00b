#pragma once

// A settings row of small text, loaded from the nib "SettingsSmallTextTableViewCell".
#include "platform/uikit/Lists/UITableViewCell.h"

namespace Kasels {

class SettingsSmallTextTableViewCell : public UIKit::UITableViewCell {
public:
    static constexpr const char* nibName = "SettingsSmallTextTableViewCell";
    static void registerNib();

    std::shared_ptr<UIKit::UILabel> label;

    void awakeFromNib() override;

protected:
    using UITableViewCell::UITableViewCell;
};

} // namespace Kasels
