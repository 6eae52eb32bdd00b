// The settings screen: the option list, its table, the bar, and what every row does.
#include "core/Controls/UINavigationBar+Border.h"
#include "core/Strings/LocalizedText.h"
#include "platform/declarative/UIHostingController.h"
#include "platform/services/SFSafariViewController.h"
#include "settings/Cells/SettingsMainTableViewCell.h"
#include "settings/Cells/SettingsNavigationTableViewCell.h"
#include "settings/Cells/SettingsTableViewHeaderView.h"
#include "settings/Rating/KSLRateAppViewController.h"
#include "tests/settings/SettingsTestSupport.h"

using namespace Kasels;
using namespace UIKit;

namespace {

using SettingsScreen = SettingsTest::SettingsScreenTest;

// An option without a label becomes "-" and is not skipped, so the list keeps one entry per option
// and shows where the gap is.
std::vector<std::string> labels(const SettingsOptionGroup& group)
{
    std::vector<std::string> texts;
    for (auto& option : group.options)
        texts.push_back(option->label.value_or("-"));
    return texts;
}

} // namespace

// Checks the list as plain data, before any table: the labels and their order, then which optional
// fields each row fills.
TEST(SettingsOptions, FourSectionsInTheOrderOfTheList)
{
    auto groups = makeSettingsOptions();
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0]->label, std::nullopt);
    EXPECT_EQ(groups[1]->label, "Settings");
    EXPECT_EQ(groups[2]->label, "About Kasels");
    EXPECT_EQ(groups[3]->label, "Feedback");
    EXPECT_EQ(labels(*groups[0]), std::vector<std::string> { "-" });
    EXPECT_EQ(labels(*groups[1]), std::vector<std::string> { "Export Options" });
    EXPECT_EQ(labels(*groups[2]),
        (std::vector<std::string> { "About", "How-To Tutorials", "Version History", "Privacy Policy", "Terms of Use" }));
    EXPECT_EQ(labels(*groups[3]),
        (std::vector<std::string> { "Rate the App", "Follow on Instagram", "Follow on Twitter", "Like on Facebook" }));

    // The version row is the one row without a callback, which is why selecting it does nothing.
    auto& version = groups[0]->options[0];
    EXPECT_EQ(version->type, SettingsOptionType::main);
    EXPECT_FALSE(version->callback);
    // Starts at section 1, as section 0 holds only the version row checked above.
    for (std::size_t section = 1; section < groups.size(); ++section)
        for (auto& option : groups[section]->options) {
            EXPECT_EQ(option->type, SettingsOptionType::navigation);
            EXPECT_TRUE(option->callback);
            EXPECT_FALSE(option->buttonText);
            EXPECT_FALSE(option->object.has_value());
            // Compares two truth values, so it fails both when Export Options lacks the extra text
            // and when some other row has it.
            EXPECT_EQ(option->other.has_value(), option->label == "Export Options");
        }
    EXPECT_EQ(groups[1]->options[0]->other, "Original");

    // Each call must build new groups with equal contents. Another test replaces a row's callback,
    // and with shared groups that change would reach every other list.
    auto again = makeSettingsOptions();
    EXPECT_NE(again[2], groups[2]);
    EXPECT_EQ(labels(*again[2]), labels(*groups[2]));
}

// The match is exact, so a different capital or an empty string gives no kind.
TEST(SettingsOptions, KindsAreBuiltOnlyFromTheirExactRawValues)
{
    EXPECT_EQ(settingsOptionType("smallLabel"), SettingsOptionType::smallLabel);
    EXPECT_EQ(settingsOptionType("centerButtonRow"), SettingsOptionType::centerButtonRow);
    EXPECT_EQ(settingsOptionType("SmallLabel"), std::nullopt);
    EXPECT_EQ(settingsOptionType(""), std::nullopt);
    // Turns each kind into its raw value and back. The loop takes smallLabel as the last kind, so
    // a kind declared after it needs a new upper bound here.
    for (int kind = 0; kind <= int(SettingsOptionType::smallLabel); ++kind)
        EXPECT_EQ(settingsOptionType(rawValue(SettingsOptionType(kind))), SettingsOptionType(kind));
}

// Asks both the table and the controller: the counts come from the table, while the headers and
// footers are fetched from the controller's own methods.
TEST_F(SettingsScreen, ShowsTheListInAGroupedTableWithTitledSectionsAndFooters)
{
    openSettings();
    auto& table = *settings->tableView;
    EXPECT_EQ(table.style(), UITableView::Style::grouped);
    ASSERT_EQ(table.numberOfSections(), 4);
    EXPECT_EQ(table.numberOfRows(0), 1);
    EXPECT_EQ(table.numberOfRows(1), 1);
    EXPECT_EQ(table.numberOfRows(2), 5);
    EXPECT_EQ(table.numberOfRows(3), 4);
    // The first group has no label, so it gets neither a header view nor any height for one.
    EXPECT_EQ(settings->heightForHeaderInSection(table, 0), 0);
    EXPECT_EQ(settings->viewForHeaderInSection(table, 0), nullptr);
    for (int section = 1; section < 4; ++section) {
        EXPECT_EQ(settings->heightForHeaderInSection(table, section), UITableView::automaticDimension);
        // Headers and footers are views of one class, so the cast alone does not tell them apart;
        // the title does.
        auto header = std::dynamic_pointer_cast<SettingsTableViewHeaderView>(settings->viewForHeaderInSection(table, section));
        ASSERT_TRUE(header);
        // The data is held by pointer, hence the double dereference. Reading the label this way
        // needs it to be set, which holds from section 1 on.
        EXPECT_EQ(header->titleLabel->text(), *(*settings->data)[std::size_t(section)]->label);
    }
    for (int section = 0; section < 4; ++section) {
        EXPECT_EQ(settings->heightForFooterInSection(table, section), 10);
        auto footer = std::dynamic_pointer_cast<SettingsTableViewHeaderView>(settings->viewForFooterInSection(table, section));
        ASSERT_TRUE(footer);
        EXPECT_EQ(footer->titleLabel->text(), "");
    }
    auto version = std::dynamic_pointer_cast<SettingsMainTableViewCell>(table.cellForRow({ 0, 0 }));
    ASSERT_TRUE(version);
    EXPECT_EQ(version->buildVersionLabel->text(), "Version 2.0");
    // Row 0 of section 1, as the row comes first in an index path.
    auto exportRow = std::dynamic_pointer_cast<SettingsNavigationTableViewCell>(table.cellForRow({ 0, 1 }));
    ASSERT_TRUE(exportRow);
    EXPECT_EQ(exportRow->label->text(), "Export Options");
    EXPECT_EQ(exportRow->otherLabel->text(), "Original");
    EXPECT_TRUE(driver->findView("Privacy Policy"));
    writePNG("settings");
}

// The large form leaves its title to the table's header area, so the bar carries only the Support
// button and no border.
TEST_F(SettingsScreen, TheLargeHeaderFormShowsTheSupportButtonAndNoTitle)
{
    openSettings();
    auto bar = delegate->navigation->navigationBar();
    EXPECT_FALSE(delegate->navigation->isNavigationBarHidden());
    EXPECT_EQ(settings->navigationItem()->title(), "");
    EXPECT_EQ(settings->navigationItem()->rightBarButtonItem()->title(), "Support");
    EXPECT_FALSE(bar->isTranslucent());
    EXPECT_EQ(bar->viewWithTag(navigationBarBorderTag), nullptr);
    // The inset of -50 and the table header's height of 50 cancel out, so the two must change
    // together or the content shifts.
    EXPECT_EQ(settings->tableView->contentInset().top, -50);
    EXPECT_EQ(settings->tableView->tableHeaderView()->frame().height(), 50);
}

// The small form is built without the helper, as openSettings() shows the large one.
TEST_F(SettingsScreen, TheSmallFormKeepsItsTitleAndSpinnerAndDrawsTheBorderOnce)
{
    auto screen = makeSettingsTableViewController("Settings", makeSettingsOptions());
    // The bar already has a border when the screen arrives, so a screen that simply added its own
    // would leave two.
    addBottomBorder(*delegate->navigation->navigationBar(), UIColor::red(), 2);
    delegate->navigation->pushViewController(screen, false);
    driver->advance(1);
    EXPECT_EQ(screen->navigationItem()->title(), "Settings");
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), screen->rightBarButton);
    // The spinner sits in the bar as the button's custom view, and it starts hidden.
    EXPECT_EQ(screen->rightBarButton->customView(), screen->loadingIndicatorView);
    EXPECT_TRUE(screen->loadingIndicatorView->isHidden());
    int borders = 0;
    for (auto& view : delegate->navigation->navigationBar()->subviews())
        borders += view->tag == navigationBarBorderTag;
    EXPECT_EQ(borders, 1);
}

// The bar must stay when a page is pushed and when it is popped back to the settings, and go only
// when the settings themselves are popped.
TEST_F(SettingsScreen, PoppingToTheHomeScreenHidesTheBarButPushingAPageDoesNot)
{
    openSettings();
    ASSERT_TRUE(tapRow("About"));
    driver->advance(1);
    EXPECT_FALSE(delegate->navigation->isNavigationBarHidden());
    EXPECT_TRUE(std::dynamic_pointer_cast<Declarative::UIHostingController>(delegate->navigation->topViewController()));
    delegate->navigation->popViewController(false);
    driver->advance(1);
    EXPECT_FALSE(delegate->navigation->isNavigationBarHidden());
    delegate->navigation->popViewController(false);
    driver->advance(1);
    EXPECT_TRUE(delegate->navigation->isNavigationBarHidden());
}

// Each turn opens a row, checks the browser and closes it again, since the next tapRow needs the
// list uncovered.
TEST_F(SettingsScreen, WebRowsOpenOneFullScreenBrowserEach)
{
    openSettings();
    struct Case {
        const char* row;
        const char* path;
    };
    const Case cases[] = { { "How-To Tutorials", "/features?platform=ios" }, { "Version History", "/updates?platform=ios" },
        { "Privacy Policy", "/privacy?platform=ios" }, { "Terms of Use", "/terms?platform=ios" } };
    for (auto& check : cases) {
        ASSERT_TRUE(tapRow(check.row)) << check.row;
        driver->advance(1);
        auto browser = std::dynamic_pointer_cast<Services::SFSafariViewController>(presented());
        ASSERT_TRUE(browser) << check.row;
        EXPECT_EQ(browser->modalPresentationStyle, UIModalPresentationStyle::fullScreen);
        EXPECT_EQ(browser->dismissButtonStyle, Services::SFSafariViewController::DismissButtonStyle::close);
        EXPECT_EQ(browser->url().absoluteString(), std::string("https://kasels.example.com") + check.path);
        // back() is the latest address, so each row is matched with its own page and not with an
        // earlier one.
        EXPECT_EQ(policy->openedURLs().back(), browser->url().absoluteString()) << "the desktop browser has the page";
        if (std::string(check.row) == "Privacy Policy")
            writePNG("in-app-browser");
        ASSERT_TRUE(driver->tap("Close"));
        driver->advance(1);
        EXPECT_FALSE(presented());
        EXPECT_EQ(delegate->navigation->topViewController(), settings);
    }
    // Four rows and four addresses in all, so no row opened its page twice.
    EXPECT_EQ(policy->openedURLs().size(), 4u);
    EXPECT_EQ(SettingsTest::events("settings_howto").size(), 1u) << "only the tutorials row logs";
}

TEST_F(SettingsScreen, SocialRowsGoToTheSystemAndShowNoBrowser)
{
    openSettings();
    // Brings the last row of the last section into view first, so that the rows can be tapped.
    settings->tableView->scrollToRow({ 3, 3 }, UITableView::ScrollPosition::bottom, false);
    driver->advance(0.5);
    for (auto* row : { "Follow on Instagram", "Follow on Twitter", "Like on Facebook" }) {
        ASSERT_TRUE(tapRow(row)) << row;
        driver->advance(1);
        EXPECT_FALSE(presented());
    }
    // The addresses are compared in the order of the taps, and the whole list must match, so an
    // extra opening would fail too.
    EXPECT_EQ(policy->openedURLs(),
        (std::vector<std::string> { "https://www.instagram.com/kasels.example", "https://twitter.com/kasels_example",
            "https://www.facebook.com/kasels.example" }));
    EXPECT_EQ(delegate->navigation->topViewController(), settings);
}

// Calls the selection method directly, so the result does not depend on where the rows are on
// screen.
TEST_F(SettingsScreen, TheVersionRowDoesNothingAndTheOtherRowsActOnce)
{
    openSettings();
    // The Export Options callback is swapped for a counter, so its selection pushes no page. That
    // is why the stack below still holds two controllers, home and settings.
    int runs = 0;
    (*settings->data)[1]->options[0]->callback = [&](UIViewController&, std::function<void()>) { ++runs; };
    settings->didSelectRowAt(*settings->tableView, { 0, 0 });
    settings->didSelectRowAt(*settings->tableView, { 0, 1 });
    driver->advance(1);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(presented());
    EXPECT_EQ(delegate->navigation->viewControllers().size(), 2u);
}

// Covers both kinds of action: a page pushed onto the stack, which makes three controllers, and a
// modal presented over it.
TEST_F(SettingsScreen, RowsPushTheirPagesAndPresentTheRatingWithoutAnimation)
{
    openSettings();
    ASSERT_TRUE(tapRow("Export Options"));
    driver->advance(1);
    EXPECT_EQ(delegate->navigation->viewControllers().size(), 3u);
    EXPECT_TRUE(std::dynamic_pointer_cast<Declarative::UIHostingController>(delegate->navigation->topViewController()));
    delegate->navigation->popViewController(false);
    driver->advance(1);
    ASSERT_TRUE(tapRow("Rate the App"));
    // Read straight after the tap, with no time advanced, so an action that waited for an
    // animation or a later turn of the loop would fail here.
    auto modal = std::dynamic_pointer_cast<KSLRateAppViewController>(presented());
    ASSERT_TRUE(modal);
    EXPECT_EQ(modal->deeplinkToAppStoreForReview, true);
    EXPECT_EQ(modal->inSettings, true);
}

// The controller stands alone, with no navigation controller around it, and rows that push or
// present must then do nothing. The three social rows are left out because they open their address
// in the system and need no controller.
TEST_F(SettingsScreen, RowActionsOutsideANavigationControllerDoNothing)
{
    auto loose = UIViewController::create();
    for (auto& group : makeSettingsOptions())
        for (auto& option : group->options)
            if (option->callback && option->label != "Follow on Instagram" && option->label != "Follow on Twitter"
                && option->label != "Like on Facebook")
                option->callback(*loose, nullptr);
    // Gives delayed work time to run, so a late presentation or opening would still be caught.
    driver->advance(1);
    EXPECT_FALSE(loose->presentedViewController());
    EXPECT_TRUE(policy->openedURLs().empty());
}
