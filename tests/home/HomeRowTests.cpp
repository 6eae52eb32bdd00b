// A home row: the swipe that uncovers the delete button, the deletion with the system's confirmation,
// and a reused row that starts over.
#include "core/Records/KaselImage.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHAssetChangeRequest.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "tests/home/HomeScreenFixture.h"

#include <cstdlib>
#include <filesystem>

using namespace Kasels;

namespace {

Foundation::Date at(double seconds)
{
    return Foundation::Date::fromTimeIntervalSinceReferenceDate(seconds);
}

std::size_t trashedFiles()
{
    auto folder = std::filesystem::path(std::getenv("KASELS_TEST_SANDBOX")) / "data" / "Trash" / "files";
    if (!std::filesystem::exists(folder))
        return 0;
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

bool photoExists(const std::string& identifier)
{
    return Photos::PHAsset::fetchAssetsWithLocalIdentifiers({ identifier }, std::nullopt)->count() == 1;
}

} // namespace

class HomeRowTest : public HomeScreenFixture {
protected:
    void SetUp() override
    {
        launch();
        split = saveSplit("Harbour", at(1000), 3);
        cell = row(0);
        ASSERT_TRUE(cell);
    }

    // A horizontal drag over the row's picture, released at the drag's speed.
    void drag(UIKit::CGFloat dx, double speed)
    {
        auto center = driver->centerOf(*cell->kaselImageView);
        driver->pan(center, { center.x + dx, center.y }, speed);
        driver->advance(0.5);
    }

    SavedSplit split;
    std::shared_ptr<HomeCollectionViewCell> cell;
};

// A quick flick left opens a closed row and closes an open one; any release moving right, or a slow
// one, closes it.
TEST_F(HomeRowTest, ReleasingTheDragSettlesOpenOrClosed)
{
    struct Case {
        bool startOpen;
        UIKit::CGFloat dx;
        double speed;
        UIKit::CGFloat settled;
    };
    for (auto [startOpen, dx, speed, settled] : std::vector<Case> { { false, -120, 600, -80 },
             { false, -60, 40, 0 }, { false, 60, 600, 0 }, { true, -60, 600, 0 }, { true, 60, 600, 0 },
             { true, -30, 40, 0 } }) {
        SCOPED_TRACE(testing::Message() << "open " << startOpen << " dx " << dx << " speed " << speed);
        if (startOpen != (cell->lastTranslationX != 0))
            drag(-120, 600);
        ASSERT_EQ(cell->lastTranslationX != 0, startOpen);
        drag(dx, speed);
        EXPECT_EQ(cell->lastTranslationX, settled);
        EXPECT_EQ(cell->kaselImageView->transform().tx, settled);
        if (cell->lastTranslationX != 0)
            drag(60, 600);
    }
}

TEST_F(HomeRowTest, DeletingRemovesThePhotosToTheTrashThenTheRecordsAndTheRow)
{
    drag(-120, 600);
    ASSERT_TRUE(driver->tap(cell->deleteKaselRowButton));
    waitInRealTime([] { return !Foundation::UserDefaults::standard().hasValueForKey("DELETING"); });

    ASSERT_EQ(photosPolicy->deletionRequests().size(), 1u);
    EXPECT_EQ(photosPolicy->deletionRequests()[0].size(), 4u);
    for (auto& photo : split.photos)
        EXPECT_FALSE(photoExists(photo));
    EXPECT_EQ(trashedFiles(), 4u);
    EXPECT_FALSE(kaselWithLocalIdentifier(split.photos[0]));
    EXPECT_TRUE(images(split.kasel->uuid()).isEmpty());
    EXPECT_FALSE(Foundation::UserDefaults::standard().hasValueForKey("DELETING"));
    EXPECT_EQ(rowTitles(), std::vector<std::string>(3, ""));
}

TEST_F(HomeRowTest, RefusingTheConfirmationKeepsEverythingAndTheRowOpen)
{
    photosPolicy->setDeletionAnswer(false);
    drag(-120, 600);
    ASSERT_TRUE(driver->tap(cell->deleteKaselRowButton));
    waitInRealTime([] { return !Foundation::UserDefaults::standard().hasValueForKey("DELETING"); });

    for (auto& photo : split.photos)
        EXPECT_TRUE(photoExists(photo));
    EXPECT_TRUE(kaselWithLocalIdentifier(split.photos[0]));
    EXPECT_EQ(images(split.kasel->uuid()).count(), 3u);
    EXPECT_FALSE(Foundation::UserDefaults::standard().hasValueForKey("DELETING"));
    EXPECT_EQ(cell->lastTranslationX, -80);
    EXPECT_EQ(rowTitles(), std::vector<std::string> { "Harbour" });
}

TEST_F(HomeRowTest, ASecondTapWhileTheDeletionIsPendingIsIgnored)
{
    cell->deleteKaselAction();
    cell->deleteKaselAction();
    EXPECT_TRUE(Foundation::UserDefaults::standard().boolForKey("DELETING"));
    waitInRealTime([] { return !Foundation::UserDefaults::standard().hasValueForKey("DELETING"); });
    EXPECT_EQ(photosPolicy->deletionRequests().size(), 1u);
    EXPECT_FALSE(kaselWithLocalIdentifier(split.photos[0]));
}

// A reused row starts closed; shown for another split it has no picture until that split's arrives,
// and a late picture asked for the split it showed before is dropped.
TEST_F(HomeRowTest, AReusedRowStartsClosedAndTakesOnlyItsOwnSplitsPicture)
{
    ASSERT_TRUE(waitInRealTime([&] { return cell->kaselImageView->image() != nullptr; }));
    drag(-120, 600);
    ASSERT_EQ(cell->lastTranslationX, -80);
    auto picture = cell->kaselImageView->image();
    cell->currentImageRequestID = 41;
    cell->prepareForReuse();
    EXPECT_EQ(cell->lastTranslationX, 0);
    EXPECT_TRUE(cell->kaselImageView->transform().isIdentity());

    cell->showKasel(saveSplit("Lake", at(2000)).kasel);
    EXPECT_FALSE(cell->kaselImageView->image());
    EXPECT_FALSE(cell->currentImageRequestID);
    cell->showRequestedImage(41, picture);
    EXPECT_FALSE(cell->kaselImageView->image());
    cell->currentImageRequestID = 42;
    cell->showRequestedImage(42, picture);
    EXPECT_EQ(cell->kaselImageView->image(), picture);
}

// The delete button lies beneath the picture: a closed row never shows it or lets it be tapped, not
// while the picture loads and not when the split's photo is gone; an open row does both.
TEST_F(HomeRowTest, AClosedRowNeverShowsOrTakesItsDeleteButton)
{
    auto redAtDeleteButton = [&] {
        auto image = driver->screenshot();
        // Beside the title's letters, on the button's own colour.
        auto center = driver->centerOf(*cell->deleteKaselRowButton);
        auto x = center.x - cell->deleteKaselRowButton->bounds().width() / 2 + 6;
        auto pixel = image->pixel(std::size_t(x * 2), std::size_t(center.y * 2));
        return pixel.red > 150 && pixel.green < 120;
    };
    auto expectClosedAndInert = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_FALSE(cell->kaselImageView->image());
        EXPECT_FALSE(redAtDeleteButton());
        auto asked = photosPolicy->deletionRequests().size();
        EXPECT_FALSE(driver->tap(cell->deleteKaselRowButton));
        driver->runUntilIdle();
        EXPECT_EQ(photosPolicy->deletionRequests().size(), asked);
        while (navigation->viewControllers().size() > 1)
            navigation->popViewController(false);
        driver->runUntilIdle();
    };

    // Shown again for its split, the row waits for the picture.
    cell->showKasel(split.kasel);
    expectClosedAndInert("while the picture loads");

    int seen = libraryChangesSeen();
    auto whole = Photos::PHAsset::fetchAssetsWithLocalIdentifiers({ split.photos[0] }, std::nullopt);
    ASSERT_FALSE(Photos::PHPhotoLibrary::sharedPhotoLibrary()->performChangesAndWait(
        [&] { Photos::PHAssetChangeRequest::deleteAssets(*whole); }));
    waitForLibraryChange(seen);
    cell = row(0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->frame().height(), 160);
    expectClosedAndInert("when the photo is gone");
    writeScreenshot("home-row-without-picture");

    drag(-120, 600);
    ASSERT_EQ(cell->lastTranslationX, -80);
    EXPECT_TRUE(redAtDeleteButton());
    drag(60, 600);
    EXPECT_EQ(cell->lastTranslationX, 0);
    EXPECT_TRUE(cell->deleteKaselRowButton->isHidden());
    EXPECT_FALSE(redAtDeleteButton());
}
