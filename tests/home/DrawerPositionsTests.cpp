// The drawer's positions as its host places them, the snapping table, real drags through the test
// driver, the header's two actions and the one-shot launch flags.
#include "tests/home/DrawerFixture.h"

#include "platform/foundation/UserDefaults.h"

#include <algorithm>

using namespace Kasels;
using namespace UIKit;

namespace {

// Every test here starts with access granted and nine albums of one photo each, dated 1 to 9 May,
// but with the drawer not yet shown, so a test can still set launch flags first.
class DrawerPositionsTest : public DrawerFixture {
protected:
    void SetUp() override
    {
        DrawerFixture::SetUp();
        launch();
        // Enough albums that the albums list scrolls.
        for (int album = 0; album < 9; ++album)
            addPhotoFile("Album " + std::to_string(album) + "/IMG_" + std::to_string(album) + ".jpg", 64, 48,
                "2024:05:0" + std::to_string(album + 1) + " 10:00:00");
        rescan();
    }

    // Worked out afresh on each call, because the title label moves with the drawer and an earlier
    // point would miss it.
    UIKit::CGPoint headerPoint() { return driver->centerOf(*drawer->titleLabel); }
};

TEST_F(DrawerPositionsTest, OpensMoreRevealedAtLaunchWithTopsFromItsHeight)
{
    showDrawer();
    // The headless screen is 844 points high.
    EXPECT_EQ(drawer->collapsedPosition, 776);
    // The drawer's own tops have to match those topOf gives the host: 844 - 346 = 498 here and 844
    // - 564 = 280 below. If they differed, the drawer would snap by one set of tops and be placed
    // by another.
    EXPECT_EQ(drawer->partialRevealPosition, 498);
    EXPECT_EQ(drawer->moreRevealPosition, 280);
    EXPECT_EQ(drawer->openRevealPosition, 115);
    EXPECT_EQ(drawer->currentDrawerPosition, KSLDrawerPosition::moreRevealed);
    EXPECT_EQ(drawerTop(), 280);
    // Checks that the flag is gone, not merely false, as it serves for a single appearance.
    EXPECT_FALSE(Foundation::UserDefaults::standard().hasValueForKey("LAUNCH"));
    EXPECT_EQ(drawer->subtitleLabel->text(), "Select a photo to create a split");
    EXPECT_EQ(drawer->closeDrawerButton->alpha(), 1);
    // Header 80, photos 182, albums the rest less 184.
    EXPECT_EQ(drawer->albumsContainerView->frame().height(), 844 - 80 - 182 - 184);
}

TEST_F(DrawerPositionsTest, SnapsByDirectionAndTop)
{
    showDrawer();
    struct Case {
        bool movingUp;
        CGFloat top;
        std::optional<KSLDrawerPosition> expected;
    };
    // Going up, a lift must exceed 10 points to leave the collapsed or partial top: 772 is 4 above
    // 776 and falls back, 765.5 is 10.5 above and moves on; 488 is exactly 10 above 498 and stays,
    // 487.5 moves on. Past 280 there is no such margin, so 279 opens. Going down there is none
    // either: 498 still counts as partial and 499 collapses. No value means the host is not asked
    // to move.
    const Case cases[] = {
        { true, 780, std::nullopt },
        { true, 772, KSLDrawerPosition::collapsed },
        { true, 765.5, KSLDrawerPosition::partiallyRevealed },
        { true, 488, KSLDrawerPosition::partiallyRevealed },
        { true, 487.5, KSLDrawerPosition::moreRevealed },
        { true, 280, KSLDrawerPosition::moreRevealed },
        { true, 279, KSLDrawerPosition::open },
        { false, 499, KSLDrawerPosition::collapsed },
        { false, 498, KSLDrawerPosition::partiallyRevealed },
        { false, 300, KSLDrawerPosition::partiallyRevealed },
        { false, 200, KSLDrawerPosition::moreRevealed },
        { false, 115, std::nullopt },
    };
    for (auto& check : cases) {
        SCOPED_TRACE(testing::Message() << (check.movingUp ? "up from " : "down from ") << check.top);
        // All cases share one drawer, and a snap moves it through the host's callback, so the
        // record is cleared and the top placed anew each time.
        host->positions.clear();
        host->placeDrawerTop(check.top);
        drawer->snapDrawer(check.movingUp);
        if (check.expected)
            EXPECT_EQ(host->positions, std::vector<KSLDrawerPosition> { *check.expected });
        else
            EXPECT_TRUE(host->positions.empty());
    }
}

TEST_F(DrawerPositionsTest, FollowsADragAndNeverGoesBelowItsCollapsedTop)
{
    showDrawer();
    // From 280, a drag of 250 points would reach 30, above the open top, yet the drawer must come
    // to rest at 115.
    driver->pan(headerPoint(), { headerPoint().x, headerPoint().y - 250 }, 800);
    driver->runUntilIdle();
    EXPECT_EQ(drawer->currentDrawerPosition, KSLDrawerPosition::open);
    EXPECT_EQ(drawerTop(), 115);
    EXPECT_FALSE(host->draggedTops.empty());

    // Cleared so that the maximum below covers the downward drag alone.
    host->draggedTops.clear();
    driver->pan(headerPoint(), { headerPoint().x, headerPoint().y + 800 }, 1500);
    driver->runUntilIdle();
    // Has to be fatal, because the maximum of an empty list can't be dereferenced.
    ASSERT_FALSE(host->draggedTops.empty());
    // Dragging 800 points down from 115 would give 915; the tops reported to the host have to stop
    // at 776.
    EXPECT_LE(*std::max_element(host->draggedTops.begin(), host->draggedTops.end()), 776);
    EXPECT_TRUE(console->contains("dont let user drag down"));
    EXPECT_EQ(drawer->currentDrawerPosition, KSLDrawerPosition::collapsed);
    EXPECT_EQ(drawerTop(), 776);

    // A small lift from the collapsed top: more than 10 points reveals the photos.
    driver->pan(headerPoint(), { headerPoint().x, headerPoint().y - 30 }, 200);
    driver->runUntilIdle();
    EXPECT_EQ(drawer->currentDrawerPosition, KSLDrawerPosition::partiallyRevealed);
    EXPECT_EQ(drawerTop(), 498);
}

TEST_F(DrawerPositionsTest, HeaderRevealsAndCloseButtonCollapsesUnlessASplitIsBeingFetched)
{
    showDrawer();
    // Placing the view doesn't change the drawer's current position; the upward snap from 115,
    // which is above 280, is what makes it open.
    host->placeDrawerTop(115);
    drawer->snapDrawer(true);
    ASSERT_EQ(drawer->currentDrawerPosition, KSLDrawerPosition::open);
    // Counted after the snap, so the slice compared below holds just the events of the header tap.
    auto before = eventNamesSinceShown().size();
    driver->tap(driver->centerOf(*drawer->subtitleLabel));
    EXPECT_EQ(drawer->currentDrawerPosition, KSLDrawerPosition::moreRevealed);
    EXPECT_EQ(drawerTop(), 280);
    auto events = eventNamesSinceShown();
    EXPECT_EQ(std::vector<std::string>(events.begin() + long(before), events.end()),
        (std::vector<std::string> { "photo_drawer_opened", "photo_drawer_reveal_folders" }));

    drawer->isAttemptingSplit = true;
    // The close button takes touches once its fade is over.
    driver->advance(0.3);
    // The tap has to land on the button, so the unchanged position and event count show that the
    // drawer refused it, not that the touch missed.
    ASSERT_TRUE(driver->tap(drawer->closeDrawerButton));
    EXPECT_EQ(drawer->currentDrawerPosition, KSLDrawerPosition::moreRevealed);
    EXPECT_EQ(eventNamesSinceShown().size(), events.size());

    drawer->isAttemptingSplit = false;
    ASSERT_TRUE(driver->tap(drawer->closeDrawerButton));
    driver->advance(0.3);
    EXPECT_EQ(drawer->currentDrawerPosition, KSLDrawerPosition::collapsed);
    EXPECT_EQ(drawerTop(), 776);
    EXPECT_EQ(eventNamesSinceShown().back(), "photo_drawer_closed");
    EXPECT_EQ(drawer->subtitleLabel->text(), "Tap to create a split");
    EXPECT_EQ(drawer->closeDrawerButton->alpha(), 0);

    // The invisible close button no longer takes the tap: its place reveals the drawer.
    driver->tap(driver->centerOf(*drawer->closeDrawerButton));
    EXPECT_EQ(drawer->currentDrawerPosition, KSLDrawerPosition::moreRevealed);
}

TEST_F(DrawerPositionsTest, CollapsingForgetsThePhotoSelectionHalfASecondLater)
{
    showDrawer();
    auto cell = drawer->photosCollectionView->cellForItem(IndexPath(0, 0));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver->tap(cell));
    ASSERT_EQ(drawer->photosCollectionView->indexPathsForSelectedItems().size(), 1u);
    drawer->closeDrawer();
    // The two steps straddle the half-second delay: at 0.4 the photo is still selected, at 0.6 it
    // is not.
    driver->advance(0.4);
    EXPECT_EQ(drawer->photosCollectionView->indexPathsForSelectedItems().size(), 1u);
    driver->advance(0.2);
    EXPECT_TRUE(drawer->photosCollectionView->indexPathsForSelectedItems().empty());
    // With no photo selected, the last alpha sent for the split button is the dimmed one.
    EXPECT_EQ(host->splitButtonAlphas.back(), 0.2);
}

TEST_F(DrawerPositionsTest, SplitFlagWinsOverLaunchAndLaunchWaitsForTheNextAppearance)
{
    auto& defaults = Foundation::UserDefaults::standard();
    // Both flags are set before the drawer is shown, as its first appearance is what reads them.
    defaults.setBool("SPLIT", true);
    defaults.setBool("LAUNCH", true);
    showDrawer();
    // Exactly one position is expected, so the launch flag must not cause a second move in the
    // same appearance.
    EXPECT_EQ(host->positions, std::vector<KSLDrawerPosition> { KSLDrawerPosition::collapsed });
    EXPECT_FALSE(defaults.hasValueForKey("SPLIT"));
    EXPECT_TRUE(defaults.boolForKey("LAUNCH"));

    // Pushing another screen and popping it makes the drawer appear again, this time with just the
    // launch flag left to act on.
    navigation->pushViewController(UIViewController::create(), false);
    driver->runUntilIdle();
    navigation->popViewController(false);
    driver->runUntilIdle();
    EXPECT_EQ(drawer->currentDrawerPosition, KSLDrawerPosition::moreRevealed);
    EXPECT_FALSE(defaults.hasValueForKey("LAUNCH"));
}

TEST_F(DrawerPositionsTest, AlbumsDraggedUpOpenTheDrawer)
{
    showDrawer();
    ASSERT_EQ(drawer->currentDrawerPosition, KSLDrawerPosition::moreRevealed);
    auto albums = drawer->albumsCollectionView;
    // Guards the setup: the drag needs albums that overflow their view, which the nine from SetUp
    // provide.
    ASSERT_GT(albums->contentSize().height, albums->bounds().height());
    ASSERT_TRUE(driver->pan(albums, { 0, -60 }, 300));
    driver->runUntilIdle();
    // The whole record is searched because it also holds the position reported when the drawer was
    // first shown.
    EXPECT_NE(std::find(host->positions.begin(), host->positions.end(), KSLDrawerPosition::open), host->positions.end());
    EXPECT_EQ(drawer->currentDrawerPosition, KSLDrawerPosition::open);
}

} // namespace
