#include "settings/Cells/KSLCenterButtonTableViewCell.h"

#include "core/Palette/Palette.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<KSLCenterButtonTableViewCell> KSLCenterButtonTableViewCell::create(
    CellStyle style, const std::string& identifier)
{
    auto cell = std::shared_ptr<KSLCenterButtonTableViewCell>(new KSLCenterButtonTableViewCell(style, identifier));
    auto button = cell->centerButton();
    button->addTarget(cell, &KSLCenterButtonTableViewCell::centerButtonAction, UIControl::Event::touchUpInside);
    auto content = cell->contentView();
    content->addSubview(button);
    // Made with the row, not when it first updates its constraints: the table measures a row by
    // them before that, and the row would size itself to the default height instead of the button's.
    button->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.edges().equalTo(content);
        rule.height().equalTo(70);
        rule.width().equalTo(content);
    });
    return cell;
}

KSLCenterButtonTableViewCell::KSLCenterButtonTableViewCell(CellStyle style, const std::string& identifier)
    : UITableViewCell(style, identifier)
{
    setAccessoryType(AccessoryType::none);
    selectionStyle = SelectionStyle::none;
    setBackgroundColor(UIColor::clear());
}

std::shared_ptr<UIButton> KSLCenterButtonTableViewCell::centerButton()
{
    if (!m_centerButton) {
        m_centerButton = UIButton::create(UIButton::ButtonType::custom);
        m_centerButton->setTitleColor(Palette::purpleColor(), UIControl::State::normal);
    }
    return m_centerButton;
}

void KSLCenterButtonTableViewCell::centerButtonAction(UIButton& sender)
{
    if (tapCallback)
        tapCallback(sender);
}

} // namespace Kasels
