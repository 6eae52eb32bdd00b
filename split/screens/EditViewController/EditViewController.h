#pragma once

// The edit screen of a saved split: its whole picture, the strip of its saved tiles, its title,
// description, keywords and location as editable rows, and the source photo's camera details. The
// edits are working copies until Done writes them into the record and the saved photos; a save that
// fails, and leaving without a successful save, put the record's loaded values back. It also deletes
// the split and opens the export screen and the slide viewer.
#include "core/Records/Kasel.h"
#include "core/Records/KaselImage.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Controllers/UIBarButtonItem.h"
#include "platform/uikit/Controllers/UIToolbar.h"
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/Lists/UITableView.h"
#include "platform/uikit/Tags/TagInputField.h"
#include "platform/uikit/Text/UITextField.h"
#include "split/edit/Cells/EditLocationTableViewCell.h"
#include "split/edit/Cells/EditTagsTableViewCell.h"
#include "split/edit/EditOption.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kasels {

class EditViewController : public UIKit::UIViewController,
                           public UIKit::UITableViewDataSource,
                           public UIKit::UITableViewDelegate,
                           public UIKit::UITextFieldDelegate,
                           public EditLocationTableViewCellDelegate,
                           public EditTagsTableViewCellDelegate {
public:
    // Texts keyed by record field names; "storeLocation" reads "enabled" or "disabled", "location"
    // "latitude,longitude".
    using Values = std::map<std::string, std::string>;

    // Without its storyboard scene the screen has no outlets; the scene "EditViewController" of
    // "Main" is the one way to make a usable one.
    static std::shared_ptr<EditViewController> create();

    // Set by the opener before the view loads.
    std::shared_ptr<Kasel> kasel;
    std::vector<EditOption> data;
    // Outlets of the scene.
    std::shared_ptr<UIKit::UITableView> tableView;
    std::shared_ptr<UIKit::UIToolbar> toolbar;
    std::shared_ptr<UIKit::UIBarButtonItem> createdBarItem;
    std::shared_ptr<UIKit::UIBarButtonItem> doneButton;
    std::shared_ptr<UIKit::UIBarButtonItem> deleteButton;
    // Row (section 0) of the field being edited.
    std::optional<int> activeTableViewRow;
    // Set by every edit, never cleared.
    bool hasChanged { false };
    // The record's texts when the screen loaded; none once a save succeeded.
    std::optional<Values> previousValues;
    std::optional<Values> currentValues;
    bool isDeleted { false };

    // Overridable steps.
    virtual void setupDoneButton();
    virtual void setupExportButton();
    virtual void keyboardWillShow(const Foundation::Notification&);
    virtual void keyboardWillHide(const Foundation::Notification&);
    virtual void deleteKasel(UIKit::UIBarButtonItem& sender);
    virtual void saveChanges(UIKit::UIBarButtonItem& doneItem);
    virtual void showInstagramView();

    // Actions (EditViewController+Save.cpp).
    void done(UIKit::UIBarButtonItem& sender) { saveChanges(sender); }
    void finishSave(bool success);
    void deleteFinished(bool success, UIKit::UIBarButtonItem& sender);
    // The slide viewer on the tile at this position of the strip (EditViewController+Export.cpp).
    void presentImageViewController(int position);
    void restorePreviousValues();
    // The split's tile records, sorted by "index" descending.
    ObjectStore::Results<KaselImage> tileRecords() const;

    // Life cycle.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    UIKit::UIStatusBarStyle preferredStatusBarStyle() const override
    {
        return UIKit::UIStatusBarStyle::lightContent;
    }

    // The table (EditViewController+Rows.cpp).
    int numberOfRowsInSection(UIKit::UITableView&, int) override { return int(data.size()); }
    std::shared_ptr<UIKit::UITableViewCell> cellForRowAt(
        UIKit::UITableView&, const UIKit::IndexPath&) override;
    UIKit::CGFloat heightForRowAt(UIKit::UITableView&, const UIKit::IndexPath&) override;
    void scrollViewWillBeginDragging(UIKit::UIScrollView&) override;

    // Text editing (EditViewController+Rows.cpp).
    bool textFieldShouldReturn(UIKit::UITextField&) override;
    void textFieldDidBeginEditing(UIKit::UITextField&) override;
    void textFieldDidEndEditing(UIKit::UITextField&) override;
    void textFieldDidChange(UIKit::UITextField&);

    // The row cells.
    void cellHeightDidChange(EditLocationTableViewCell&) override;
    void openLocationView(EditLocationTableViewCell&) override;
    void locationSwitchChanged(EditLocationTableViewCell&, bool isOn) override;
    void cellHeightDidChange(EditTagsTableViewCell&) override;
    void tagsDidChange(EditTagsTableViewCell&) override;

protected:
    EditViewController();

private:
    std::shared_ptr<EditViewController> sharedEditViewController();
    void markChanged();
    void styleBars();
    // Inside the write transaction of Done.
    void applyCurrentValuesToRecord();
    // Writes one working value into the record by its field's name ("storeLocation" from its text).
    void writeValue(const std::string& key, const std::string& text);
    // The working value of a keyed row.
    void storeWorkingValue(std::size_t row, const std::string& value);
    void configureLocationCell(EditLocationTableViewCell&);
    // Done changed neither the record nor any photo.
    void showChangesNotSaved();

    bool m_configuringCell { false };
};

} // namespace Kasels
