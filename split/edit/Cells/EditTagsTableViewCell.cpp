/*
 * Hosts a tag input field in a table row and passes its events on to a weakly held delegate. The
 * nib builder makes the container, and awakeFromNib then configures the field and places it
 * inside, so containerView must be set before the cell wakes. Events that arrive when the delegate
 * is gone are dropped.
 */
#include "split/edit/Cells/EditTagsTableViewCell.h"

#include "platform/uikit/AutoLayout/LayoutRuleMaker.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/AutoLayout/NSLayoutConstraint.h"
#include "platform/uikit/Lists/UINib.h"
#include "split/edit/Cells/EditCellStyle.h"

namespace Kasels {

using namespace UIKit;

void EditTagsTableViewCell::registerNib()
{
    UINib::registerNib("EditTagsTableViewCell", [] {
        auto cell = create();
        auto container = UIView::create();
        cell->contentView()->addSubview(container);
        container->layoutRules().make([&](LayoutRuleMaker& rule) {
            // The field adds 14 points of its own on each side through contentInset, so its
            // content still begins at sideInset.
            rule.left().right().equalToSuperview().inset(EditCellStyle::sideInset - 14);
            rule.top().bottom().equalToSuperview();
        });
        cell->containerView = container;
        return std::vector<std::shared_ptr<UIView>> { cell };
    });
}

std::shared_ptr<EditTagsTableViewCell> EditTagsTableViewCell::create(const std::string& reuseIdentifier)
{
    return std::shared_ptr<EditTagsTableViewCell>(new EditTagsTableViewCell(reuseIdentifier));
}

EditTagsTableViewCell::EditTagsTableViewCell(std::string reuseIdentifier)
    : UITableViewCell(CellStyle::defaultStyle, std::move(reuseIdentifier))
    , tagsField(TagInputField::create())
{
}

void EditTagsTableViewCell::awakeFromNib()
{
    UITableViewCell::awakeFromNib();
    setBackgroundColor(UIColor::clear());
    setupTagsField();
}

void EditTagsTableViewCell::setupTagsField()
{
    // A second wake would add the field and its constraints again, so the flag lets the setup run
    // once per cell.
    if (hasSetupTagsField)
        return;
    hasSetupTagsField = true;
    auto& field = *tagsField;
    field.layoutMargins = { 2, 6, 2, 6 };
    field.contentInset = { 10, 14, 10, 14 };
    field.spaceBetweenLines = 5;
    field.spaceBetweenTags = 5;
    field.layoutMetricsDidChange();
    field.setFont(UIFont::systemFont(15));
    field.setBackgroundColor(UIColor::clear());
    field.setTintColor(EditCellStyle::tintColor());
    field.setTextColor(UIColor::white());
    // Reads the tint back, so it has to come after setTintColor.
    field.setSelectedColor(field.tintColor());
    field.setSelectedTextColor(UIColor::white());
    field.setDelimiter(",");
    field.setPlaceholderColor(UIColor::create(1, 0.3));
    field.setPlaceholderAlwaysVisible(false);
    field.setReturnKeyType(UIReturnKeyType::next);
    field.setKeyboardAppearance(UIKeyboardAppearance::dark);
    field.acceptedCompletions = TagInputField::Completion::space;
    // Otherwise constraints derived from the field's frame would compete with the ones activated
    // below.
    field.translatesAutoresizingMaskIntoConstraints = false;
    // The closures hold the cell as a bare pointer: a shared one would form a cycle, since the
    // cell owns the field that stores them.
    field.onDidChangeHeightTo = [this](CGFloat) {
        if (auto delegate = this->delegate.lock())
            delegate->cellHeightDidChange(*this);
    };
    auto tagsChanged = [this](const std::string&) {
        if (auto delegate = this->delegate.lock())
            delegate->tagsDidChange(*this);
    };
    field.onDidAddTag = tagsChanged;
    field.onDidRemoveTag = tagsChanged;

    // The field needs its superview first, because the "|" in the formats below stands for the
    // superview's edge.
    containerView->addSubview(tagsField);
    std::map<std::string, std::shared_ptr<UIView>> views { { "tagsField", tagsField } };
    NSLayoutConstraint::activate(NSLayoutConstraint::constraintsWithVisualFormat("V:|[tagsField]|", 0, {}, views));
    NSLayoutConstraint::activate(NSLayoutConstraint::constraintsWithVisualFormat("H:|[tagsField]|", 0, {}, views));
}

} // namespace Kasels
