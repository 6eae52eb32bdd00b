#pragma once

// A row with one line of text (title, description, watermark name and notice). The host fills the
// field and is its delegate.
#include "platform/uikit/Lists/UITableViewCell.h"
#include "platform/uikit/Text/UITextField.h"

namespace Kasels {

class EditTextFieldTableViewCell : public UIKit::UITableViewCell {
public:
    // Registers the nib "EditTextFieldTableViewCell".
    static void registerNib();
    static std::shared_ptr<EditTextFieldTableViewCell> create(const std::string& reuseIdentifier = "TextField");

    // The row's height, as its nib lays it out.
    static constexpr UIKit::CGFloat rowHeight = 48;

    std::shared_ptr<UIKit::UITextField> textField;

    void awakeFromNib() override;

protected:
    explicit EditTextFieldTableViewCell(std::string reuseIdentifier);
};

} // namespace Kasels
