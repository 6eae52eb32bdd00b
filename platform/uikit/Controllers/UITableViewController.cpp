/*
 * Builds the table, ties the controller to it and clears its selection before each appearance. A
 * table made by loadView and one set as the root view by a view loader both end in setTableView,
 * which fills in data source and delegate where they are unset. The tableView getter loads the
 * view first, so asking for the table can run the whole loading sequence.
 */
#include "platform/uikit/Controllers/UITableViewController.h"

#include "platform/uikit/Application/UIScreen.h"

namespace UIKit {

std::shared_ptr<UITableViewController> UITableViewController::create(UITableView::Style style)
{
    return std::shared_ptr<UITableViewController>(new UITableViewController(style));
}

UITableViewController::UITableViewController(UITableView::Style style)
    : m_style(style)
{ }

UITableViewController::~UITableViewController() = default;

std::shared_ptr<UITableView> UITableViewController::tableView()
{
    auto view = this->view();
    // The cast gives null when the root view is not a table, so callers have to check the result.
    if (!m_tableView)
        setTableView(std::dynamic_pointer_cast<UITableView>(view));
    return m_tableView;
}

void UITableViewController::setTableView(std::shared_ptr<UITableView> tableView)
{
    if (tableView == m_tableView)
        return;
    m_tableView = std::move(tableView);
    if (!m_tableView)
        return;
    // Handed over as weak pointers, because the controller already owns the table and a strong
    // link back would form a cycle.
    auto self = std::static_pointer_cast<UITableViewController>(sharedController());
    // A table that has a data source or delegate from its scene keeps it.
    if (!m_tableView->dataSource())
        m_tableView->setDataSource(std::weak_ptr<UITableViewDataSource>(self));
    if (!m_tableView->delegate())
        m_tableView->setDelegate(std::weak_ptr<UITableViewDelegate>(self));
}

void UITableViewController::loadView()
{
    auto table = UITableView::create(UIScreen::main()->bounds(), m_style);
    setView(table);
    setTableView(table);
}

void UITableViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    auto table = tableView();
    if (!table || !clearsSelectionOnViewWillAppear)
        return;
    for (auto& indexPath : table->indexPathsForSelectedRows())
        table->deselectRow(indexPath, animated);
}

} // namespace UIKit
