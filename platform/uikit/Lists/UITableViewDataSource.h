#pragma once

// What a table view asks of the object that owns its rows.
#include "platform/uikit/Lists/IndexPath.h"

#include <memory>
#include <optional>
#include <string>

namespace UIKit {

class UITableView;
class UITableViewCell;

class UITableViewDataSource {
public:
    virtual ~UITableViewDataSource() = default;

    virtual int numberOfSections(UITableView&) { return 1; }
    virtual int numberOfRowsInSection(UITableView&, int section) = 0;
    // Usually a cell dequeued from the table view and configured for the row.
    virtual std::shared_ptr<UITableViewCell> cellForRowAt(UITableView&, const IndexPath&) = 0;
    // Titles that get standard header and footer views when the delegate gives no views.
    virtual std::optional<std::string> titleForHeaderInSection(UITableView&, int section)
    {
        return std::nullopt;
    }
    virtual std::optional<std::string> titleForFooterInSection(UITableView&, int section)
    {
        return std::nullopt;
    }
};

} // namespace UIKit
