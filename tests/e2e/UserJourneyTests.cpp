// A new user's whole journey, in-process on the headless screen, over a photo library folder of camera
// photos: onboarding, photo access, a photo picked from the drawer, cropped, turned, titled,
// keyworded, placed and watermarked, split one row by three and handed to Instagram, split again
// three by three, then re-edited and deleted from the home list. After each step the files in the
// library, their metadata, the records, the user defaults and the analytics events are checked; the
// source photos never change.
#include "core/Metadata/ExportImageWriter.h"
#include "core/Records/DefaultDatabase.h"
#include "core/Records/Kasel.h"
#include "core/Records/KaselImage.h"
#include "core/Startup/AppDelegate.h"
#include "home/HomeViewController.h"
#include "home/Intro/IntroViewController.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "split/screens/EditViewController/Cells/EditImageTableViewCell.h"
#include "split/screens/EditViewController/EditViewController.h"
#include "split/screens/SplitViewController/SplitViewController.h"
#include "tests/e2e/SavedPhotos.h"
#include "tests/e2e/UserJourney.h"
#include "tests/support/AnalyticsEvents.h"
#include "tests/support/CameraFileFixture.h"
#include "tests/support/ConsoleWarnings.h"
#include "tests/support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>

using namespace Kasels;
using namespace Journey;
namespace fs = std::filesystem;

namespace {

using Color = TestSupport::FixtureColor;
const Color red { 255, 0, 0 }, green { 0, 255, 0 }, blue { 0, 0, 255 };

const std::string panorama = "IMG_0001.jpg";
const std::string canonPhoto = "IMG_0002.jpg";

// The library as a phone leaves it: a panorama of three bands with a phone's metadata and its place,
// and a Canon camera file whose maker note and Photoshop resources a rewrite would break.
std::map<std::string, Foundation::Data> writeCameraPhotos()
{
    auto fixture = TestSupport::cameraPhoto();
    fixture.width = 3000;
    fixture.height = 1000;
    fixture.bands = { red, green, blue };
    std::map<std::string, Foundation::Data> photos { { panorama, TestSupport::makeJPEG(fixture) },
        { canonPhoto, TestSupport::makeCameraFile(true).jpeg } };
    for (auto& [name, bytes] : photos)
        writeFile(libraryFolder() / name, bytes);
    return photos;
}

std::vector<std::string> albumFiles()
{
    std::vector<std::string> names;
    if (fs::is_directory(libraryFolder() / "Kasels"))
        for (auto& entry : fs::directory_iterator(libraryFolder() / "Kasels"))
            names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::size_t trashedFiles()
{
    auto folder = fs::path(std::getenv("KASELS_TEST_SANDBOX")) / "data" / "Trash" / "files";
    return fs::is_directory(folder) ? static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {})) : 0;
}

class UserJourneyTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Deleted photos go to the desktop's trash: the sandbox's, never the user's.
        ::setenv("XDG_DATA_HOME", (fs::path(std::getenv("KASELS_TEST_SANDBOX")) / "data").c_str(), 1);
        ::setenv("KASELS_CLOUD_CONFIG", "/nonexistent/CloudServices.json", 1);
        sources = writeCameraPhotos();
        answers = Journey::scriptSystemAnswers();
        Journey::registerScenes();
    }

    // A normal run prints nothing a user would read as a fault.
    void TearDown() override
    {
        auto lines = console.lines();
        auto standard = standardError.lines();
        lines.insert(lines.end(), standard.begin(), standard.end());
        EXPECT_EQ(TestSupport::warningLines(lines), std::vector<std::string> {});
    }

    void launch()
    {
        driver = Shell::TestDriver::launch(AppDelegate::create());
        journey = std::make_unique<Journey::UserJourney>(*driver);
    }

    // The events logged since the last call.
    std::vector<std::string> newEvents()
    {
        auto names = TestSupport::analyticsEventNamesSince(m_eventsSeen);
        m_eventsSeen += names.size();
        return names;
    }

    void snapshot(const std::string& name)
    {
        driver->runUntilIdle();
        auto* folder = std::getenv("KASELS_SNAPSHOT_DIR");
        auto path = fs::path(folder ? folder : std::getenv("KASELS_TEST_SANDBOX")) / ("journey-" + name + ".png");
        EXPECT_FALSE(driver->writePNG(path).has_value());
    }

    Foundation::ConsoleCapture console;
    TestSupport::StandardErrorCapture standardError;
    std::map<std::string, Foundation::Data> sources;
    Journey::SystemAnswers answers;
    std::unique_ptr<Shell::TestDriver> driver;
    std::unique_ptr<Journey::UserJourney> journey;

private:
    std::size_t m_eventsSeen { 0 };
};

} // namespace

TEST_F(UserJourneyTest, ANewUserSplitsAPanoramaPostsATileThenReeditsAndDeletes)
{
    auto& defaults = Foundation::UserDefaults::standard();
    EXPECT_FALSE(defaults.hasValueForKey("INTRO")) << "a first launch";
    launch();
    ASSERT_TRUE(journey->intro());
    EXPECT_TRUE(defaults.boolForKey("LAUNCH"));

    // Onboarding: the pages, then photo access through the system's prompt, then Done.
    ASSERT_TRUE(journey->swipeThroughOnboarding());
    EXPECT_TRUE(driver->findView("Photo Library Access"));
    EXPECT_NEAR(journey->intro()->doneButton->alpha(), 0.2, 1e-9);
    snapshot("01-onboarding-setup");
    ASSERT_TRUE(journey->allowPhotoAccess());
    EXPECT_TRUE(journey->intro()->accessSwitch->isOn);
    EXPECT_EQ(journey->intro()->doneButton->alpha(), 1);
    EXPECT_EQ(answers.photos->authorizationRequestCount(), 1);
    snapshot("02-onboarding-access");
    ASSERT_TRUE(journey->finishOnboarding());
    EXPECT_TRUE(defaults.boolForKey("INTRO"));
    EXPECT_FALSE(defaults.hasValueForKey("LAUNCH")) << "the drawer came up for the first launch";
    auto home = journey->home();
    ASSERT_TRUE(home);
    EXPECT_TRUE(splitRecords().empty());
    EXPECT_EQ(newEvents(), (std::vector<std::string> { "kasels_total_count", "photo_drawer_reveal_folders" }));
    snapshot("03-home");

    // The drawer brought up by its header, and the panorama picked from it.
    ASSERT_TRUE(journey->revealDrawer());
    snapshot("04-drawer-revealed");
    ASSERT_TRUE(journey->pickPhoto(panorama));
    EXPECT_EQ(home->splitButtonContainerView->buttonAlpha, 1);
    ASSERT_TRUE(journey->tapSplitButton());
    auto screen = journey->splitScreen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->image->size(), (UIKit::CGSize { 3000, 1000 }));
    EXPECT_EQ(screen->kasel->title(), "Harbour at dusk") << "the record starts from the photo's own metadata";
    // The photo's place is named once the offline geocoder has answered.
    EXPECT_TRUE(journey->waitFor([&] { return screen->kasel->locationString() == "Lisbon, Portugal"; }));
    EXPECT_EQ(newEvents(), (std::vector<std::string> { "photo_drawer_opened", "photo_drawer_reveal_folders" }));
    snapshot("05-split-screen");

    // The photo zoomed and moved under the grid, then turned on the ruler.
    ASSERT_TRUE(journey->zoomAndPanPhoto(1.5, { -40, 0 }));
    auto photoView = screen->kaselPhotoView();
    EXPECT_NEAR(photoView->scrollView()->zoomScale(), 1.5, 0.05);
    EXPECT_TRUE(photoView->manualZoomed);
    snapshot("06-cropped");
    ASSERT_TRUE(journey->rotatePhoto(5));
    EXPECT_NEAR(photoView->angle * 180 / std::numbers::pi, 5, 1e-6);
    EXPECT_EQ(screen->rotateButtonChangedView->alpha(), 1);
    snapshot("07-rotated");

    // Title, keywords as chips, and a place found by name in the offline place data.
    ASSERT_TRUE(journey->openMetadataPanel());
    ASSERT_TRUE(journey->typeTitle("Harbour lights"));
    ASSERT_TRUE(journey->addKeywords({ "night", "lights" }));
    ASSERT_TRUE(journey->locateByPlaceSearch("Pari", "Paris", "France"));
    snapshot("08-metadata");
    ASSERT_TRUE(journey->closePanel());
    EXPECT_EQ(screen->kasel->title(), "Harbour lights");
    EXPECT_EQ(screen->kasel->keywords(), "harbour,boats,dusk,night,lights");
    EXPECT_EQ(screen->kasel->locationString(), "Paris, Île-de-France, France");
    ASSERT_TRUE(screen->kasel->geoLocation());
    EXPECT_NEAR(screen->kasel->geoLocation()->coordinate.latitude, 48.8534, 1e-3);
    EXPECT_NEAR(screen->kasel->geoLocation()->coordinate.longitude, 2.3488, 1e-3);
    EXPECT_TRUE(screen->kasel->storeLocation());
    EXPECT_EQ(screen->detailsButtonChangedView->alpha(), 1);

    ASSERT_TRUE(journey->addWatermark("Ada Lens", "© 2026", Journey::Corner::bottomRight));
    EXPECT_EQ(screen->kasel->copyrightName(), "Ada Lens");
    EXPECT_EQ(screen->kasel->copyrightNotice(), "© 2026");
    EXPECT_EQ(screen->kasel->_copyrightPosition(), "bottomRight");
    EXPECT_EQ(photoView->bottomRightCopyrightLabel->text(), "Ada Lens\n© 2026");
    snapshot("09-watermark");
    // Every opening and closing of a panel logs the grid.
    EXPECT_EQ(newEvents(), std::vector<std::string>(6, "split_grid_gridname"));
    EXPECT_TRUE(splitRecords().empty()) << "nothing is stored before the split";

    // Split one row by three: the whole picture and three tiles in the album, with the record's texts.
    ASSERT_TRUE(journey->chooseGrid(1, 3));
    ASSERT_TRUE(journey->split());
    snapshot("10-split-1x3");
    auto records = splitRecords();
    ASSERT_EQ(records.size(), 1u);
    auto first = records.front();
    EXPECT_EQ(first->title(), "Harbour lights");
    EXPECT_EQ(first->keywords(), "harbour,boats,dusk,night,lights");
    EXPECT_EQ(first->location(), "48.85341,2.3488");
    EXPECT_EQ(first->copyrightName(), "Ada Lens");
    EXPECT_EQ(images(first->uuid()).count(), 3u);
    auto photos = splitPhotos(*first);
    ASSERT_EQ(photos.size(), 4u);
    EXPECT_EQ(albumFiles().size(), 4u);
    for (std::size_t k = 0; k < photos.size(); ++k) {
        SCOPED_TRACE("image " + std::to_string(k));
        EXPECT_EQ(photos[k].file.parent_path(), libraryFolder() / "Kasels");
        EXPECT_EQ(photos[k].tag("IPTC:ObjectName"), "Harbour lights");
        EXPECT_EQ(photos[k].tag("IPTC:Caption-Abstract"), "Boats in the old harbour");
        EXPECT_EQ(TestSupport::exiftoolList(photos[k].tags, "IPTC:Keywords"),
            (std::vector<std::string> { "harbour", "boats", "dusk", "night", "lights" }));
        EXPECT_EQ(photos[k].tag("ExifIFD:UserComment"), ExportImageWriter::markerComment(int(k), first->uuid()));
        EXPECT_EQ(photos[k].tag("IFD0:Model"), "iPhone 12 Pro");
        // The split's files carry the place picked for it, and nothing of the photo's own position.
        EXPECT_NEAR(std::stod(photos[k].tag("GPS:GPSLatitude")), 48.8534, 1e-3);
        EXPECT_EQ(photos[k].tag("GPS:GPSLongitudeRef"), "E");
        EXPECT_EQ(photos[k].tag("GPS:GPSAltitude"), "<absent>");
    }
    auto& whole = photos[0];
    EXPECT_EQ(whole.width, 3000);
    EXPECT_EQ(whole.height, 1000);
    // The hand zoom (1.5) and the pan to the left survived the turn: the first tile begins in the red
    // band and ends in the green, the last lies in the blue.
    const Color bands[] = { red, green, blue };
    const int sampleX[] = { 150, 500, 500 };
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("tile " + std::to_string(k + 1));
        auto& tile = photos[std::size_t(k) + 1];
        ASSERT_EQ(tile.width, 1000);
        ASSERT_EQ(tile.height, 1000);
        EXPECT_TRUE(tile.looks(sampleX[k], 500, bands[k]));
        // The watermark lies in the bottom-right corner of the last tile only.
        EXPECT_EQ(tile.lightPixels(700, 900, 1000, 1000) > 0, k == 2);
    }
    EXPECT_GT(whole.lightPixels(2700, 900, 3000, 1000), 0);
    // The turn: the edge between the red and the green band leans.
    auto edge = [&](int y) {
        int x = 0;
        while (x < whole.width && whole.looks(x, y, red))
            ++x;
        return x;
    };
    EXPECT_GT(std::abs(edge(50) - edge(950)), 40);
    // The zoom by hand: the green band, a third of the photo, spans 1.5 thirds of the picture (a
    // zoom refitted to the turn would give it 1.26).
    int greenFrom = edge(500), greenTo = greenFrom + 8;
    while (greenTo < whole.width && whole.looks(greenTo, 500, green))
        ++greenTo;
    EXPECT_NEAR(greenTo - greenFrom, 1500, 60) << "green from " << greenFrom;
    EXPECT_EQ(defaults.integerForKey("numberOfKaselsCreated"), 1);
    EXPECT_TRUE(defaults.boolForKey("EXPORTED"));
    auto splitEvents = newEvents();
    splitEvents.erase(std::remove(splitEvents.begin(), splitEvents.end(), "split_grid_gridname"), splitEvents.end());
    EXPECT_EQ(splitEvents, (std::vector<std::string> { "split_meta_fields", "split_watermark_position",
                               "split_watermark_fields", "split_aligned", "split_photo_time" }));

    // The last tile (listed first) handed to Instagram.
    ASSERT_TRUE(journey->handTileToInstagram(0));
    EXPECT_EQ(answers.system->openedURLs(),
        (std::vector<std::string> { "instagram://library?LocalIdentifier=" + photos[3].identifier }));
    snapshot("11-instagram");
    ASSERT_TRUE(journey->finishSplit());
    EXPECT_FALSE(defaults.hasValueForKey("SPLIT")) << "the drawer went down for the split";
    EXPECT_FALSE(defaults.hasValueForKey("EXPORTED")) << "the home screen took the signal";
    EXPECT_EQ(home->photoDrawerViewController->currentDrawerPosition, KSLDrawerPosition::collapsed);
    snapshot("12-home-after-split");

    // The same photo again, three by three, without other edits.
    ASSERT_TRUE(journey->revealDrawer());
    ASSERT_TRUE(journey->pickPhoto(panorama));
    ASSERT_TRUE(journey->tapSplitButton());
    ASSERT_TRUE(journey->chooseGrid(3, 3));
    ASSERT_TRUE(journey->split());
    snapshot("13-split-3x3");
    ASSERT_TRUE(journey->finishSplit());
    records = splitRecords();
    ASSERT_EQ(records.size(), 2u);
    auto second = records[0] == first ? records[1] : records[0];
    auto grid = splitPhotos(*second);
    ASSERT_EQ(grid.size(), 10u);
    EXPECT_EQ(albumFiles().size(), 14u);
    EXPECT_EQ(grid[0].width, grid[0].height);
    for (std::size_t k = 1; k < grid.size(); ++k) {
        SCOPED_TRACE("tile " + std::to_string(k));
        EXPECT_EQ(grid[k].width * 3, grid[0].width);
        EXPECT_EQ(grid[k].height * 3, grid[0].height);
        EXPECT_EQ(grid[k].tag("IPTC:ObjectName"), "Harbour at dusk");
        EXPECT_EQ(grid[k].tag("ExifIFD:UserComment"), ExportImageWriter::markerComment(int(k), second->uuid()));
        // The square comes from the middle of the panorama: all green.
        EXPECT_TRUE(grid[k].looks(grid[k].width / 2, grid[k].height / 2, green));
    }
    EXPECT_EQ(defaults.integerForKey("numberOfKaselsCreated"), 2);
    snapshot("14-home-two-splits");

    // The home list: newest first.
    auto row = [&](int index) { return journey->homeRow(index); };
    ASSERT_EQ(home->kaselsTableView->numberOfRows(0), 2);
    EXPECT_EQ(row(0)->titleLabel->text(), "Harbour at dusk");
    EXPECT_EQ(row(1)->titleLabel->text(), "Harbour lights");
    newEvents();

    // Re-edited from the home list: the record and every photo of the split take the new title, and
    // the photos now carry the place that was picked.
    ASSERT_TRUE(journey->openSplitFromHomeList(1));
    ASSERT_TRUE(journey->editScreen());
    auto editor = journey->editScreen();
    EXPECT_TRUE(editor->kasel->isSameObject(*first));
    EXPECT_TRUE(journey->waitFor([&] {
        auto picture = std::dynamic_pointer_cast<EditImageTableViewCell>(editor->tableView->cellForRow({ 0, 0 }));
        return picture && picture->largeImageView->image();
    })) << "the edit screen shows the split's picture";
    snapshot("15-edit-screen");
    ASSERT_TRUE(journey->retitleSplit("Harbour lights, re-edited"));
    ASSERT_TRUE(journey->saveEdits());
    EXPECT_EQ(recordOf(first->uuid())->title(), "Harbour lights, re-edited");
    ASSERT_EQ(answers.photos->modificationRequests().size(), 1u);
    EXPECT_EQ(answers.photos->modificationRequests()[0].size(), 4u);
    for (auto& photo : splitPhotos(*first)) {
        SCOPED_TRACE(photo.identifier);
        EXPECT_EQ(photo.tag("IPTC:ObjectName"), "Harbour lights, re-edited");
        EXPECT_EQ(TestSupport::exiftoolList(photo.tags, "IPTC:Keywords"),
            (std::vector<std::string> { "harbour", "boats", "dusk", "night", "lights" }));
        EXPECT_NEAR(std::stod(photo.tag("GPS:GPSLatitude")), 48.8534, 1e-3);
        EXPECT_EQ(photo.tag("GPS:GPSLongitudeRef"), "E");
    }
    EXPECT_EQ(newEvents(), (std::vector<std::string> { "export_edit_fields", "kasels_total_count" }));
    EXPECT_EQ(row(1)->titleLabel->text(), "Harbour lights, re-edited");
    snapshot("16-home-after-reedit");

    // Deleted from the home list by a swipe and the system's confirmation: its ten photos go to the
    // desktop's trash, its records go, the other split stays.
    ASSERT_TRUE(journey->deleteSplitFromHomeList(0));
    snapshot("17-home-after-delete");
    ASSERT_EQ(answers.photos->deletionRequests().size(), 1u);
    EXPECT_EQ(answers.photos->deletionRequests()[0].size(), 10u);
    EXPECT_EQ(trashedFiles(), 10u);
    EXPECT_EQ(albumFiles().size(), 4u);
    records = splitRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records.front()->isSameObject(*first));
    EXPECT_TRUE(images(second->uuid()).isEmpty());
    EXPECT_EQ(images(first->uuid()).count(), 3u);
    EXPECT_FALSE(defaults.hasValueForKey("DELETING"));
    EXPECT_EQ(home->kaselsTableView->numberOfRows(0), 1);

    // The photos the user took are exactly as they were.
    for (auto& [name, bytes] : sources)
        EXPECT_EQ(contents(libraryFolder() / name), bytes) << name << " changed";
}
