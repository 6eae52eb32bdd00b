/*
 * Starts the application inside a test, with scripted answers from the photo library and the
 * system, and gives tests the means to save, remove and read back splits. launch() has to come
 * first, because it creates the driver, the home screen and the change counter that the waiting
 * and reading helpers use. Saving a split puts its pictures into the photo library, then writes
 * database records that refer to them by identifier, and then waits until the library has
 * announced the change. Reading helpers first let the main queue run dry, so they see the list
 * after pending updates.
 */
#include "tests/home/HomeScreenFixture.h"

#include "core/Records/DefaultDatabase.h"
#include "core/Records/KaselImage.h"
#include "core/Startup/AppDelegate.h"
#include "home/MainStoryboard.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UUID.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/photos/PHAssetChangeRequest.h"
#include "platform/photos/PHAssetCollection.h"
#include "platform/photos/PHAssetCollectionChangeRequest.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/uikit/Application/UIApplication.h"
#include "settings/MainStoryboard.h"
#include "split/MainStoryboard.h"
#include "tests/support/ImageFixtures.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>

using namespace Photos;

namespace {

// Gives the first album with the application's title, or null, which the caller takes as the sign
// to create one.
std::shared_ptr<PHAssetCollection> kaselsAlbum()
{
    auto albums = PHAssetCollection::fetchAssetCollectionsWithType(
        PHAssetCollectionType::album, PHAssetCollectionSubtype::any, std::nullopt);
    for (std::size_t index = 0; index < albums->count(); ++index) {
        if (albums->objectAtIndex(index)->localizedTitle == "Kasels")
            return albums->objectAtIndex(index);
    }
    return nullptr;
}

// Saves the pictures into the application's album, creating it the first time; under limited access,
// as the split road does, into the library itself.
std::vector<std::string> saveIntoKaselsAlbum(const std::vector<Foundation::Data>& pictures)
{
    std::vector<std::string> identifiers;
    bool limited = PHPhotoLibrary::authorizationStatusForAccessLevel(PHAccessLevel::readWrite)
        == PHAuthorizationStatus::limited;
    auto album = limited ? nullptr : kaselsAlbum();
    // The block fills identifiers by reference, which works because the call returns only once the
    // changes are done.
    auto error = PHPhotoLibrary::sharedPhotoLibrary()->performChangesAndWait([&] {
        std::shared_ptr<PHAssetCollectionChangeRequest> albumRequest;
        if (!limited)
            albumRequest = album ? PHAssetCollectionChangeRequest::changeRequestForAssetCollection(album)
                                 : PHAssetCollectionChangeRequest::creationRequestForAssetCollectionWithTitle("Kasels");
        std::vector<std::shared_ptr<PHObject>> placeholders;
        for (auto& bytes : pictures) {
            auto request = PHAssetCreationRequest::creationRequestForAsset();
            request->addResourceWithType(PHAssetResourceType::photo, bytes);
            auto placeholder = request->placeholderForCreatedAsset();
            // A placeholder carries its identifier before the change is committed. Identifiers are
            // collected in the order of the pictures, and recordSplit relies on that order: the
            // whole photo first, then the tiles.
            identifiers.push_back(placeholder->localIdentifier);
            placeholders.push_back(placeholder);
        }
        if (albumRequest)
            albumRequest->addAssets(placeholders);
    });
    EXPECT_FALSE(error) << (error ? error->description() : "");
    return identifiers;
}

} // namespace

// Registered after the home screen's asset manager, so it hears each change after the manager has
// handed the change to the main queue.
class HomeScreenFixture::ChangeCounter : public PHPhotoLibraryChangeObserver {
public:
    // Atomic, so a notification may raise the count on another thread while the test polls it.
    std::atomic<int> changes { 0 };
    void photoLibraryDidChange(const PHChange&) override { ++changes; }
};

int HomeScreenFixture::libraryChangesSeen() const
{
    return m_changes->changes;
}

// The caller must read seenBefore ahead of its change. Read afterwards, the count could already
// include the notification, and the wait would run to its time limit. Running until idle then
// carries out the work that the change put on the main queue.
void HomeScreenFixture::waitForLibraryChange(int seenBefore)
{
    waitInRealTime([&] { return m_changes->changes > seenBefore; });
    driver->runUntilIdle();
}

// Measures the limit on the steady clock, because the run loop's own clock is virtual while
// decoding and library work take real time. The condition is polled in short slices, and the last
// check outside the loop still counts a condition that came true just as the time ran out.
bool HomeScreenFixture::waitInRealTime(const std::function<bool()>& condition, double seconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (driver->waitUntil(condition, 0.1))
            return true;
    }
    return condition();
}

void HomeScreenFixture::launch(PHAuthorizationStatus status, std::vector<std::string> limitedSelection)
{
    Foundation::RunLoop::main().useVirtualClock(true);
    // Deleted photos go to the desktop's trash: the sandbox's, never the user's.
    ::setenv("XDG_DATA_HOME", (std::filesystem::path(std::getenv("KASELS_TEST_SANDBOX")) / "data").c_str(), 1);
    // The policy has to be installed before access is requested, since it supplies the answer. The
    // run loop is then run until that answer arrives, so the application launches with its access
    // already settled.
    photosPolicy = PHScriptedSystemPolicy::create();
    photosPolicy->setAuthorizationAnswer({ status, limitedSelection });
    photosPolicy->setDeletionAnswer(true);
    PHPhotoLibrary::setSystemPolicy(photosPolicy);
    bool answered = false;
    PHPhotoLibrary::requestAuthorizationForAccessLevel(PHAccessLevel::readWrite, [&](PHAuthorizationStatus) { answered = true; });
    ASSERT_TRUE(Foundation::RunLoop::main().runUntil([&] { return answered; }, 10));
    systemPolicy = UIKit::ScriptedSystemPolicy::create();
    systemPolicy->setOpenAnswer(true);
    UIKit::UIApplication::setSystemPolicy(systemPolicy);
    if (!std::getenv("KASELS_DOCUMENT_STORE_ENDPOINT"))
        ::setenv("KASELS_CLOUD_CONFIG", "/nonexistent/CloudServices.json", 1);
    Foundation::UserDefaults::standard().setBool("INTRO", true);
    Kasels::registerHomeScenes();
    Kasels::registerSplitScenes();
    Kasels::registerSettingsScenes();
    driver = Shell::TestDriver::launch(Kasels::AppDelegate::create());
    navigation = std::dynamic_pointer_cast<UIKit::UINavigationController>(driver->keyWindow()->rootViewController());
    // A failed ASSERT returns from the function it stands in, which is why launch returns void and
    // hands its results over through members.
    ASSERT_TRUE(navigation);
    home = std::dynamic_pointer_cast<Kasels::HomeViewController>(navigation->viewControllers().front());
    ASSERT_TRUE(home);
    m_changes = std::make_shared<ChangeCounter>();
    PHPhotoLibrary::sharedPhotoLibrary()->registerChangeObserver(m_changes);
    driver->advance(0.5);
}

// The first picture is width by height, and the tiles are squares of the photo's height. With two
// tiles and a 3000 by 1000 photo, the library gains one 3000 by 1000 picture and two of 1000 by
// 1000, so the split's photos hold three identifiers.
SavedSplit HomeScreenFixture::saveSplit(
    const std::string& title, std::optional<Foundation::Date> tileDate, int tiles, int width, int height)
{
    std::vector<Foundation::Data> pictures;
    auto fixture = TestSupport::cameraPhoto();
    fixture.width = width;
    fixture.height = height;
    pictures.push_back(TestSupport::makeJPEG(fixture));
    fixture.width = height;
    for (int tile = 0; tile < tiles; ++tile)
        pictures.push_back(TestSupport::makeJPEG(fixture));
    // Taken before the pictures are saved, so that the wait below can't miss their notification.
    int changesBefore = m_changes->changes;
    auto split = recordSplit(title, saveIntoKaselsAlbum(pictures), tileDate);
    waitForLibraryChange(changesBefore);
    return split;
}

// Writes only records and leaves the library alone, so the identifiers may name photos that don't
// exist. photos must hold at least the whole photo. Four identifiers make three tiles, with
// indexes 0 to 2 taken from photos[1] to photos[3].
SavedSplit HomeScreenFixture::recordSplit(
    const std::string& title, const std::vector<std::string>& photos, std::optional<Foundation::Date> tileDate)
{
    SavedSplit split;
    split.photos = photos;
    int tiles = static_cast<int>(photos.size()) - 1;
    auto database = Kasels::openDefaultDatabase();
    EXPECT_TRUE(database);
    split.kasel = Kasels::Kasel::create();
    split.kasel->setLocalIdentifier(split.photos[0]);
    split.kasel->setUuid(Foundation::UUID().uuidString());
    split.kasel->setTitle(title);
    split.kasel->setAppVersion("2.0");
    auto error = database->write([&] {
        database->add(split.kasel);
        // Leaves only the block: the split added above is still stored, but without tiles.
        if (!tileDate)
            return;
        for (int tile = 0; tile < tiles; ++tile) {
            auto image = Kasels::KaselImage::create();
            // The shared uuid is what ties a tile to its split; images() finds the tiles by it.
            image->setUuid(split.kasel->uuid());
            image->setLocalIdentifier(split.photos[static_cast<std::size_t>(tile + 1)]);
            image->setIndex(tile);
            image->setAssetCreationDate(*tileDate);
            database->add(image);
        }
    });
    EXPECT_FALSE(error);
    return split;
}

void HomeScreenFixture::removeRecords(const SavedSplit& split)
{
    auto database = Kasels::openDefaultDatabase();
    auto error = database->write([&] {
        // The tiles are looked up through the split's uuid, so they go before the split itself.
        // The photos stay in the library.
        database->deleteObjects(Kasels::images(split.kasel->uuid()));
        database->deleteObject(split.kasel);
    });
    EXPECT_FALSE(error);
}

// Asks the home screen for a cell for each row instead of reading the cells on show, so rows
// beyond the screen are included. A placeholder row gives an empty title, so an empty store yields
// three empty strings.
std::vector<std::string> HomeScreenFixture::rowTitles()
{
    driver->runUntilIdle();
    std::vector<std::string> titles;
    auto table = home->kaselsTableView;
    for (int row = 0; row < table->numberOfRows(0); ++row) {
        auto cell = home->cellForRowAt(*table, { row, 0 });
        auto split = std::dynamic_pointer_cast<Kasels::HomeCollectionViewCell>(cell);
        titles.push_back(split ? split->titleLabel->text() : "");
    }
    return titles;
}

// Gives the table's own cell, laid out and ready to be tapped or dragged, unlike rowTitles, which
// requests cells itself. The result is null when the row is a placeholder, so callers check it.
std::shared_ptr<Kasels::HomeCollectionViewCell> HomeScreenFixture::row(int index)
{
    driver->runUntilIdle();
    driver->keyWindow()->layoutIfNeeded();
    return std::dynamic_pointer_cast<Kasels::HomeCollectionViewCell>(home->kaselsTableView->cellForRow({ index, 0 }));
}

void HomeScreenFixture::writeScreenshot(const std::string& name)
{
    driver->runUntilIdle();
    auto sandbox = std::filesystem::path(std::getenv("KASELS_TEST_SANDBOX"));
    // writePNG returns an error if it fails, so a false result means the picture was written.
    EXPECT_FALSE(driver->writePNG(sandbox / (name + ".png")));
    if (auto* folder = std::getenv("KASELS_SNAPSHOT_DIR")) {
        EXPECT_FALSE(driver->writePNG(std::filesystem::path(folder) / (name + ".png")));
    }
}
