#pragma once

// The version row at the top of the settings list: the application's logo and its version, which the
// cell sets itself when it loads. Loaded from the nib "SettingsMainTableViewCell".
#include "platform/uikit/Lists/UITableViewCell.h"

namespace Kasels {

class SettingsMainTableViewCell : public UIKit::UITableViewCell {
public:
    static constexpr const char* nibName = "SettingsMainTableViewCell";
    static void registerNib();

    std::shared_ptr<UIKit::UILabel> buildVersionLabel;

    void awakeFromNib() override;

protected:
    using UITableViewCell::UITableViewCell;
};

// The localized "build_version" format filled with the bundle's short version string.
std::string buildVersionText();

} // namespace Kasels
