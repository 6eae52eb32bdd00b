#pragma once

// The metadata panel: title, description, keywords, location and the camera details of the split.
// It edits copies of the record's texts and tells its host after each change; the host writes them
// into the record.
#include "core/Records/Kasel.h"
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/Lists/UITableView.h"
#include "split/edit/EditOption.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kasels {

class EditDetailsViewController : public UIKit::UIViewController {
public:
    // Texts keyed by record field names; "storeLocation" reads "enabled" or "disabled".
    using Values = std::map<std::string, std::string>;

    static std::shared_ptr<EditDetailsViewController> create();

    std::shared_ptr<Kasel> kasel;
    // Rows keyed "title", "body", "keywords", "locationString", then the camera details.
    std::vector<EditOption> data;
    std::shared_ptr<UIKit::UITableView> tableView;
    std::optional<Values> previousValues;
    std::optional<Values> currentValues;
    std::optional<Values> defaultValues;
    // Told (hasChanges, currentValues) after each change of a text, the location switch or the place.
    std::function<void(bool hasChanges, const Values& currentValues)> detailsDidChangeCallback;

    // The record's texts become the previous and the current values.
    void loadValues();
    // The record's texts become the defaults, the revert target; only the first time.
    void loadDefaultValues(const std::shared_ptr<Kasel>&);
    // A row's text changed: kept in the current values and reported.
    void valueChanged(const std::string& key, const std::string& text);
    void notifyDetailsChanged();
    // Title, description, keywords or location text differ from the defaults.
    bool hasChangesFromDefaults() const;
    void revertToDefaults();

protected:
    EditDetailsViewController();
};

} // namespace Kasels
