#pragma once

// A settings row with a check mark, loaded from the nib "SettingsToggleTableViewCell".
#include "platform/uikit/Lists/UITableViewCell.h"

namespace Kasels {

class SettingsToggleTableViewCell : public UIKit::UITableViewCell {
public:
    static constexpr const char* nibName = "SettingsToggleTableViewCell";
    static void registerNib();

    std::shared_ptr<UIKit::UILabel> label;
    std::shared_ptr<UIKit::UIImageView> checkView;

    void awakeFromNib() override;

protected:
    using UITableViewCell::UITableViewCell;
};

} // namespace Kasels
