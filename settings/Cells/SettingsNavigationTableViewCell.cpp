/*
 * Registers a closure that builds the row from the shared card, label style and leading placement,
 * then adds a second label on the right. Both labels are left without text, for whoever fills the
 * row. awakeFromNib() clears the cell's own background colour.
 */
#include "settings/Cells/SettingsNavigationTableViewCell.h"

#include "core/Palette/Palette.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/Lists/UINib.h"
#include "settings/Cells/SettingsCellStyle.h"

namespace Kasels {

using namespace UIKit;

void SettingsNavigationTableViewCell::registerNib()
{
    UINib::registerNib(nibName, [] {
        auto cell = std::shared_ptr<SettingsNavigationTableViewCell>(
            new SettingsNavigationTableViewCell(CellStyle::defaultStyle, "navigation"));
        SettingsCellStyle::addCardBackground(*cell);
        cell->setAccessoryType(AccessoryType::disclosureIndicator);
        cell->label = SettingsCellStyle::makeRowLabel();
        SettingsCellStyle::pinLeading(*cell, cell->label);
        cell->otherLabel = SettingsCellStyle::makeRowLabel();
        // makeRowLabel() has already set the main text colour, so this has to follow it to make
        // the secondary text grey.
        cell->otherLabel->setTextColor(Palette::mediumGreyColor());
        cell->otherLabel->setTextAlignment(NSTextAlignment::right);
        cell->contentView()->addSubview(cell->otherLabel);
        cell->otherLabel->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.right().equalToSuperview().offset(-4);
            rule.centerY().equalTo(cell->label->layoutRules().centerY());
            // A minimum gap, not a fixed one: the second label keeps to the right edge and may
            // start anywhere from 8 points after the first.
            rule.left().greaterThanOrEqualTo(cell->label->layoutRules().right()).offset(8);
        });
        return std::vector<std::shared_ptr<UIView>> { cell };
    });
}

void SettingsNavigationTableViewCell::awakeFromNib()
{
    UITableViewCell::awakeFromNib();
    setBackgroundColor(UIColor::clear());
}

} // namespace Kasels
