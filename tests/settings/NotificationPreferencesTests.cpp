// The notification preferences: switch rows show the three stored flags; only the reset writes them.
#include "core/Strings/LocalizedText.h"
#include "platform/foundation/UserDefaults.h"
#include "settings/Cells/KSLCenterButtonTableViewCell.h"
#include "settings/Cells/KSLLabelSwitchCell.h"
#include "settings/Cells/KSLSmallTextLabelCell.h"
#include "settings/KSLAppNotificationsViewController.h"
#include "tests/settings/SettingsTestSupport.h"

using namespace Kasels;
using namespace UIKit;

namespace {

// Each test stores its flags, opens the controller on a hand-made list, then reads the cells back
// by row number. Row 0 is the text, rows 1 to 4 are switches and row 5 is the reset, so a change
// to the order in open() shifts the numbers in the tests.
class NotificationPreferencesTest : public SettingsTest::SettingsScreenTest {
protected:
    // Every call builds a new controller and replaces the one in screen, so a second call shows
    // what a fresh visit would show.
    std::shared_ptr<KSLAppNotificationsViewController> open()
    {
        using LocalizedText::app_promotions;
        using LocalizedText::general;
        using LocalizedText::news_and_updates;
        auto row = [](SettingsOptionType type, std::string label) {
            return SettingsOption::create(std::move(label), std::nullopt, std::nullopt, type);
        };
        // The first three switch labels come from the same LocalizedText functions the app uses;
        // the fourth is made up, to cover a switch that belongs to no flag.
        SettingsOptionGroups groups {
            SettingsOptionGroup::create("Notifications",
                {
                    row(SettingsOptionType::smallLabel, "Choose what Kasels may tell you about."),
                    row(SettingsOptionType::switchLabel, general()),
                    row(SettingsOptionType::switchLabel, app_promotions()),
                    row(SettingsOptionType::switchLabel, news_and_updates()),
                    row(SettingsOptionType::switchLabel, "Something else"),
                    row(SettingsOptionType::centerButtonRow, "Turn All Off"),
                }),
        };
        screen = KSLAppNotificationsViewController::create(std::move(groups));
        delegate->navigation->setNavigationBarHidden(false, false);
        delegate->navigation->pushViewController(screen, false);
        driver->advance(1);
        return screen;
    }

    // Index paths here are { row, section }. The result is null when the row has no cell or its
    // cell is of another kind, as with row 0.
    std::shared_ptr<KSLLabelSwitchCell> switchRow(int row)
    {
        return std::dynamic_pointer_cast<KSLLabelSwitchCell>(screen->notificationsTableView->cellForRow({ row, 0 }));
    }

    // Null until open() has run; switchRow() reads through it without a check.
    std::shared_ptr<KSLAppNotificationsViewController> screen;
};

} // namespace

// Only the middle flag is on, so the expected rows read off, on, off, and a switch wired to its
// neighbour's flag would fail.
TEST_F(NotificationPreferencesTest, SwitchesShowTheStoredFlags)
{
    // Must come before open(), since the test looks at the switches as they first appear.
    Foundation::UserDefaults::standard().setBool("promotionsNotificationFlag", true);
    open();
    ASSERT_TRUE(switchRow(1));
    EXPECT_FALSE(switchRow(1)->notificationSwitch()->isOn) << "an unset flag reads off";
    EXPECT_TRUE(switchRow(2)->notificationSwitch()->isOn);
    EXPECT_FALSE(switchRow(3)->notificationSwitch()->isOn);
    EXPECT_FALSE(switchRow(4)->notificationSwitch()->isOn) << "a label of no flag leaves the new switch off";
    EXPECT_EQ(switchRow(2)->leftTitleLabel()->text(), "App Promotions");
    EXPECT_TRUE(std::dynamic_pointer_cast<KSLSmallTextLabelCell>(screen->notificationsTableView->cellForRow({ 0, 0 })));
    EXPECT_TRUE(driver->findView("Turn All Off"));
    writePNG("notification-preferences");
}

// The switch moves on screen while the stored flag stays off, and a second visit shows the stored
// value again.
TEST_F(NotificationPreferencesTest, TogglingStoresNothing)
{
    open();
    ASSERT_TRUE(driver->tap(switchRow(1)->notificationSwitch()));
    driver->advance(0.5);
    EXPECT_TRUE(switchRow(1)->notificationSwitch()->isOn);
    EXPECT_FALSE(Foundation::UserDefaults::standard().boolForKey("generalNotificationFlag"));
    delegate->navigation->popViewController(false);
    driver->advance(1);
    open();
    EXPECT_FALSE(switchRow(1)->notificationSwitch()->isOn);
}

// Two flags start on and the promotions flag is left unset, which covers both overwriting a value
// and writing a missing one.
TEST_F(NotificationPreferencesTest, TheResetTurnsEveryFlagOff)
{
    auto& defaults = Foundation::UserDefaults::standard();
    defaults.setBool("generalNotificationFlag", true);
    defaults.setBool("newAndUpdatesNotificationFlag", true);
    open();
    EXPECT_TRUE(switchRow(1)->notificationSwitch()->isOn);
    ASSERT_TRUE(driver->tap("Turn All Off"));
    driver->advance(0.5);
    // boolForKey reads false for a missing key as well, so hasValueForKey is what proves that the
    // reset wrote something.
    for (auto* key : { "generalNotificationFlag", "promotionsNotificationFlag", "newAndUpdatesNotificationFlag" }) {
        EXPECT_TRUE(defaults.hasValueForKey(key)) << key << " is written, even when it was unset";
        EXPECT_FALSE(defaults.boolForKey(key)) << key;
    }
    // The same screen is still open, so this also proves that the visible switches follow the
    // reset.
    for (int row : { 1, 2, 3 })
        EXPECT_FALSE(switchRow(row)->notificationSwitch()->isOn) << row;
}

TEST_F(NotificationPreferencesTest, RowHeightsHeadersAndFooters)
{
    open();
    auto& table = *screen->notificationsTableView;
    EXPECT_EQ(screen->heightForRowAt(table, { 3, 0 }), 70);
    // The table has no section 4; the height of 70 comes back all the same, as the row number
    // decides it here.
    EXPECT_EQ(screen->heightForRowAt(table, { 3, 4 }), 70);
    EXPECT_EQ(screen->heightForRowAt(table, { 2, 0 }), UITableView::automaticDimension);
    EXPECT_EQ(screen->heightForFooterInSection(table, 0), 10);
    EXPECT_EQ(table.rectForRow({ 3, 0 }).height(), 70);
    EXPECT_EQ(table.rectForRow({ 5, 0 }).height(), 70) << "the reset row sizes itself to its button";
    // The table is not reloaded after this, so the header and footer of section 1 are asked of the
    // controller directly. A group without a label gets no header but still gets a footer.
    screen->data.push_back(SettingsOptionGroup::create(std::nullopt, {}));
    EXPECT_EQ(screen->viewForHeaderInSection(table, 1), nullptr);
    EXPECT_TRUE(screen->viewForFooterInSection(table, 1));
}
