#pragma once

// The watermark panel: name, notice and the corner the watermark is drawn in. It edits copies of the
// record's values and shows each change on its delegate's preview; the host writes them into the record.
#include "core/Records/EditCopyrightPosition.h"
#include "core/Records/Kasel.h"
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/Lists/UITableView.h"
#include "platform/uikit/Text/UITextField.h"
#include "platform/uikit/UIButton.h"
#include "split/edit/Cells/EditCopyrightTableViewCell.h"
#include "split/edit/EditOption.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kasels {

class EditCopyrightViewControllerDelegate {
public:
    virtual ~EditCopyrightViewControllerDelegate() = default;
    virtual void updateCopyrightLabels(
        EditCopyrightPosition position, const std::string& name, const std::string& notice, bool hasChanges)
        = 0;
    // The host's revert button, whose alpha the panel sets: 1 after a change, 0 after a revert.
    virtual std::shared_ptr<UIKit::UIButton> revertCopyrightButton() const = 0;
};

class EditCopyrightViewController : public UIKit::UIViewController,
                                    public UIKit::UITableViewDataSource,
                                    public UIKit::UITableViewDelegate,
                                    public UIKit::UITextFieldDelegate,
                                    public EditCopyrightTableViewCellDelegate {
public:
    using Values = std::map<std::string, std::string>;

    // A panel without its scene has no table; the scene "EditCopyrightViewController" of "Main" makes one.
    static std::shared_ptr<EditCopyrightViewController> create();

    std::shared_ptr<Kasel> kasel;
    std::weak_ptr<EditCopyrightViewControllerDelegate> delegate;
    // Outlet; its content height sets the panel's height.
    std::shared_ptr<UIKit::UITableView> tableView;
    // Name and notice rows, then the corner row; built when the view loads.
    std::vector<EditOption> data;
    std::optional<Values> previousValues;
    std::optional<Values> currentValues;
    std::optional<Values> defaultValues;
    EditCopyrightPosition previousPosition { EditCopyrightPosition::topLeft };
    EditCopyrightPosition currentPosition { EditCopyrightPosition::topLeft };
    EditCopyrightPosition defaultPosition { EditCopyrightPosition::topLeft };

    // The record's texts and corner become the previous and the current ones.
    void loadValues();
    // The record's texts and corner become the defaults, the revert target.
    virtual void loadDefaultValues(const std::shared_ptr<Kasel>&);
    virtual void revertToDefaults();
    virtual std::shared_ptr<UIKit::UITableViewCell> copyrightCell(
        UIKit::UITableView&, const UIKit::IndexPath&);
    void copyrightPositionSelected(EditCopyrightPosition) override;
    // Action of the text fields' editing-changed event.
    void textFieldDidChange(UIKit::UITextField&);

    void viewDidLoad() override;

    int numberOfRowsInSection(UIKit::UITableView&, int) override { return int(data.size()); }
    std::shared_ptr<UIKit::UITableViewCell> cellForRowAt(
        UIKit::UITableView& table, const UIKit::IndexPath& path) override
    {
        return copyrightCell(table, path);
    }
    std::optional<UIKit::IndexPath> willSelectRowAt(UIKit::UITableView&, const UIKit::IndexPath&) override
    {
        return std::nullopt;
    }
    // The panel opens at its rows' height before they were ever shown.
    UIKit::CGFloat estimatedHeightForRowAt(UIKit::UITableView&, const UIKit::IndexPath&) override;
    bool textFieldShouldReturn(UIKit::UITextField&) override;
    void textFieldDidEndEditing(UIKit::UITextField&) override;

protected:
    EditCopyrightViewController() = default;

private:
    void storeText(const UIKit::UITextField&);
    void setRevertButtonAlpha(UIKit::CGFloat) const;
    // Tells the delegate when the current values hold both the name and the notice.
    void reportCurrentValues(EditCopyrightPosition) const;
};

} // namespace Kasels
