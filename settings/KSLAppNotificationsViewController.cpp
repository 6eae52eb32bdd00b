/*
 * Turns the option groups handed over at creation into table sections and rows, where the raw
 * value of an option's type is the reuse identifier of its cell. viewDidLoad registers those
 * identifiers and makes this screen the table's delegate and data source; the table then asks back
 * for counts, cells, headers and heights. Switch rows read the user defaults whenever they are
 * configured, so the reset writes the defaults first and then reloads the table to show them.
 */
#include "settings/KSLAppNotificationsViewController.h"

#include "core/Strings/LocalizedText.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "settings/Cells/KSLCenterButtonTableViewCell.h"
#include "settings/Cells/KSLLabelSwitchCell.h"
#include "settings/Cells/KSLSmallTextLabelCell.h"
#include "settings/Cells/SettingsTableViewHeaderView.h"

namespace Kasels {

using namespace UIKit;

namespace {

// Paired by position with the labels in flagFor, so both lists must keep the same order: index 1
// joins "promotionsNotificationFlag" to the app_promotions() label.
constexpr const char* flagKeys[] = { "generalNotificationFlag", "promotionsNotificationFlag",
    "newAndUpdatesNotificationFlag" };

// The flag a switch row shows: the first of the three localized labels that equals the row's label.
const char* flagFor(const std::string& label)
{
    // The match is on the displayed text, so a row finds its flag only if its label was taken from
    // these same localized strings.
    const std::string* labels[] = { &LocalizedText::general(), &LocalizedText::app_promotions(),
        &LocalizedText::news_and_updates() };
    for (std::size_t index = 0; index < 3; ++index) {
        if (*labels[index] == label)
            return flagKeys[index];
    }
    // Null tells the caller that the label has no flag, and the switch is then left as it is.
    return nullptr;
}

} // namespace

std::shared_ptr<KSLAppNotificationsViewController> KSLAppNotificationsViewController::create(SettingsOptionGroups data)
{
    return std::shared_ptr<KSLAppNotificationsViewController>(new KSLAppNotificationsViewController(std::move(data)));
}

void KSLAppNotificationsViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    notificationsTableView = UITableView::create(CGRect {}, UITableView::Style::grouped);
    auto& table = notificationsTableView;
    table->setSeparatorStyle(UITableView::SeparatorStyle::none);
    table->setEstimatedRowHeight(UITableView::automaticDimension);
    table->setRowHeight(UITableView::automaticDimension);
    // The table takes this object through its delegate and data source interfaces, which the base
    // controller type does not offer, hence the cast back to this class.
    auto self = std::static_pointer_cast<KSLAppNotificationsViewController>(sharedController());
    table->setDelegate(self);
    table->setDataSource(self);
    // The nib is registered before it is asked for by name on the next line. "Header" must stay
    // equal to the identifier that headerView dequeues.
    SettingsTableViewHeaderView::registerNib();
    table->registerNibForHeaderFooterView(UINib::create(SettingsTableViewHeaderView::nibName), "Header");
    // Only these three kinds of option have a cell on this screen; a group passed to create with
    // another kind needs its own registration here.
    table->registerClass<KSLLabelSwitchCell>(rawValue(SettingsOptionType::switchLabel));
    table->registerClass<KSLSmallTextLabelCell>(rawValue(SettingsOptionType::smallLabel));
    table->registerClass<KSLCenterButtonTableViewCell>(rawValue(SettingsOptionType::centerButtonRow));
    view()->addSubview(table);
    // The edges refer to the superview, so the table must already have been added to the view.
    table->layoutRules().make([&](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
}

int KSLAppNotificationsViewController::numberOfSections(UITableView&)
{
    return int(data.size());
}

int KSLAppNotificationsViewController::numberOfRowsInSection(UITableView&, int section)
{
    // The index is not checked: it relies on the table asking only for sections below
    // numberOfSections.
    return int(data[std::size_t(section)]->options.size());
}

std::shared_ptr<UITableViewCell> KSLAppNotificationsViewController::cellForRowAt(
    UITableView& table, const IndexPath& indexPath)
{
    return configureNotificationCell(table, indexPath);
}

std::shared_ptr<UITableViewCell> KSLAppNotificationsViewController::configureNotificationCell(
    UITableView& table, const IndexPath& indexPath)
{
    auto option = data[std::size_t(indexPath.section())]->options[std::size_t(indexPath.row())];
    // The type picks the cell here, and from then on the class of the returned cell decides how it
    // is filled.
    auto cell = table.dequeueReusableCell(rawValue(option->type), indexPath);
    if (auto textCell = std::dynamic_pointer_cast<KSLSmallTextLabelCell>(cell)) {
        if (option->label)
            textCell->smallTextLabel()->setText(*option->label);
    } else if (auto switchCell = std::dynamic_pointer_cast<KSLLabelSwitchCell>(cell)) {
        if (option->label) {
            switchCell->optionLabel = option->label;
            switchCell->leftTitleLabel()->setText(*option->label);
            if (auto key = flagFor(*option->label)) {
                // A flag that was never stored reads as false, so its switch shows off.
                switchCell->notificationSwitch()->isOn = Foundation::UserDefaults::standard().boolForKey(key);
                // The state is assigned directly, so the switch is told afterwards to redraw
                // itself to match.
                switchCell->notificationSwitch()->updateAppearance();
            }
        }
        // The screen owns the table and, through it, the cells; a strong pointer inside the cell's
        // callback would close a cycle and keep the screen alive.
        std::weak_ptr<KSLAppNotificationsViewController> weak
            = std::static_pointer_cast<KSLAppNotificationsViewController>(sharedController());
        switchCell->switchValueChangedCallback = [weak](KSLSwitch& sender, const std::string& label) {
            if (auto screen = weak.lock())
                screen->switchValueChanged(sender, label);
        };
    } else if (auto buttonCell = std::dynamic_pointer_cast<KSLCenterButtonTableViewCell>(cell)) {
        if (option->label) {
            buttonCell->centerButton()->setTitle(*option->label, UIControl::State::normal);
            std::weak_ptr<KSLAppNotificationsViewController> weak
                = std::static_pointer_cast<KSLAppNotificationsViewController>(sharedController());
            // Assigning replaces the callback of an earlier use, so a reused cell still runs one
            // reset per tap. A button row without a label gets neither title nor action here.
            buttonCell->tapCallback = [weak](UIButton&) {
                if (auto screen = weak.lock())
                    screen->resetNotificationFlags();
            };
        }
    }
    return cell;
}

// A switch stores nothing: the flags change only through the reset.
void KSLAppNotificationsViewController::switchValueChanged(KSLSwitch&, const std::string&) { }

// Stores an explicit false for each flag instead of removing the key. The table must exist, so
// this may run only after viewDidLoad.
void KSLAppNotificationsViewController::resetNotificationFlags()
{
    auto& defaults = Foundation::UserDefaults::standard();
    for (auto* key : flagKeys)
        defaults.setBool(key, false);
    // Configures the rows again, which is how the switches pick up the new values.
    notificationsTableView->reloadData();
}

std::shared_ptr<UIView> KSLAppNotificationsViewController::headerView(UITableView& table, const std::string& title)
{
    // The cast yields null when no view of this class comes back, and the caller then receives
    // null.
    auto header = std::dynamic_pointer_cast<SettingsTableViewHeaderView>(table.dequeueReusableHeaderFooterView("Header"));
    if (header)
        header->titleLabel->setText(title);
    return header;
}

CGFloat KSLAppNotificationsViewController::heightForHeaderInSection(UITableView&, int)
{
    return UITableView::automaticDimension;
}

CGFloat KSLAppNotificationsViewController::heightForFooterInSection(UITableView&, int)
{
    return 10;
}

CGFloat KSLAppNotificationsViewController::heightForRowAt(UITableView&, const IndexPath& indexPath)
{
    // The fourth row of every section, index 3, is fixed at 70 points whatever its kind; the
    // others take their height from their content. Inserting a row above it moves the fixed height
    // to a different option.
    return indexPath.row() == 3 ? 70 : UITableView::automaticDimension;
}

std::shared_ptr<UIView> KSLAppNotificationsViewController::viewForHeaderInSection(UITableView& table, int section)
{
    auto& label = data[std::size_t(section)]->label;
    // A group without a title gets no header view.
    return label ? headerView(table, *label) : nullptr;
}

std::shared_ptr<UIView> KSLAppNotificationsViewController::viewForFooterInSection(UITableView& table, int)
{
    // The footer is the header view with an empty title, used as a gap of the 10 points given by
    // heightForFooterInSection.
    return headerView(table, "");
}

} // namespace Kasels
