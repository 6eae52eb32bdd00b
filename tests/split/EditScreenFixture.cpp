/*
 * Launches the application in a test driver with scripted photo permissions, puts a split and its
 * photos into the library and the database, and drives the edit screen on top of them. SetUp must
 * run first, then saveSplit or splitOnTheSplitScreen supplies a record, and openEditScreen pushes
 * the screen that the remaining helpers act on. The photos member ties these together: the whole
 * photo's identifier comes first and the tiles follow in index order. Analytics are read relative
 * to a count taken when the edit screen opens.
 */
#include "tests/split/EditScreenFixture.h"

#include "core/Records/DefaultDatabase.h"
#include "core/Startup/AppDelegate.h"
#include "platform/cloud/Analytics.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/photos/PHAssetChangeRequest.h"
#include "platform/photos/PHAssetCollectionChangeRequest.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/uikit/Controllers/UINavigationController.h"
#include "platform/uikit/Controllers/UIStoryboard.h"
#include "split/MainStoryboard.h"
#include "split/screens/SplitViewController/SplitViewController.h"
#include "split/edit/Cells/EditTextFieldTableViewCell.h"
#include "tests/support/AnalyticsEvents.h"
#include "tests/support/ImageFixtures.h"

#include <cstdlib>
#include <fstream>

using namespace Photos;

namespace {

// The photos, in order, saved into the application's album in one change; their identifiers.
std::vector<std::string> saveIntoAppAlbum(const std::vector<Foundation::Data>& files)
{
    std::vector<std::string> identifiers;
    // The album and its assets are created in one change block, so the assets join the album
    // through placeholders, before the change has been committed. The placeholder identifiers are
    // collected in file order, which lets callers address the photos by position.
    auto error = PHPhotoLibrary::sharedPhotoLibrary()->performChangesAndWait([&] {
        auto album = PHAssetCollectionChangeRequest::creationRequestForAssetCollectionWithTitle("Kasels");
        std::vector<std::shared_ptr<PHObject>> placeholders;
        for (auto& bytes : files) {
            auto request = PHAssetCreationRequest::creationRequestForAsset();
            request->addResourceWithType(PHAssetResourceType::photo, bytes);
            placeholders.push_back(request->placeholderForCreatedAsset());
            identifiers.push_back(request->placeholderForCreatedAsset()->localIdentifier);
        }
        album->addAssets(placeholders);
    });
    EXPECT_FALSE(error) << (error ? error->description() : "");
    return identifiers;
}

} // namespace

void EditScreenFixture::SetUp()
{
    // The answers are scripted and installed before the application launches, so every later
    // authorization, modification or deletion request already has its reply.
    policy = PHScriptedSystemPolicy::create();
    policy->setAuthorizationAnswer({ PHAuthorizationStatus::authorized, {} });
    policy->setModificationAnswer(true);
    policy->setDeletionAnswer(true);
    PHPhotoLibrary::setSystemPolicy(policy);
    ::setenv("KASELS_CLOUD_CONFIG", "/nonexistent/CloudServices.json", 1);
    // Deleted photos go to the desktop's trash: the sandbox's own.
    ::setenv(
        "XDG_DATA_HOME", (std::filesystem::path(std::getenv("KASELS_TEST_SANDBOX")) / "data").c_str(), 1);
    Foundation::UserDefaults::standard().setBool("INTRO", true);
    // The scenes have to be registered before the storyboard calls further down can instantiate
    // view controllers by name.
    Kasels::registerSplitScenes();
    driver = Shell::TestDriver::launch(Kasels::AppDelegate::create());
    // The home screen's stack, with a plain screen standing in for the home screen.
    auto navigation = UIKit::UINavigationController::create(UIKit::UIViewController::create());
    navigation->setNavigationBarHidden(true, false);
    // splitOnTheSplitScreen and openEditScreen cast the window's root to a navigation controller,
    // so the root must stay one.
    driver->keyWindow()->setRootViewController(navigation);
    // The authorization reply arrives through a callback, so the driver runs until the flag flips.
    // If it never does, the fatal assertion keeps the test body from running.
    bool answered = false;
    PHPhotoLibrary::requestAuthorizationForAccessLevel(
        PHAccessLevel::readWrite, [&](PHAuthorizationStatus) { answered = true; });
    ASSERT_TRUE(driver->waitUntil([&] { return answered; }));
}

std::shared_ptr<Kasels::Kasel> EditScreenFixture::saveSplit(int tiles, int tileWidth)
{
    static const TestSupport::FixtureColor colours[]
        = { { 214, 96, 48 }, { 38, 120, 180 }, { 64, 160, 90 }, { 230, 190, 60 }, { 150, 70, 170 } };
    std::vector<Foundation::Data> files;
    // Position 0 is the whole photo and the others are tiles, so tiles + 1 files are made. With 3
    // tiles of width 100 that gives one photo of 300 x 120 and three of 100 x 120.
    for (int position = 0; position <= tiles; ++position) {
        auto fixture = TestSupport::cameraPhoto();
        fixture.width = position == 0 ? tileWidth * tiles : tileWidth;
        fixture.height = 120;
        auto& colour = colours[position % 5];
        // The third quadrant takes the next colour in the palette, so neighbouring files differ;
        // position 4 pairs the fifth colour with the first, because the index wraps at 5.
        fixture.quadrants = { colour, colour, colours[(position + 1) % 5], colour };
        files.push_back(TestSupport::makeJPEG(fixture));
    }
    photos = saveIntoAppAlbum(files);
    auto split = Kasels::Kasel::create();
    split->setLocalIdentifier(photos[0]);
    split->setUuid("5B1D3C2E-8F4A-4E7B-9C61-2A0D4E8F1B37");
    split->setTitle("Harbour at dusk");
    split->setBody("Boats coming home");
    split->setKeywords("sea,boats");
    split->setLocationString("Lisbon, Portugal");
    split->setLocation("38.7223,-9.1393");
    split->setStoreLocation(true);
    split->setLens("iPhone 12 Pro back camera");
    split->setExposure("1/250 s");
    split->setFocal("26 mm");
    split->setIso("ISO 32");
    split->setFilesize("2.1 MB");
    // Two days and one minute before now, 172860 seconds, so the age stays just past the two-day
    // mark whenever the test runs.
    auto made = Foundation::Date::fromTimeIntervalSinceReferenceDate(
        Foundation::Date::now().timeIntervalSinceReferenceDate() - 2 * 86400 - 60);
    split->setAssetCreationDate(made);
    auto database = Kasels::openDefaultDatabase();
    auto error = database->write([&] {
        database->add(split);
        // Tiles refer to their split by uuid, not by a pointer. Tile index 0 takes photos[1],
        // since photos[0] is the whole photo.
        for (int index = 0; index < tiles; ++index) {
            auto image = Kasels::KaselImage::create();
            image->setUuid(split->uuid());
            image->setLocalIdentifier(photos[std::size_t(index + 1)]);
            image->setIndex(index);
            image->setAssetCreationDate(made);
            database->add(image);
        }
    });
    EXPECT_FALSE(error);
    return split;
}

std::shared_ptr<Kasels::Kasel> EditScreenFixture::splitOnTheSplitScreen()
{
    auto fixture = TestSupport::cameraPhoto();
    fixture.width = 1200;
    fixture.height = 400;
    auto bytes = TestSupport::makeJPEG(fixture);
    // Filled inside the change block and read after it, which works because performChangesAndWait
    // returns only once the block has run.
    std::string source;
    auto error = PHPhotoLibrary::sharedPhotoLibrary()->performChangesAndWait([&] {
        auto request = PHAssetCreationRequest::creationRequestForAsset();
        request->addResourceWithType(PHAssetResourceType::photo, bytes);
        PHLocation place;
        place.coordinate = { 48.8584, 2.2945 };
        request->setLocation(place);
        source = request->placeholderForCreatedAsset()->localIdentifier;
    });
    EXPECT_FALSE(error);
    auto split = std::dynamic_pointer_cast<Kasels::SplitViewController>(
        UIKit::UIStoryboard::storyboardWithName("Main")->instantiateViewController("SplitViewController"));
    // The photo, its asset and its metadata are handed over before the push, so the screen has
    // them when its view loads.
    split->image = UIKit::UIImage::create(bytes);
    split->asset = PHAsset::fetchAssetsWithLocalIdentifiers({ source }, std::nullopt)->firstObject();
    split->metadata
        = ImageIO::CGImageSource::createWithData(Foundation::Data(bytes))->copyPropertiesAtIndex(0);
    auto navigation
        = std::dynamic_pointer_cast<UIKit::UINavigationController>(driver->keyWindow()->rootViewController());
    navigation->pushViewController(split, false);
    driver->runUntilIdle();
    driver->advance(1);
    // The split is made by the real button, and the wait of up to 120 covers the export. The local
    // pointer keeps the controller alive after the pop, so its record can still be asked for the
    // identifier.
    EXPECT_TRUE(driver->tap(split->splitButton));
    EXPECT_TRUE(driver->waitUntil([&] { return split->exported; }, 120));
    driver->advance(1);
    navigation->popToRootViewController(false);
    driver->runUntilIdle();
    auto record = Kasels::kaselWithLocalIdentifier(split->kasel->localIdentifier());
    // photos is rebuilt in the same order saveSplit uses, whole photo first. Without a stored
    // record it keeps its earlier content and the caller receives null.
    if (record) {
        photos = { record->localIdentifier() };
        for (auto& tile : Kasels::images(record->uuid()).sorted("index").array())
            photos.push_back(tile->localIdentifier());
    }
    return record;
}

void EditScreenFixture::openEditScreen(const std::shared_ptr<Kasels::Kasel>& record)
{
    kasel = record;
    // Counted before the screen exists, so events sent while it opens belong to the test and
    // earlier ones, such as those of a split just made, do not.
    m_eventsBefore = TestSupport::analyticsEventCount();
    console = std::make_unique<Foundation::ConsoleCapture>();
    screen = std::dynamic_pointer_cast<Kasels::EditViewController>(
        UIKit::UIStoryboard::storyboardWithName("Main")->instantiateViewController("EditViewController"));
    ASSERT_TRUE(screen);
    screen->kasel = record;
    auto navigation
        = std::dynamic_pointer_cast<UIKit::UINavigationController>(driver->keyWindow()->rootViewController());
    ASSERT_TRUE(navigation);
    navigation->pushViewController(screen, false);
    driver->runUntilIdle();
    driver->advance(1);
}

std::shared_ptr<Kasels::Kasel> EditScreenFixture::storedKasel() const
{
    // Looks the record up again by the whole photo's identifier instead of returning the kasel
    // member. With photos empty, at(0) throws.
    return Kasels::kaselWithLocalIdentifier(photos.at(0));
}

void EditScreenFixture::retype(int row, const std::string& text)
{
    auto cell = cellAt<Kasels::EditTextFieldTableViewCell>(row);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver->tap(cell->textField));
    // Selecting everything first makes the typed text replace the old value instead of extending
    // it; giving up first responder afterwards ends the editing. A failed assertion here leaves
    // only this helper, not the calling test.
    driver->press(UIKit::UIKeyboardKey::selectAll);
    driver->type(text);
    cell->textField->resignFirstResponder();
    driver->runUntilIdle();
}

bool EditScreenFixture::isShown() const
{
    // Once popped, the screen has no navigation controller, which counts as not shown.
    auto navigation = screen->navigationController();
    return navigation && navigation->topViewController() == screen;
}

std::shared_ptr<UIKit::UIAlertController> EditScreenFixture::shownAlert() const
{
    // An alert may be presented by the screen itself or by its navigation controller, so both are
    // tried, the screen first. Any other kind of presented controller gives null.
    if (auto alert = std::dynamic_pointer_cast<UIKit::UIAlertController>(screen->presentedViewController()))
        return alert;
    auto navigation = screen->navigationController();
    return navigation ? std::dynamic_pointer_cast<UIKit::UIAlertController>(navigation->presentedViewController())
                      : nullptr;
}

void EditScreenFixture::forgetSplit(const std::shared_ptr<Kasels::Kasel>& record)
{
    auto database = record->database();
    EXPECT_FALSE(database->write([&] {
        // The tiles go first, because finding them needs the uuid of the record deleted next. Only
        // database objects are removed; the library's photos are left alone.
        database->deleteObjects(Kasels::images(record->uuid()));
        database->deleteObject(record);
    }));
}

std::vector<std::string> EditScreenFixture::eventNames()
{
    return TestSupport::analyticsEventNamesSince(m_eventsBefore);
}

std::string EditScreenFixture::eventParameters(const std::string& name)
{
    // Events are read back from the file, so pending ones must be written out first.
    Cloud::Analytics::flush();
    std::ifstream stream(Cloud::Analytics::eventsFile());
    std::string line;
    std::string found;
    for (std::size_t i = 0; std::getline(stream, line); ++i) {
        auto event = Foundation::JSON::parse(line, nullptr, false);
        if (i >= m_eventsBefore && event["name"] == name)
            found = event["parameters"].dump();
    }
    return found;
}

void EditScreenFixture::writeScreenshot(const std::string& name)
{
    // Pending work is finished first, so the picture shows the settled screen. The sandbox always
    // gets a copy, the snapshot folder only when its variable is set.
    driver->runUntilIdle();
    auto sandbox = std::filesystem::path(std::getenv("KASELS_TEST_SANDBOX"));
    EXPECT_FALSE(driver->writePNG(sandbox / (name + ".png")));
    if (auto* folder = std::getenv("KASELS_SNAPSHOT_DIR")) {
        EXPECT_FALSE(driver->writePNG(std::filesystem::path(folder) / (name + ".png")));
    }
}
