/*
 * Builds a heading row with a single small, half-transparent label. The label's top and bottom
 * rules give the row its height.
 */
#include "split/screens/EditViewController/Cells/EditHeaderTableViewCell.h"

#include "platform/uikit/AutoLayout/LayoutRuleMaker.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "split/edit/Cells/EditCellStyle.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<UINib> EditHeaderTableViewCell::prototype()
{
    // Each run of the closure makes a separate cell with its own label.
    return std::make_shared<UINib>("Header", [] {
        auto cell = create();
        auto label = UILabel::create();
        label->setFont(UIFont::systemFont(13, UIFont::Weight::semibold));
        label->setTextColor(UIColor::create(1, 0.5));
        cell->contentView()->addSubview(label);
        // The 24 points above and 8 below set the heading apart from the rows before it and close
        // to those after it. Without the bottom rule the row could not size itself from its label.
        label->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.left().right().equalToSuperview().inset(EditCellStyle::sideInset);
            rule.top().equalToSuperview().offset(24);
            rule.bottom().equalToSuperview().inset(8);
        });
        // Cells from `create` alone have no label.
        cell->titleLabel = label;
        return std::vector<std::shared_ptr<UIView>> { cell };
    });
}

std::shared_ptr<EditHeaderTableViewCell> EditHeaderTableViewCell::create(const std::string& reuseIdentifier)
{
    return std::shared_ptr<EditHeaderTableViewCell>(new EditHeaderTableViewCell(reuseIdentifier));
}

EditHeaderTableViewCell::EditHeaderTableViewCell(std::string reuseIdentifier)
    : UITableViewCell(CellStyle::defaultStyle, std::move(reuseIdentifier))
{ }

// The clear colour lets the table's background show through.
void EditHeaderTableViewCell::awakeFromNib()
{
    UITableViewCell::awakeFromNib();
    setBackgroundColor(UIColor::clear());
}

} // namespace Kasels
