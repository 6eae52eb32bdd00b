#pragma once

// The watermark panel: name, notice and the corner the watermark is drawn in. It edits copies of the
// record's values and shows each change on its delegate's preview; the host writes them into the record.
#include "core/Records/EditCopyrightPosition.h"
#include "core/Records/Kasel.h"
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/Lists/UITableView.h"
#include "platform/uikit/UIButton.h"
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

class EditCopyrightViewController : public UIKit::UIViewController {
public:
    using Values = std::map<std::string, std::string>;

    static std::shared_ptr<EditCopyrightViewController> create();

    std::shared_ptr<Kasel> kasel;
    std::weak_ptr<EditCopyrightViewControllerDelegate> delegate;
    // Its content height sets the panel's height.
    std::shared_ptr<UIKit::UITableView> tableView;
    // Rows keyed "copyrightName" and "copyrightNotice", then the corner row.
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
    void loadDefaultValues(const std::shared_ptr<Kasel>&);
    // The name or the notice changed: kept, and shown on the preview as a change.
    void valueChanged(const std::string& key, const std::string& text);
    void copyrightPositionSelected(EditCopyrightPosition);
    void revertToDefaults();

protected:
    EditCopyrightViewController();

private:
    void setRevertButtonAlpha(UIKit::CGFloat) const;
};

} // namespace Kasels
