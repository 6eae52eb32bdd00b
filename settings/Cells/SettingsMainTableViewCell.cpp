/*
 * Registers a closure under the nib name that builds the logo and version label in code.
 * awakeFromNib() then writes the version text into the label, so the closure has to create that
 * label first. The text comes from buildVersionText(), a free function that can be used without a
 * cell.
 */
#include "settings/Cells/SettingsMainTableViewCell.h"

#include "core/Palette/Palette.h"
#include "core/Services/KSLAppVersion.h"
#include "core/Strings/LocalizedText.h"
#include "platform/foundation/StringFormat.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/Lists/UINib.h"

namespace Kasels {

using namespace UIKit;

std::string buildVersionText()
{
    return Foundation::formatString(LocalizedText::build_version(), { KSLAppVersion::versionString() });
}

void SettingsMainTableViewCell::registerNib()
{
    UINib::registerNib(nibName, [] {
        auto cell
            = std::shared_ptr<SettingsMainTableViewCell>(new SettingsMainTableViewCell(CellStyle::defaultStyle, "main"));
        cell->selectionStyle = SelectionStyle::none;
        cell->setBackgroundColor(Palette::mistWhiteColor());
        auto logo = UIImageView::create(UIImage::named("logo-set"));
        logo->contentMode = UIViewContentMode::scaleAspectFit;
        cell->contentView()->addSubview(logo);
        cell->buildVersionLabel = UILabel::create();
        cell->buildVersionLabel->setFont(UIFont::systemFont(12));
        cell->buildVersionLabel->setTextColor(Palette::mediumGreyColor());
        cell->buildVersionLabel->setTextAlignment(NSTextAlignment::center);
        cell->contentView()->addSubview(cell->buildVersionLabel);
        logo->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.top().equalToSuperview().offset(8);
            rule.centerX().equalToSuperview();
            rule.height().equalTo(72);
        });
        cell->buildVersionLabel->layoutRules().make([&](LayoutRuleMaker& rule) {
            // The rules form an unbroken chain from top to bottom, which gives the row its height:
            // 8 + 72 + 8 + label + 12, or 115 for a label 15 high. Removing a link would leave the
            // height undetermined.
            rule.top().equalTo(logo->layoutRules().bottom()).offset(8);
            rule.left().right().equalToSuperview().inset(20);
            rule.bottom().equalToSuperview().offset(-12);
        });
        return std::vector<std::shared_ptr<UIView>> { cell };
    });
}

void SettingsMainTableViewCell::awakeFromNib()
{
    UITableViewCell::awakeFromNib();
    // The label is used without a null test, so a cell created other than through the registered
    // closure must have buildVersionLabel set before this runs.
    buildVersionLabel->setText(buildVersionText());
}

} // namespace Kasels
