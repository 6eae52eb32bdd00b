/*
 * Registers a closure that builds a row with one wrapping label, left without text for whoever
 * fills the row. The label is pinned on all four sides, and awakeFromNib() clears the cell's
 * background.
 */
#include "settings/Cells/SettingsSmallTextTableViewCell.h"

#include "core/Palette/Palette.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/Lists/UINib.h"

namespace Kasels {

using namespace UIKit;

void SettingsSmallTextTableViewCell::registerNib()
{
    UINib::registerNib(nibName, [] {
        auto cell = std::shared_ptr<SettingsSmallTextTableViewCell>(
            new SettingsSmallTextTableViewCell(CellStyle::defaultStyle, "smallText"));
        cell->selectionStyle = SelectionStyle::none;
        cell->label = UILabel::create();
        auto font = Palette::regularFontAlt13();
        // Falls back to the system font of the same size when the palette has none.
        cell->label->setFont(font ? font : UIFont::systemFont(13));
        cell->label->setTextColor(Palette::silverGreyColor());
        cell->label->setNumberOfLines(0);
        cell->contentView()->addSubview(cell->label);
        cell->label->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.left().right().equalToSuperview().inset(20);
            // With top and bottom both pinned, the text decides the row's height: 32 points of
            // text need 12 + 32 + 12 = 56.
            rule.top().bottom().equalToSuperview().inset(12);
        });
        return std::vector<std::shared_ptr<UIView>> { cell };
    });
}

void SettingsSmallTextTableViewCell::awakeFromNib()
{
    UITableViewCell::awakeFromNib();
    setBackgroundColor(UIColor::clear());
}

} // namespace Kasels
