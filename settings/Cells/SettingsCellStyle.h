#pragma once

// What the settings cells' nibs share: a white card behind the row (the cells themselves are clear
// over the grouped table's background) and the row's text style.
#include "platform/uikit/Lists/UITableViewCell.h"

namespace Kasels::SettingsCellStyle {

// Puts a white background view behind the cell's content.
void addCardBackground(UIKit::UITableViewCell&);
// A one-line label in the rows' font and colour.
std::shared_ptr<UIKit::UILabel> makeRowLabel();
// Places the label at the content view's leading side, 20 points in, with the row's height around it.
void pinLeading(UIKit::UITableViewCell&, const std::shared_ptr<UIKit::UILabel>&);

} // namespace Kasels::SettingsCellStyle
