/*
 * Builds a table row around a single text field: the nib builder creates the field and hands it to
 * the cell, and awakeFromNib then styles it, so textField has to be set before the cell wakes.
 */
#include "split/edit/Cells/EditTextFieldTableViewCell.h"

#include "platform/uikit/AutoLayout/LayoutRuleMaker.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/Lists/UINib.h"
#include "split/edit/Cells/EditCellStyle.h"

namespace Kasels {

using namespace UIKit;

void EditTextFieldTableViewCell::registerNib()
{
    UINib::registerNib("EditTextFieldTableViewCell", [] {
        auto cell = create();
        auto field = UITextField::create();
        field->setFont(UIFont::systemFont(15));
        field->setTextColor(UIColor::white());
        cell->contentView()->addSubview(field);
        field->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.left().right().equalToSuperview().inset(EditCellStyle::sideInset);
            rule.top().bottom().equalToSuperview();
            // The field is pinned to the top and bottom of the content view, so this height also
            // fixes the height of the row.
            rule.height().equalTo(rowHeight);
        });
        cell->textField = field;
        return std::vector<std::shared_ptr<UIView>> { cell };
    });
}

std::shared_ptr<EditTextFieldTableViewCell> EditTextFieldTableViewCell::create(
    const std::string& reuseIdentifier)
{
    // The protected constructor is out of reach for std::make_shared, hence new. The cell has no
    // textField until the nib builder assigns one.
    return std::shared_ptr<EditTextFieldTableViewCell>(new EditTextFieldTableViewCell(reuseIdentifier));
}

EditTextFieldTableViewCell::EditTextFieldTableViewCell(std::string reuseIdentifier)
    : UITableViewCell(CellStyle::defaultStyle, std::move(reuseIdentifier))
{ }

void EditTextFieldTableViewCell::awakeFromNib()
{
    UITableViewCell::awakeFromNib();
    setBackgroundColor(UIColor::clear());
    textField->keyboardAppearance = UIKeyboardAppearance::dark;
    textField->setTintColor(EditCellStyle::tintColor());
}

} // namespace Kasels
