// The edit screen's ways out to a saved split's tiles: the strip of tiles opens the slide viewer on
// the tapped tile, and the Export item presents the export screen with the Instagram card. Both hand
// a tile to Instagram by its photo's identifier.
#include "platform/shell/ScreenKeyboard.h"
#include "platform/uikit/Application/ScriptedSystemPolicy.h"
#include "platform/uikit/Controllers/UINavigationController.h"
#include "platform/uikit/Controllers/UINavigationItem.h"
#include "split/Export/KSLImageCollectionViewCell.h"
#include "split/screens/EditViewController/Cells/EditExportsCollectionViewCell.h"
#include "split/screens/EditViewController/Cells/EditExportsTableViewCell.h"
#include "split/edit/Cells/EditTextFieldTableViewCell.h"
#include "split/screens/ExportKaselsViewController/KSLEditExportsCollectionViewCell.h"
#include "split/screens/ExportKaselsViewController/KSLExportKaselsViewController.h"
#include "split/screens/KaselImageViewController/KSLKaselImageViewController.h"
#include "tests/split/EditScreenFixture.h"

using namespace Kasels;
using namespace UIKit;

namespace {

// Drives the edit screen by touch and reads back what was shown, logged and opened; four of the
// five tests open it on a saved split, and one builds viewers directly. SetUp installs a system
// policy that handles the instagram scheme, so a hand-off ends as an entry in openedURLs() to
// compare with handedOver(). The lookups go by what the edit screen presents at that moment, so
// they find nothing before a presentation or after Done. Tile n of a split, counted from 1, has
// its photo at photos[n].
class TileScreensFixture : public EditScreenFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and the scripted policy installed after it, so that
        // this policy is the one in force when a test taps.
        EditScreenFixture::SetUp();
        system = ScriptedSystemPolicy::create();
        system->setOpenAnswer(true);
        system->setHandledSchemes({ "instagram" });
        UIApplication::setSystemPolicy(system);
    }

    std::shared_ptr<EditExportsTableViewCell> strip() { return cellAt<EditExportsTableViewCell>(2); }

    std::shared_ptr<KSLKaselImageViewController> viewer()
    {
        return std::dynamic_pointer_cast<KSLKaselImageViewController>(screen->presentedViewController());
    }

    // The export screen comes wrapped in a navigation controller, unlike the viewer, so it is
    // looked for as that controller's top. The result is null when nothing is presented or when
    // either cast fails.
    std::shared_ptr<KSLExportKaselsViewController> exportScreen()
    {
        auto navigation
            = std::dynamic_pointer_cast<UINavigationController>(screen->presentedViewController());
        return navigation
            ? std::dynamic_pointer_cast<KSLExportKaselsViewController>(navigation->topViewController())
            : nullptr;
    }

    std::string handedOver(std::size_t photo)
    {
        return "instagram://library?LocalIdentifier=" + photos.at(photo);
    }

    std::shared_ptr<ScriptedSystemPolicy> system;
};

} // namespace

// The strip lists the tiles first to last, sized by their photos, and a tap hands on its position.
TEST_F(TileScreensFixture, TheStripShowsTheTilesFirstToLast)
{
    openEditScreen(saveSplit(3, 360));
    auto list = strip()->collectionView;
    auto tile = [&](int item) {
        return std::dynamic_pointer_cast<EditExportsCollectionViewCell>(
            list->cellForItem(IndexPath(item, 0)));
    };
    // A tile's picture may arrive after its cell does, so the wait asks for both; tile() is null
    // while the list has no cell at that position.
    ASSERT_TRUE(driver->waitUntil([&] { return tile(0) && tile(0)->imageView->image(); }));

    for (int item = 0; item < 3; ++item) {
        SCOPED_TRACE(item);
        // At 360 points a tile, the later ones start far to the right (tile 2 at 720 or beyond),
        // so each is scrolled to before its cell is asked for.
        list->scrollToItem(IndexPath(item, 0), UICollectionViewScrollPosition::centeredHorizontally, false);
        ASSERT_TRUE(driver->waitUntil([&] { return tile(item) && tile(item)->imageView->image(); }));
        // A 360 × 120 tile is 360 points wide at the strip's 120.
        EXPECT_EQ(list->layoutAttributesForItem(IndexPath(item, 0))->frame.size, (CGSize { 360, 120 }));
    }
    // A photo that cannot be found gives no aspect, and the size falls back to a square of the
    // given height.
    EXPECT_EQ(tileSize("no such photo", 120), (CGSize { 120, 120 }));
}

TEST_F(TileScreensFixture, OpeningTheViewerWhileTypingPutsTheKeyboardAway)
{
    openEditScreen(saveSplit(3));
    auto title = cellAt<EditTextFieldTableViewCell>(4);
    ASSERT_TRUE(title);
    ASSERT_TRUE(driver->tap(title->textField));
    driver->advance(1);
    // Checked before the tile is tapped, because the later check that no keyboard is shown would
    // prove nothing if none had ever come up.
    ASSERT_TRUE(Shell::ScreenKeyboard::shownKeyboard());

    auto list = strip()->collectionView;
    ASSERT_TRUE(driver->tap(list->cellForItem(IndexPath(0, 0))));
    driver->advance(1);
    ASSERT_TRUE(viewer());
    EXPECT_FALSE(title->textField->isFirstResponder());
    EXPECT_FALSE(Shell::ScreenKeyboard::shownKeyboard()) << "the keyboard stayed over the viewer";
    EXPECT_TRUE(driver->tap("Copy to Instagram")) << "the viewer's bottom bar takes touches";
}

TEST_F(TileScreensFixture, TappingATileOpensTheViewerOnItAndItPagesOn)
{
    openEditScreen(saveSplit(5));
    auto list = strip()->collectionView;
    list->scrollToItem(IndexPath(2, 0), UICollectionViewScrollPosition::centeredHorizontally, false);
    // The jump is not animated, but the list still has to settle before the cell at position 2 is
    // looked up and tapped.
    driver->runUntilIdle();
    ASSERT_TRUE(driver->tap(list->cellForItem(IndexPath(2, 0))));
    driver->advance(1);

    // The event carries the position counted from 0, while the title counts from 1: index 2 reads
    // "3 of 5 photos".
    EXPECT_EQ(eventParameters("export_tap_thumbnail_at_index"), R"({"thumbnail_index":2})");
    auto pager = viewer();
    ASSERT_TRUE(pager);
    EXPECT_EQ(pager->activeImage, 2);
    EXPECT_EQ(pager->titleLabel->text(), "3 of 5 photos");
    auto width = pager->kaselImagesCollectionView->bounds().width();
    EXPECT_EQ(pager->kaselImagesCollectionView->contentOffset().x, 2 * width);
    ASSERT_TRUE(driver->waitUntil([&] {
        auto page = std::dynamic_pointer_cast<KSLImageCollectionViewCell>(
            pager->kaselImagesCollectionView->cellForItem(IndexPath(2, 0)));
        return page && page->imageView()->image();
    }));
    writeScreenshot("slide-viewer");

    // The counter follows once the next page is more than half on screen.
    pager->kaselImagesCollectionView->setContentOffset({ 2.4 * width, 0 });
    // The page is the offset in page widths, rounded: 2.4 gives page 2 and keeps "3 of 5", 2.6
    // gives page 3 and turns to "4 of 5".
    EXPECT_EQ(pager->titleLabel->text(), "3 of 5 photos");
    pager->kaselImagesCollectionView->setContentOffset({ 2.6 * width, 0 });
    EXPECT_EQ(pager->titleLabel->text(), "4 of 5 photos");
    EXPECT_EQ(pager->activeImage, 3);

    driver->tap(driver->centerOf(*pager->kaselImagesCollectionView));
    EXPECT_EQ(pager->topView->alpha(), 0);
    EXPECT_EQ(pager->bottonView->alpha(), 0);
    // The tap on the page faded both bars out. They have to come back before the button in the
    // bottom bar can be tapped below.
    pager->toggleBars();
    EXPECT_EQ(pager->topView->alpha(), 1);

    ASSERT_TRUE(driver->tap("Copy to Instagram"));
    // The tile handed over is the one paged to, not the one the viewer was opened on: active image
    // 3 is the fourth tile, photos[4].
    EXPECT_EQ(system->openedURLs(), std::vector<std::string> { handedOver(4) });
    ASSERT_TRUE(driver->tap("Done"));
    driver->advance(1);
    EXPECT_FALSE(screen->presentedViewController());
    auto names = eventNames();
    // Only the last two names are compared, since opening the viewer has already logged events of
    // its own.
    EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()),
        (std::vector<std::string> { "image_view_tap_copy_to_ig", "image_view_tap_done_button" }));
}

// The start position is clamped to the tiles there are: with three tiles, 7 becomes 2 and -1
// becomes 0. With no tiles it stays 0, whatever was asked for.
TEST_F(TileScreensFixture, AViewerStartsOnAPageThatExists)
{
    auto record = saveSplit(3);
    auto tiles = images(record->uuid()).sorted("index", false);
    struct Case {
        int start, page;
    };
    for (auto [start, page] : { Case { 0, 0 }, Case { 7, 2 }, Case { -1, 0 } })
        EXPECT_EQ(KSLKaselImageViewController::makeImageViewer(tiles, start)->activeImage, page) << start;
    auto empty = KSLKaselImageViewController::makeImageViewer(std::nullopt, 4);
    EXPECT_EQ(empty->activeImage, 0);
    // This viewer is never presented, so its view is loaded by hand before the label is read. The
    // title is the active image plus one, then the count, hence "1 of 0" without tiles.
    empty->loadViewIfNeeded();
    EXPECT_EQ(empty->titleLabel->text(), "1 of 0 photos");
    // With no tile there is no identifier to hand over, so the copy must return without opening
    // anything.
    empty->copyCurrentImageToInstagram();
    EXPECT_TRUE(system->openedURLs().empty());
}

TEST_F(TileScreensFixture, TheExportScreenHandsTheSelectedTileToInstagram)
{
    openEditScreen(saveSplit(3));
    ASSERT_TRUE(driver->tap("Export"));
    driver->advance(1);
    auto exports = exportScreen();
    ASSERT_TRUE(exports);
    EXPECT_EQ(eventNames().front(), "export_show_edit_export_screen");
    auto strip = exports->thumbnailsCollectionView;
    auto thumbnail = [&](int item) {
        return std::dynamic_pointer_cast<KSLEditExportsCollectionViewCell>(
            strip->cellForItem(IndexPath(item, 0)));
    };
    std::vector<std::string> numbers;
    for (int item = 0; item < 3; ++item)
        numbers.push_back(thumbnail(item)->numberLabel->text());
    // This list runs last to first, the reverse of the edit screen's strip: item 0 is tile 3 with
    // photos[3], item 2 is tile 1 with photos[1].
    EXPECT_EQ(numbers, (std::vector<std::string> { "3/3", "2/3", "1/3" }));
    EXPECT_EQ(thumbnail(0)->localImageIdentifier, photos[3]);

    ASSERT_TRUE(driver->tap(thumbnail(1)));
    driver->advance(1);
    EXPECT_FALSE(exports->exportedInstagramViewIsHidden);
    // The card is 355 points high and is raised by that plus the bottom safe area; an inset of 34
    // would make the constant 389. At 0 the card is put away.
    EXPECT_EQ(exports->exportInstagramModalBottomConstraint->constant(),
        355 + exports->view()->safeAreaInsets().bottom);
    EXPECT_EQ(thumbnail(0)->imageView->alpha(), 0.4);
    EXPECT_EQ(thumbnail(1)->imageView->alpha(), 1);
    EXPECT_EQ(thumbnail(1)->gradientView->alpha(), 1);
    writeScreenshot("export-screen");

    // Another tile moves the selection; the card stays.
    ASSERT_TRUE(driver->tap(thumbnail(2)));
    // Selection is single: choosing item 2 drops item 1, which dims to 0.4 like the other
    // unselected tiles.
    EXPECT_EQ(strip->indexPathsForSelectedItems(), std::vector<IndexPath> { IndexPath(2, 0) });
    EXPECT_EQ(thumbnail(1)->imageView->alpha(), 0.4);

    ASSERT_TRUE(driver->tap(exports->exportInstagramModalView->postToInstagramButton));
    EXPECT_EQ(system->openedURLs(), std::vector<std::string> { handedOver(1) });

    ASSERT_TRUE(driver->tap(exports->exportInstagramModalView->dismissButton));
    driver->advance(1);
    EXPECT_TRUE(exports->exportedInstagramViewIsHidden);
    // Closing the card also clears the selection. With nothing selected no tile is dimmed, so item
    // 0 is back at full alpha.
    EXPECT_TRUE(strip->indexPathsForSelectedItems().empty());
    EXPECT_EQ(exports->exportInstagramModalBottomConstraint->constant(), 0);
    EXPECT_EQ(thumbnail(0)->imageView->alpha(), 1);

    ASSERT_TRUE(driver->tap("Done"));
    driver->advance(1);
    EXPECT_FALSE(screen->presentedViewController());
}
