/*
 * Registers a closure that builds the row from the shared card and label helpers and adds a check
 * mark image on the right. The closure sets neither the text nor a checked state, so both are left
 * to whoever fills the row.
 */
#include "settings/Cells/SettingsToggleTableViewCell.h"

#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/Lists/UINib.h"
#include "settings/Cells/SettingsCellStyle.h"

namespace Kasels {

using namespace UIKit;

void SettingsToggleTableViewCell::registerNib()
{
    UINib::registerNib(nibName, [] {
        auto cell = std::shared_ptr<SettingsToggleTableViewCell>(
            new SettingsToggleTableViewCell(CellStyle::defaultStyle, "toggle"));
        SettingsCellStyle::addCardBackground(*cell);
        cell->label = SettingsCellStyle::makeRowLabel();
        SettingsCellStyle::pinLeading(*cell, cell->label);
        cell->checkView = UIImageView::create(UIImage::named("checkmark"));
        // Draws the image at its own size in the middle of the view, without scaling it.
        cell->checkView->contentMode = UIViewContentMode::center;
        cell->contentView()->addSubview(cell->checkView);
        cell->checkView->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.right().equalToSuperview().offset(-22);
            rule.centerY().equalToSuperview();
        });
        return std::vector<std::shared_ptr<UIView>> { cell };
    });
}

void SettingsToggleTableViewCell::awakeFromNib()
{
    UITableViewCell::awakeFromNib();
    setBackgroundColor(UIColor::clear());
}

} // namespace Kasels
