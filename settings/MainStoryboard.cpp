/*
 * Registers the settings nibs and a factory for the settings scene. The factory only creates the
 * controller and gives it a view loader; the table is built when that loader runs.
 */
#include "settings/MainStoryboard.h"

#include "platform/uikit/Application/UIScreen.h"
#include "platform/uikit/Controllers/UIStoryboard.h"
#include "settings/Cells/SettingsMainTableViewCell.h"
#include "settings/Cells/SettingsNavigationTableViewCell.h"
#include "settings/Cells/SettingsSmallTextTableViewCell.h"
#include "settings/Cells/SettingsTableViewHeaderView.h"
#include "settings/Cells/SettingsToggleTableViewCell.h"
#include "settings/SettingsTableViewController.h"

namespace Kasels {

using namespace UIKit;

namespace {

std::shared_ptr<UIViewController> makeSettingsScene(UIStoryboard&)
{
    auto controller = SettingsTableViewController::create();
    // The loader receives its owner as an argument instead of capturing the controller, which
    // would make the controller hold itself alive. The static cast holds because the loader is set
    // only on the controller created above.
    controller->setViewLoader([](UIViewController& owner) {
        auto& screen = static_cast<SettingsTableViewController&>(owner);
        auto view = UIView::create(UIScreen::main()->bounds());
        auto table = UITableView::create(view->bounds(), UITableView::Style::grouped);
        table->autoresizingMask = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
        view->addSubview(table);
        auto self = std::static_pointer_cast<SettingsTableViewController>(screen.sharedController());
        table->setDataSource(self);
        table->setDelegate(self);
        // The screen must have its table before setView hands over the finished view.
        screen.tableView = table;
        screen.setView(view);
    });
    return controller;
}

} // namespace

void registerSettingsScenes()
{
    // Cells and header are registered ahead of the scene whose table uses them.
    SettingsNavigationTableViewCell::registerNib();
    SettingsSmallTextTableViewCell::registerNib();
    SettingsToggleTableViewCell::registerNib();
    SettingsMainTableViewCell::registerNib();
    SettingsTableViewHeaderView::registerNib();
    UIStoryboard::registerScene("Main", SettingsTableViewController::storyboardIdentifier, makeSettingsScene);
}

} // namespace Kasels
