/*
 * Builds the row entirely in code: create() makes the subviews, adds them to the content view,
 * pins them and connects the switch, so the cell it returns is already laid out. A change of the
 * switch goes from the switch's own callback to switchValueChanged(), which hands it on with
 * optionLabel. The owner has to set both optionLabel and switchValueChangedCallback before a
 * change is reported.
 */
#include "settings/Cells/KSLLabelSwitchCell.h"

#include "core/Palette/Palette.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<KSLLabelSwitchCell> KSLLabelSwitchCell::create(CellStyle style, const std::string& identifier)
{
    auto cell = std::shared_ptr<KSLLabelSwitchCell>(new KSLLabelSwitchCell(style, identifier));
    auto content = cell->contentView();
    auto title = cell->leftTitleLabel();
    auto toggle = cell->notificationSwitch();
    auto line = cell->bottomLineView();
    content->addSubview(title);
    content->addSubview(toggle);
    content->addSubview(line);
    title->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalToSuperview().offset(18);
        rule.left().equalToSuperview().offset(32);
        // The title takes the width the switch leaves: in a content view 375 wide the switch
        // starts at 375 - 107 = 268, so the title runs from 32 to 268.
        rule.right().equalTo(toggle->layoutRules().left());
        rule.bottom().equalToSuperview().offset(-13);
    });
    toggle->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.centerY().equalToSuperview();
        rule.right().equalToSuperview();
        rule.height().equalTo(24);
        rule.width().equalTo(107);
    });
    line->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.right().equalToSuperview();
        rule.left().equalToSuperview().offset(25);
        rule.height().equalTo(0.6);
        rule.bottom().equalToSuperview();
    });
    // The cell owns the switch and the switch owns this closure, so a strong capture would form a
    // cycle and neither would be freed.
    std::weak_ptr<KSLLabelSwitchCell> weak = cell;
    toggle->kaselSwitchValueChanged = [weak](KSLSwitch& sender) {
        if (auto strong = weak.lock())
            strong->switchValueChanged(sender);
    };
    return cell;
}

KSLLabelSwitchCell::KSLLabelSwitchCell(CellStyle style, const std::string& identifier)
    : UITableViewCell(style, identifier)
{
    setAccessoryType(AccessoryType::none);
    selectionStyle = SelectionStyle::none;
    setBackgroundColor(UIColor::clear());
}

std::shared_ptr<UILabel> KSLLabelSwitchCell::leftTitleLabel()
{
    if (!m_leftTitleLabel) {
        m_leftTitleLabel = UILabel::create();
        auto font = Palette::regularFont15();
        // The palette may give no font; the system font of the same size then stands in.
        m_leftTitleLabel->setFont(font ? font : UIFont::systemFont(15));
    }
    return m_leftTitleLabel;
}

std::shared_ptr<KSLSwitch> KSLLabelSwitchCell::notificationSwitch()
{
    if (!m_notificationSwitch)
        m_notificationSwitch = KSLSwitch::create(true);
    return m_notificationSwitch;
}

std::shared_ptr<UIView> KSLLabelSwitchCell::bottomLineView()
{
    if (!m_bottomLineView) {
        m_bottomLineView = UIView::create();
        m_bottomLineView->setBackgroundColor(Palette::separatorTranslucentColor());
    }
    return m_bottomLineView;
}

void KSLLabelSwitchCell::switchValueChanged(KSLSwitch& sender)
{
    // Both are tested because calling an empty std::function throws and reading an empty optional
    // is undefined. A change that comes before both are set is dropped.
    if (switchValueChangedCallback && optionLabel)
        switchValueChangedCallback(sender, *optionLabel);
}

} // namespace Kasels
