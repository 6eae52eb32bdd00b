#pragma once

// A controller whose view is a table that it serves as data source and delegate. Before each
// appearance it clears the table's selection, so a row picked to push a screen is no longer
// selected when the user comes back.
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/Lists/UITableView.h"

namespace UIKit {

class UITableViewController : public UIViewController,
                              public UITableViewDataSource,
                              public UITableViewDelegate {
public:
    static std::shared_ptr<UITableViewController> create(UITableView::Style = UITableView::Style::plain);
    ~UITableViewController() override;

    // The table, loading the view first. A view loaded by a storyboard scene is the table when it is
    // one; a scene whose table sits inside another view sets it here.
    std::shared_ptr<UITableView> tableView();
    void setTableView(std::shared_ptr<UITableView>);
    bool clearsSelectionOnViewWillAppear { true };

    // A plain table of the controller's style, filling the screen.
    void loadView() override;
    void viewWillAppear(bool animated) override;

    // No rows until a subclass says otherwise.
    int numberOfRowsInSection(UITableView&, int) override { return 0; }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView&, const IndexPath&) override { return nullptr; }

protected:
    explicit UITableViewController(UITableView::Style);

private:
    UITableView::Style m_style;
    std::shared_ptr<UITableView> m_tableView;
};

} // namespace UIKit
