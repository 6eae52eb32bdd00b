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
    cell->contentView()->addSubview(button);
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

void KSLCenterButtonTableViewCell::updateConstraints()
{
    if (!m_buttonConstrained) {
        m_buttonConstrained = true;
        auto content = contentView();
        m_centerButton->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.edges().equalTo(content);
            rule.height().equalTo(70);
            rule.width().equalTo(content);
        });
    }
    UITableViewCell::updateConstraints();
}

} // namespace Kasels
