#pragma once

// A tappable settings row: its label on the left, an optional secondary text and a disclosure mark on
// the right. Loaded from the nib "SettingsNavigationTableViewCell".
#include "platform/uikit/Lists/UITableViewCell.h"

namespace Kasels {

class SettingsNavigationTableViewCell : public UIKit::UITableViewCell {
public:
    static constexpr const char* nibName = "SettingsNavigationTableViewCell";
    static void registerNib();

    std::shared_ptr<UIKit::UILabel> label;
    std::shared_ptr<UIKit::UILabel> otherLabel;

    void awakeFromNib() override;

protected:
    using UITableViewCell::UITableViewCell;
};

} // namespace Kasels
