#pragma once

// The keywords row: a tag-input field that fills the row and grows it as its chips wrap.
#include "platform/uikit/Lists/UITableViewCell.h"
#include "platform/uikit/Tags/TagInputField.h"

namespace Kasels {

class EditTagsTableViewCell;

class EditTagsTableViewCellDelegate {
public:
    virtual ~EditTagsTableViewCellDelegate() = default;
    virtual void cellHeightDidChange(EditTagsTableViewCell&) = 0;
    virtual void tagsDidChange(EditTagsTableViewCell&) = 0;
};

class EditTagsTableViewCell : public UIKit::UITableViewCell {
public:
    // Registers the nib "EditTagsTableViewCell".
    static void registerNib();
    static std::shared_ptr<EditTagsTableViewCell> create(const std::string& reuseIdentifier = "TagsField");

    std::shared_ptr<UIKit::UIView> containerView;
    // Made with the cell, set up once when the cell wakes.
    std::shared_ptr<UIKit::TagInputField> tagsField;
    std::weak_ptr<EditTagsTableViewCellDelegate> delegate;
    bool hasSetupTagsField { false };

    void awakeFromNib() override;
    void setupTagsField();

protected:
    explicit EditTagsTableViewCell(std::string reuseIdentifier);
};

} // namespace Kasels
