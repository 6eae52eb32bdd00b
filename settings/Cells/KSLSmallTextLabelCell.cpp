/*
 * Builds a row around one wrapping label, which create() adds to the content view and pins on all
 * four sides. The label itself is made and styled by smallTextLabel() on its first call, and later
 * calls return the same one.
 */
#include "settings/Cells/KSLSmallTextLabelCell.h"

#include "core/Palette/Palette.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<KSLSmallTextLabelCell> KSLSmallTextLabelCell::create(CellStyle style, const std::string& identifier)
{
    auto cell = std::shared_ptr<KSLSmallTextLabelCell>(new KSLSmallTextLabelCell(style, identifier));
    auto label = cell->smallTextLabel();
    cell->contentView()->addSubview(label);
    label->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().right().equalToSuperview().inset(25);
        // Pinning both top and bottom ties the row's height to the text: a label 48 high needs a
        // content view of 16 + 48 + 16 = 80.
        rule.top().bottom().equalToSuperview().inset(16);
    });
    return cell;
}

KSLSmallTextLabelCell::KSLSmallTextLabelCell(CellStyle style, const std::string& identifier)
    : UITableViewCell(style, identifier)
{
    setAccessoryType(AccessoryType::none);
    selectionStyle = SelectionStyle::none;
    setBackgroundColor(UIColor::clear());
}

std::shared_ptr<UILabel> KSLSmallTextLabelCell::smallTextLabel()
{
    if (!m_smallTextLabel) {
        m_smallTextLabel = UILabel::create();
        auto font = Palette::regularFontAlt13();
        m_smallTextLabel->setFont(font ? font : UIFont::systemFont(13));
        m_smallTextLabel->setTextColor(Palette::silverGreyColor());
        // Zero means no limit on lines, so long text wraps and makes the row taller instead of
        // being cut off.
        m_smallTextLabel->setNumberOfLines(0);
        m_smallTextLabel->setLineBreakMode(NSLineBreakMode::byWordWrapping);
    }
    return m_smallTextLabel;
}

} // namespace Kasels
