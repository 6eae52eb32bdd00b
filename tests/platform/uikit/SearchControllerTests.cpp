// The search controller in a navigation item: its bar sits under the navigation bar's title and
// grows the bar, typing tells the results updater, and deactivating ends the editing.
#include "ControllersTestSupport.h"

#include "platform/uikit/Controllers/UINavigationController.h"
#include "platform/uikit/Controllers/UISearchController.h"

#include <gtest/gtest.h>

using namespace ControllersTestSupport;
using namespace UIKit;

namespace {

// Records activity and text together in one string per call, so a single comparison checks the
// number, order and content of the updates.
struct RecordingUpdater : UISearchResultsUpdating {
    std::vector<std::string> seen;
    void updateSearchResultsForSearchController(UISearchController& controller) override
    {
        seen.push_back((controller.isActive() ? "active " : "inactive ") + controller.searchBar()->text());
    }
};

TEST(SearchController, BarInTheNavigationItemDrivesTheUpdater)
{
    auto screen = UIViewController::create();
    auto navigation = UINavigationController::create(screen);
    auto search = UISearchController::create();
    auto updater = std::make_shared<RecordingUpdater>();
    search->searchResultsUpdater = updater;
    search->searchBar()->setPlaceholder("Search");
    screen->navigationItem()->setSearchController(search);
    auto window = showWindow(navigation);
    // Lays the bar out before its frames are read.
    window->layoutIfNeeded();

    auto bar = navigation->navigationBar();
    EXPECT_EQ(bar->barHeight(), UINavigationBar::height + UISearchBar::barHeight);
    EXPECT_EQ(bar->frame().size.height, bar->barHeight());
    // The bar is hosted by the navigation bar itself, directly below the title area.
    EXPECT_EQ(search->searchBar()->superview().get(), bar.get());
    EXPECT_EQ(search->searchBar()->frame().origin.y, UINavigationBar::height);

    auto field = search->searchBar()->searchTextField();
    ASSERT_TRUE(field->becomeFirstResponder());
    field->insertText("Pa");
    search->setActive(false);
    EXPECT_FALSE(field->isFirstResponder());
    // Focusing the field activates the search with no text yet, typing reports "Pa", and
    // deactivating reports once more with the text still in place.
    EXPECT_EQ(updater->seen, (std::vector<std::string> { "active ", "active Pa", "inactive Pa" }));

    // Taking the controller away must undo both effects: the extra height and the search bar's
    // place in the view tree.
    screen->navigationItem()->setSearchController(nullptr);
    EXPECT_EQ(bar->barHeight(), UINavigationBar::height);
    EXPECT_EQ(search->searchBar()->superview(), nullptr);
}

} // namespace
