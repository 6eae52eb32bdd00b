// The home list: saved splits newest first, kept live by the store's change notifications; three
// fading placeholder rows without any split; row heights from the photo's proportions.
#include "core/Records/DefaultDatabase.h"
#include "core/Records/KaselImage.h"
#include "split/screens/EditViewController/EditViewController.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/UUID.h"
#include "platform/photos/PHAssetChangeRequest.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/uikit/Application/UIScreen.h"
#include "tests/home/HomeScreenFixture.h"
#include "tests/support/ImageFixtures.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

using namespace Kasels;
using Foundation::Date;

namespace {

Date at(double seconds)
{
    return Date::fromTimeIntervalSinceReferenceDate(seconds);
}

} // namespace

using HomeListTest = HomeScreenFixture;

TEST_F(HomeListTest, ListsSplitsNewestFirstAndFollowsTheStoreLive)
{
    launch();
    saveSplit("Harbour", at(1000));
    auto lake = saveSplit("Lake", at(3000));
    saveSplit("Ridge", at(2000));
    EXPECT_EQ(rowTitles(), (std::vector<std::string> { "Lake", "Ridge", "Harbour" }));

    saveSplit("Dunes", at(4000));
    EXPECT_EQ(rowTitles(), (std::vector<std::string> { "Dunes", "Lake", "Ridge", "Harbour" }));
    removeRecords(lake);
    EXPECT_EQ(rowTitles(), (std::vector<std::string> { "Dunes", "Ridge", "Harbour" }));
    // The drawer, open to its launch position, steps aside for the picture.
    ASSERT_TRUE(driver->tap(home->photoDrawerViewController->closeDrawerButton));
    driver->advance(1);
    EXPECT_TRUE(waitInRealTime([&] {
        for (auto& visible : home->kaselsTableView->visibleCells()) {
            auto split = std::dynamic_pointer_cast<HomeCollectionViewCell>(visible);
            if (split && !split->kaselImageView->image())
                return false;
        }
        return true;
    }));
    writeScreenshot("home-list");
}

TEST_F(HomeListTest, AnEmptyStoreShowsThreeFadingPlaceholdersThatDoNothing)
{
    launch();
    auto table = home->kaselsTableView;
    ASSERT_EQ(table->numberOfRows(0), 3);
    const UIKit::CGFloat alphas[] = { 1, 0.5, 0.2 };
    for (int row = 0; row < 3; ++row) {
        auto cell = table->cellForRow({ row, 0 });
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->reuseIdentifier(), "Empty");
        EXPECT_DOUBLE_EQ(cell->contentView()->alpha(), alphas[row]);
        EXPECT_EQ(table->rectForRow({ row, 0 }).height(), 150);
    }
    driver->tap(driver->centerOf(*table->cellForRow({ 0, 0 })));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    writeScreenshot("home-empty");
    // The first delivery on a new installation seeds the counter of splits made, once.
    auto& defaults = Foundation::UserDefaults::standard();
    EXPECT_TRUE(defaults.boolForKey("hasNumberOfKaselsCreatedFlag"));
    EXPECT_EQ(defaults.integerForKey("numberOfKaselsCreated"), 0);
    saveSplit("Harbour", at(1000));
    EXPECT_EQ(rowTitles(), std::vector<std::string> { "Harbour" });
    EXPECT_EQ(defaults.integerForKey("numberOfKaselsCreated"), 0);
}

// The order is total: the newest tile decides, equal dates keep the query's order, splits without
// tiles come last in query order, and records of the old migrated version never show.
TEST_F(HomeListTest, OrderIsTotalAndStable)
{
    launch();
    saveSplit("No tiles 1", std::nullopt);
    saveSplit("Equal A", at(2000));
    saveSplit("Old", at(500));
    saveSplit("No tiles 2", std::nullopt);
    saveSplit("Equal B", at(2000));
    auto migrated = saveSplit("Migrated", at(9000));
    auto database = openDefaultDatabase();
    ASSERT_FALSE(database->write([&] { migrated.kasel->setAppVersion("1.3"); }));

    std::vector<std::string> titles;
    for (auto& kasel : home->fetchVisibleKasels())
        titles.push_back(kasel->title());
    EXPECT_EQ(titles, (std::vector<std::string> { "Equal A", "Equal B", "Old", "No tiles 1", "No tiles 2" }));

    struct Case {
        std::optional<Date> first, second;
        bool newer;
    };
    for (auto [first, second, newer] : std::vector<Case> { { at(2), at(1), true }, { at(1), at(2), false },
             { at(1), at(1), false }, { at(1), std::nullopt, true }, { std::nullopt, at(1), false },
             { std::nullopt, std::nullopt, false } })
        EXPECT_EQ(HomeViewController::isNewerKasel(first, second), newer);
}

// A list longer than a screenful shows its first rows first; the whole list follows in order.
TEST_F(HomeListTest, ALongListFollowsItsFirstScreenfulWhole)
{
    launch();
    constexpr int count = 40;
    auto database = openDefaultDatabase();
    ASSERT_FALSE(database->write([&] {
        for (int split = 0; split < count; ++split) {
            auto kasel = Kasel::create();
            kasel->setLocalIdentifier("missing-photo-" + std::to_string(split));
            kasel->setUuid(Foundation::UUID().uuidString());
            kasel->setTitle("Split " + std::to_string(split));
            kasel->setAppVersion("2.0");
            database->add(kasel);
            auto tile = KaselImage::create();
            tile->setUuid(kasel->uuid());
            tile->setLocalIdentifier(kasel->localIdentifier() + "/tile");
            tile->setAssetCreationDate(at(1000 + (split * 7) % count));
            database->add(tile);
        }
    }));
    std::vector<std::string> expected;
    for (int date = count - 1; date >= 0; --date) {
        for (int split = 0; split < count; ++split) {
            if ((split * 7) % count == date)
                expected.push_back("Split " + std::to_string(split));
        }
    }
    EXPECT_EQ(rowTitles(), expected);
    EXPECT_EQ(home->currentKasels->size(), std::size_t(count));
}

// The highest-index tile decides, not the split's own dates or its other tiles.
TEST_F(HomeListTest, TheHighestIndexTileDecides)
{
    launch();
    auto early = saveSplit("Early last tile", at(1000), 3);
    saveSplit("Middle", at(2000));
    auto database = openDefaultDatabase();
    ASSERT_FALSE(database->write([&] {
        auto tiles = images(early.kasel->uuid()).sorted("index").array();
        tiles[0]->setAssetCreationDate(at(5000));
        tiles[1]->setAssetCreationDate(at(5000));
    }));
    EXPECT_EQ(rowTitles(), (std::vector<std::string> { "Middle", "Early last tile" }));
}

TEST_F(HomeListTest, RowsAreAsHighAsThePictureAtTheListsWidth)
{
    launch();
    auto wide = saveSplit("Wide", at(3000), 2, 3000, 1000);
    auto missing = saveSplit("Missing", at(2000));
    int seen = libraryChangesSeen();
    ASSERT_FALSE(Photos::PHPhotoLibrary::sharedPhotoLibrary()->performChangesAndWait(
        [&] { Photos::PHAssetChangeRequest::deleteAssets(*Photos::PHAsset::fetchAssetsWithLocalIdentifiers({ missing.photos[0] }, std::nullopt)); }));
    waitForLibraryChange(seen);
    ASSERT_EQ(rowTitles(), (std::vector<std::string> { "Wide", "Missing" }));
    home->kaselsTableView->setFrame({ 0, 0, 375, 844 });

    EXPECT_NEAR(home->homeRowHeight({ 0, 0 }), (375.0 - 40) / 3000 * 1000 + 60, 0.01);
    EXPECT_EQ(home->homeRowHeight({ 1, 0 }), 160);
}

// The picture is asked for at the size the row shows it, in pixels, and a row's title is the split's.
TEST_F(HomeListTest, ARowShowsItsPictureAtTheRowsSize)
{
    launch();
    saveSplit("Wide", at(3000), 2, 3000, 1000);
    auto first = row(0);
    ASSERT_TRUE(first);
    ASSERT_TRUE(waitInRealTime([&] { return first->kaselImageView->image() != nullptr; }));
    auto image = first->kaselImageView->image();
    auto scale = UIKit::UIScreen::main()->scale();
    auto width = (home->kaselsTableView->frame().width() - 40) * scale;
    // As the decoder makes it at the smallest reduced scale that covers the row: never the whole photo.
    EXPECT_GE(image->size().width * image->scale(), width - 2);
    EXPECT_LT(image->size().width * image->scale(), 2 * width);
    EXPECT_EQ(first->titleLabel->text(), "Wide");
}

TEST_F(HomeListTest, TappingASplitOpensItInTheEditScreen)
{
    launch();
    auto split = saveSplit("Harbour", at(1000));
    ASSERT_TRUE(driver->tap(home->photoDrawerViewController->closeDrawerButton));
    driver->advance(1);
    ASSERT_TRUE(driver->tap(row(0)));
    driver->advance(1);
    auto editor = std::dynamic_pointer_cast<EditViewController>(navigation->topViewController());
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->kasel->isSameObject(*split.kasel));
}

// Under limited access the list holds only the splits whose photo the user picked, from the first
// list it shows on: a split of a photo not picked is never drawn, not even for a moment.
TEST_F(HomeListTest, UnderLimitedAccessOnlyPickedPhotosSplitsEverShow)
{
    launch();
    // Photos of the user's own, which limited access hides unless picked.
    auto folder = std::filesystem::path(std::getenv("KASELS_PHOTO_LIBRARY"));
    int widths[] = { 600, 700, 800 };
    for (int width : widths) {
        auto fixture = TestSupport::cameraPhoto();
        fixture.width = width;
        fixture.height = 200;
        auto bytes = TestSupport::makeJPEG(fixture);
        // Written whole before the library can see it.
        auto partial = folder / (".pano" + std::to_string(width) + ".part");
        std::ofstream(partial, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        std::filesystem::rename(partial, folder / ("pano" + std::to_string(width) + ".jpg"));
    }
    std::map<int, std::string> photoOfWidth;
    ASSERT_TRUE(waitInRealTime([&] {
        auto all = Photos::PHAsset::fetchAssetsWithOptions(std::nullopt);
        for (std::size_t index = 0; index < all->count(); ++index)
            photoOfWidth[int(all->objectAtIndex(index)->pixelWidth)] = all->objectAtIndex(index)->localIdentifier;
        return photoOfWidth.size() == 3;
    }));
    recordSplit("Old", { photoOfWidth[600], "tile-a" }, at(1000));
    auto picked = recordSplit("Picked", { photoOfWidth[700], "tile-b" }, at(2000));
    recordSplit("New", { photoOfWidth[800], "tile-c" }, at(3000));
    ASSERT_TRUE(waitInRealTime([&] { return rowTitles().size() == 3 && rowTitles().front() == "New"; }));

    photosPolicy->setPickerAnswer(std::vector<std::string> { picked.photos[0] });
    auto library = Photos::PHPhotoLibrary::sharedPhotoLibrary();
    library->changeAccessInSettings(Photos::PHAuthorizationStatus::limited);
    library->presentLimitedLibraryPicker();
    ASSERT_TRUE(waitInRealTime([&] { return rowTitles() == std::vector<std::string> { "Picked" }; }));

    // Read again, as after every change of the library: at every turn of the main queue the list
    // holds what the next frame would draw.
    std::set<std::string> listed;
    home->observeKasels();
    for (int turn = 0; turn < 200; ++turn) {
        // The pictures are checked on real threads meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        driver->advance(1.0 / 60);
        for (auto& kasel : home->currentKasels.value_or(std::vector<std::shared_ptr<Kasel>> {}))
            listed.insert(kasel->title());
    }
    EXPECT_EQ(listed, std::set<std::string> { "Picked" });
    EXPECT_EQ(rowTitles(), std::vector<std::string> { "Picked" });
}
