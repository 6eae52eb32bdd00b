/*
 * Gives several settings cells one look through free functions that work on a cell passed in; no
 * state is kept between calls.
 */
#include "settings/Cells/SettingsCellStyle.h"

#include "core/Palette/Palette.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"

namespace Kasels::SettingsCellStyle {

using namespace UIKit;

void addCardBackground(UITableViewCell& cell)
{
    auto card = UIView::create();
    card->setBackgroundColor(UIColor::white());
    cell.setBackgroundView(card);
}

std::shared_ptr<UILabel> makeRowLabel()
{
    auto label = UILabel::create();
    auto font = Palette::regularFont15();
    label->setFont(font ? font : UIFont::systemFont(15));
    label->setTextColor(UIColor::create(0.11, 0.11, 0.12, 1));
    return label;
}

// The label is added before its rules are made, since they refer to its superview. Its right side
// stays unpinned, which lets a caller place another view there.
void pinLeading(UITableViewCell& cell, const std::shared_ptr<UILabel>& label)
{
    cell.contentView()->addSubview(label);
    label->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().equalToSuperview().offset(20);
        rule.top().bottom().equalToSuperview().inset(17);
    });
}

} // namespace Kasels::SettingsCellStyle
