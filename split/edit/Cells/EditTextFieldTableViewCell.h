#pragma once

// A row with one line of text (title, description, watermark name and notice). The host fills the
// field and is its delegate.
#include "platform/uikit/Lists/UITableViewCell.h"
#include "platform/uikit/Text/UITextField.h"
#include "split/edit/Cells/EditCellStyle.h"

#include <optional>
#include <string>

namespace Kasels {

class EditTextFieldTableViewCell : public UIKit::UITableViewCell {
public:
    // Registers the nib "EditTextFieldTableViewCell".
    static void registerNib();
    static std::shared_ptr<EditTextFieldTableViewCell> create(
        const std::string& reuseIdentifier = "TextField");

    // The row's height, as its nib lays it out.
    static constexpr UIKit::CGFloat rowHeight = 48;

    std::shared_ptr<UIKit::UITextField> textField;

    // Fills the row for a host that is its field's delegate and hears every edit through `changed`.
    template <class Host>
    void fill(const std::shared_ptr<Host>& host, void (Host::*changed)(UIKit::UITextField&), int row,
        std::string text, UIKit::UIReturnKeyType returnKey, const std::optional<std::string>& label)
    {
        textField->delegate = host;
        textField->tag = row;
        textField->removeTarget(host.get(), UIKit::UIControl::Event::editingChanged);
        textField->addTarget(host, changed, UIKit::UIControl::Event::editingChanged);
        textField->setText(std::move(text));
        textField->returnKeyType = returnKey;
        textField->setAttributedPlaceholder(EditCellStyle::placeholder(label));
    }

    void awakeFromNib() override;

protected:
    explicit EditTextFieldTableViewCell(std::string reuseIdentifier);
};

} // namespace Kasels
