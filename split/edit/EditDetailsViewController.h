#pragma once

// The metadata panel: title, description, keywords, location and the camera details of the split.
// It edits copies of the record's texts and tells its host after each change; the host writes them
// into the record.
#include "core/Records/Kasel.h"
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/Lists/UITableView.h"
#include "platform/uikit/Text/UITextField.h"
#include "split/edit/Cells/EditLocationTableViewCell.h"
#include "split/edit/Cells/EditTagsTableViewCell.h"
#include "split/edit/EditOption.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kasels {

class EditDetailsViewController : public UIKit::UIViewController,
                                  public UIKit::UITableViewDataSource,
                                  public UIKit::UITableViewDelegate,
                                  public UIKit::UITextFieldDelegate,
                                  public EditTagsTableViewCellDelegate,
                                  public EditLocationTableViewCellDelegate {
public:
    // Texts keyed by record field names; "storeLocation" reads "enabled" or "disabled", "location"
    // holds "latitude,longitude" once a place was picked.
    using Values = std::map<std::string, std::string>;

    // A panel without its scene has no table; the scene "EditDetailsViewController" of "Main" makes one.
    static std::shared_ptr<EditDetailsViewController> create();

    // Told (hasChanges, currentValues) after each change of a text, the location switch or the place.
    std::function<void(bool hasChanges, const Values& currentValues)> detailsDidChangeCallback;
    std::shared_ptr<Kasel> kasel;
    // Outlet.
    std::shared_ptr<UIKit::UITableView> tableView;
    // Rows keyed "title", "body", "keywords", "locationString", then the camera details; built when
    // the view loads.
    std::vector<EditOption> data;
    std::optional<Values> previousValues;
    std::optional<Values> currentValues;
    std::optional<Values> defaultValues;

    // The record's texts and its store-location flag become the previous and the current values.
    void loadValues();
    // The record's texts become the defaults, the revert target; only the first time.
    virtual void loadDefaultValues(const std::shared_ptr<Kasel>&);
    virtual void revertToDefaults();
    // Title, description, keywords or location text differ from the defaults.
    virtual bool hasChangesFromDefaults() const;
    virtual void notifyDetailsChanged();
    virtual std::shared_ptr<UIKit::UITableViewCell> detailsCell(UIKit::UITableView&, const UIKit::IndexPath&);
    // Action of the text-field rows' editing-changed event.
    void textFieldDidChange(UIKit::UITextField&);
    virtual void showLocationSearch(const std::shared_ptr<EditLocationTableViewCell>&);

    void viewDidLoad() override;

    int numberOfRowsInSection(UIKit::UITableView&, int) override { return int(data.size()); }
    std::shared_ptr<UIKit::UITableViewCell> cellForRowAt(
        UIKit::UITableView& table, const UIKit::IndexPath& path) override
    {
        return detailsCell(table, path);
    }
    UIKit::CGFloat heightForRowAt(UIKit::UITableView&, const UIKit::IndexPath&) override
    {
        return UIKit::UITableView::automaticDimension;
    }
    void scrollViewWillBeginDragging(UIKit::UIScrollView&) override { view()->endEditing(true); }

    bool textFieldShouldReturn(UIKit::UITextField&) override;
    void textFieldDidEndEditing(UIKit::UITextField&) override;

    void cellHeightDidChange(EditTagsTableViewCell&) override { relayoutRows(); }
    void tagsDidChange(EditTagsTableViewCell&) override;
    void cellHeightDidChange(EditLocationTableViewCell&) override { relayoutRows(); }
    void openLocationView(EditLocationTableViewCell&) override;
    void locationSwitchChanged(EditLocationTableViewCell&, bool isOn) override;

protected:
    EditDetailsViewController() = default;

private:
    void relayoutRows();
    // The row an input edits (the tags row for the tag field's own input) and the text it holds.
    std::pair<int, std::string> rowAndText(UIKit::UITextField&) const;

    bool m_fillingTagsRow { false };
};

} // namespace Kasels
