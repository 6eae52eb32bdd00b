#pragma once

// The section header (and the empty footer) of the settings tables: a small grey title over the
// table's background. Loaded from the nib "SettingsTableViewHeaderView".
#include "platform/uikit/Lists/UITableViewHeaderFooterView.h"

namespace Kasels {

class SettingsTableViewHeaderView : public UIKit::UITableViewHeaderFooterView {
public:
    static constexpr const char* nibName = "SettingsTableViewHeaderView";
    static void registerNib();

    std::shared_ptr<UIKit::UILabel> titleLabel;

    void layoutSubviews() override;
    // The title's height with room above and below it.
    UIKit::CGSize sizeThatFits(UIKit::CGSize) const override;

protected:
    using UITableViewHeaderFooterView::UITableViewHeaderFooterView;
};

} // namespace Kasels
