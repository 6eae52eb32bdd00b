/*
 * Shows groups of settings options as a sectioned table and runs the callback of a tapped
 * navigation row. Each option's type selects the reuse identifier, and the class of the cell that
 * comes back decides which fields are filled. The groups in data drive the counts, headers and
 * taps through group(), so data should be in place before the table loads. viewDidLoad prepares
 * the table once, while the navigation bar, shared with the other screens of its stack, is styled
 * again on each appearance.
 */
#include "settings/SettingsTableViewController.h"

#include "core/Controls/UINavigationBar+Border.h"
#include "core/Palette/Palette.h"
#include "core/Strings/LocalizedText.h"
#include "platform/uikit/Controllers/UINavigationController.h"
#include "platform/uikit/Controllers/UINavigationItem.h"
#include "platform/uikit/Controllers/UIStoryboard.h"
#include "settings/Cells/SettingsMainTableViewCell.h"
#include "settings/Cells/SettingsNavigationTableViewCell.h"
#include "settings/Cells/SettingsSmallTextTableViewCell.h"
#include "settings/Cells/SettingsTableViewHeaderView.h"
#include "settings/Cells/SettingsToggleTableViewCell.h"
#include "settings/Feedback/FeedbackPath.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<SettingsTableViewController> SettingsTableViewController::create()
{
    return std::shared_ptr<SettingsTableViewController>(new SettingsTableViewController());
}

// The indicator and bar button made here are placeholders that viewDidLoad replaces; they keep
// both members non-null until then.
SettingsTableViewController::SettingsTableViewController()
    : loadingIndicatorView(UIActivityIndicatorView::create())
    , rightBarButton(UIBarButtonItem::create("", UIBarButtonItem::Style::plain))
{ }

std::shared_ptr<SettingsTableViewController> makeSettingsTableViewController(
    std::optional<std::string> title, SettingsOptionGroups data)
{
    auto storyboard = UIStoryboard::storyboardWithName("Main");
    auto scene = storyboard ? storyboard->instantiateViewController(SettingsTableViewController::storyboardIdentifier)
                            : nullptr;
    // Casting null gives null, so a missing storyboard, a missing scene and a scene of another
    // class all meet in the one check below.
    auto controller = std::dynamic_pointer_cast<SettingsTableViewController>(scene);
    if (!controller)
        return SettingsTableViewController::create();
    controller->setTitle(title.value_or(""));
    controller->data = std::move(data);
    return controller;
}

void SettingsTableViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    if (!tableView) {
        // Made without the storyboard: a table of its own, so the screen still shows.
        tableView = UITableView::create(view()->bounds(), UITableView::Style::grouped);
        tableView->autoresizingMask = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
        view()->addSubview(tableView);
        auto self = std::static_pointer_cast<SettingsTableViewController>(sharedController());
        tableView->setDataSource(self);
        tableView->setDelegate(self);
    }
    // The empty 50-point header and the inset of -50 cancel out, so the first section starts where
    // it would without them. Change both values together.
    if (largeHeader) {
        tableView->setTableHeaderView(UIView::create({ 0, 0, tableView->frame().width(), 50 }));
        tableView->setContentInset({ -50, 0, 0, 0 });
    }
    // Lets each header take its height from its own constraints; heightForHeaderInSection returns
    // the same constant for labelled groups.
    tableView->setEstimatedSectionHeaderHeight(UITableView::automaticDimension);
    tableView->setSectionHeaderHeight(UITableView::automaticDimension);
    tableView->registerNibForHeaderFooterView(UINib::create(SettingsTableViewHeaderView::nibName), "Header");
    // The four cell identifiers have to match what rawValue gives for the option types, because
    // configureSettingsCell dequeues by that value and UIKit raises an error for an identifier
    // that is not registered.
    tableView->registerNib(UINib::create(SettingsNavigationTableViewCell::nibName), "navigation");
    tableView->registerNib(UINib::create(SettingsSmallTextTableViewCell::nibName), "smallText");
    tableView->registerNib(UINib::create(SettingsToggleTableViewCell::nibName), "toggle");
    tableView->registerNib(UINib::create(SettingsMainTableViewCell::nibName), "main");
    view()->setBackgroundColor(Palette::mistWhiteColor());
    tableView->setBackgroundColor(view()->backgroundColor());

    loadingIndicatorView = UIActivityIndicatorView::create(UIActivityIndicatorView::Style::medium);
    loadingIndicatorView->sizeToFit();
    // The indicator takes its place in the bar but stays invisible until it is started.
    loadingIndicatorView->setHidesWhenStopped(true);
    rightBarButton = UIBarButtonItem::createWithCustomView(loadingIndicatorView);
    navigationItem()->setRightBarButtonItem(rightBarButton);
}

void SettingsTableViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    styleNavigationBar(animated);
}

// Runs on each appearance because another screen may have restyled the shared bar. The navigation
// item belongs to this controller, so its part is done even without a navigation controller.
void SettingsTableViewController::styleNavigationBar(bool animated)
{
    auto navigation = navigationController();
    if (navigation) {
        auto& bar = navigation->navigationBar();
        bar->setBarStyle(UIBarStyle::defaultStyle);
        navigation->setNavigationBarHidden(false, animated);
        bar->setPrefersLargeTitles(false);
        bar->setBarTintColor(UIColor::white());
        bar->setTranslucent(false);
        // An empty image stands in for the system's shadow line; the border, if wanted, is added
        // separately below.
        bar->setShadowImage(UIImage::create());
        bar->setTintColor(UIColor::create(0, 0.478, 1, 1));
    }
    if (largeHeader) {
        navigationItem()->setTitle("");
        auto self = std::static_pointer_cast<SettingsTableViewController>(sharedController());
        // Replaces the loading indicator that viewDidLoad put in the same position.
        navigationItem()->setRightBarButtonItem(UIBarButtonItem::create(LocalizedText::support(),
            UIBarButtonItem::Style::plain, self, &SettingsTableViewController::showFeedbackModalAction));
    }
    if (navigation) {
        auto& bar = navigation->navigationBar();
        // Removing first keeps borders from piling up over repeated appearances, and clears one
        // left by another screen when this one shows none.
        removeBorderViews(*bar);
        if (showNavigationBarBorder)
            addBottomBorder(*bar, UIColor::create(0.867, 0.867, 0.867, 1), 0.5);
    }
}

void SettingsTableViewController::viewWillDisappear(bool animated)
{
    UIViewController::viewWillDisappear(animated);
    // Goes on only when the screen is being dismissed or taken off its parent. Pushing a further
    // page on top, or covering this one, leaves the bar alone.
    if (!isBeingDismissed() && !isMovingFromParent())
        return;
    auto navigation = navigationController();
    // With two controllers or fewer on the stack the bar is hidden again; with three it stays for
    // the settings pages that remain.
    if (navigation && navigation->viewControllers().size() <= 2)
        navigation->setNavigationBarHidden(true, animated);
}

// Null when there is no data or the section is out of range: with two groups, sections 0 and 1 are
// valid and 2 gives null. Callers other than configureSettingsCell test for it.
std::shared_ptr<SettingsOptionGroup> SettingsTableViewController::group(int section) const
{
    if (!data || section < 0 || section >= int(data->size()))
        return nullptr;
    return (*data)[std::size_t(section)];
}

int SettingsTableViewController::numberOfSections(UITableView&)
{
    return data ? int(data->size()) : 0;
}

int SettingsTableViewController::numberOfRowsInSection(UITableView&, int section)
{
    auto rows = group(section);
    return rows ? int(rows->options.size()) : 0;
}

std::shared_ptr<UITableViewCell> SettingsTableViewController::cellForRowAt(UITableView& table, const IndexPath& indexPath)
{
    return configureSettingsCell(table, indexPath);
}

// Expects an index path within the counts reported above, as the table supplies, and does not
// check it again.
std::shared_ptr<UITableViewCell> SettingsTableViewController::configureSettingsCell(
    UITableView& table, const IndexPath& indexPath)
{
    auto option = group(indexPath.section())->options[std::size_t(indexPath.row())];
    auto cell = table.dequeueReusableCell(rawValue(option->type), indexPath);
    if (auto navigationCell = std::dynamic_pointer_cast<SettingsNavigationTableViewCell>(cell)) {
        // Absent texts are written as empty strings, so a reused cell does not keep the words of
        // its former row.
        navigationCell->label->setText(option->label.value_or(""));
        navigationCell->otherLabel->setText(option->other.value_or(""));
    } else if (auto smallTextCell = std::dynamic_pointer_cast<SettingsSmallTextTableViewCell>(cell)) {
        // The pointer form of any_cast gives null instead of throwing when the object holds
        // something other than a string.
        if (auto* text = std::any_cast<std::string>(&option->object))
            smallTextCell->label->setText(*text);
    } else if (auto toggleCell = std::dynamic_pointer_cast<SettingsToggleTableViewCell>(cell)) {
        toggleCell->label->setText(option->label.value_or(""));
    }
    return cell;
}

// Serves headers and footers alike, from the one view registered as "Header". Null when the
// dequeued view is of another class.
std::shared_ptr<UIView> SettingsTableViewController::headerView(UITableView& table, const std::string& title)
{
    auto header = std::dynamic_pointer_cast<SettingsTableViewHeaderView>(table.dequeueReusableHeaderFooterView("Header"));
    if (!header)
        return nullptr;
    header->setTintColor(Palette::mistWhiteColor());
    header->titleLabel->setText(title);
    return header;
}

CGFloat SettingsTableViewController::heightForHeaderInSection(UITableView&, int section)
{
    auto rows = group(section);
    // Must agree with viewForHeaderInSection: a group without a label gets no view there and no
    // height here.
    return rows && rows->label ? UITableView::automaticDimension : 0;
}

std::shared_ptr<UIView> SettingsTableViewController::viewForHeaderInSection(UITableView& table, int section)
{
    auto rows = group(section);
    if (!rows || !rows->label)
        return nullptr;
    return headerView(table, *rows->label);
}

CGFloat SettingsTableViewController::heightForFooterInSection(UITableView&, int)
{
    return 10;
}

std::shared_ptr<UIView> SettingsTableViewController::viewForFooterInSection(UITableView& table, int)
{
    // An untitled header view serves as a spacer in the page's tint between groups.
    return headerView(table, "");
}

void SettingsTableViewController::didSelectRowAt(UITableView&, const IndexPath& indexPath)
{
    runSelectedOption(indexPath);
}

void SettingsTableViewController::runSelectedOption(const IndexPath& indexPath)
{
    auto rows = group(indexPath.section());
    // A row that does not exist is ignored. Beyond that only navigation rows with a callback
    // react; taps on other types do nothing here.
    if (!rows || indexPath.row() < 0 || indexPath.row() >= int(rows->options.size()))
        return;
    auto option = rows->options[std::size_t(indexPath.row())];
    if (option->type == SettingsOptionType::navigation && option->callback)
        option->callback(*this, nullptr);
}

void SettingsTableViewController::showFeedbackModalAction()
{
    showFeedbackModal();
}

void SettingsTableViewController::showFeedbackModal()
{
    auto self = std::static_pointer_cast<SettingsTableViewController>(sharedController());
    // No completion callback is given, since this screen stays open once feedback has ended.
    Kasels::showFeedbackModal(*this, self, { UIModalPresentationStyle::fullScreen, nullptr });
}

// Closes the composer alone, whatever the result; the settings page remains.
void SettingsTableViewController::mailComposeControllerDidFinish(
    Services::MFMailComposeViewController& composer, Services::MFMailComposeResult, std::optional<Foundation::Error>)
{
    composer.dismiss(true);
}

} // namespace Kasels
