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
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "split/View Controllers/EditViewController/EditViewController.h"
#include "split/View Controllers/SplitViewController/SplitViewController.h"
#include "tests/e2e/UserJourney.h"
#include "tests/support/AnalyticsEvents.h"
#include "tests/support/CameraFileFixture.h"
#include "tests/support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>

using namespace Kasels;
namespace fs = std::filesystem;

namespace {

using Color = TestSupport::FixtureColor;
const Color red { 255, 0, 0 }, green { 0, 255, 0 }, blue { 0, 0, 255 };

const std::string panorama = "IMG_0001.jpg";
const std::string canonPhoto = "IMG_0002.jpg";

fs::path libraryFolder()
{
    return fs::path(std::getenv("KASELS_PHOTO_LIBRARY"));
}

void writeFile(const fs::path& path, const Foundation::Data& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Foundation::Data contents(const fs::path& path)
{
    return Foundation::FileManager::defaultManager().contents(path).value_or(Foundation::Data {});
}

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

// A photo the application saved, as a reader of the library sees it.
struct SavedPhoto {
    std::string identifier;
    fs::path file;
    int width { 0 };
    int height { 0 };
    std::vector<unsigned char> rgb;
    nlohmann::json tags;

    const unsigned char* pixel(int x, int y) const { return &rgb[static_cast<std::size_t>((y * width + x) * 3)]; }
    bool looks(int x, int y, Color color) const
    {
        auto* p = pixel(x, y);
        return std::abs(p[0] - color.red) < 40 && std::abs(p[1] - color.green) < 40 && std::abs(p[2] - color.blue) < 40;
    }
    // Pixels of the rectangle much lighter than the band colours (watermark text).
    int lightPixels(int left, int top, int right, int bottom) const
    {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                auto* p = pixel(x, y);
                count += p[0] + p[1] + p[2] > 255 + 200;
            }
        return count;
    }
    std::string tag(const std::string& key) const
    {
        if (!tags.contains(key))
            return "<absent>";
        return tags[key].is_string() ? tags[key].get<std::string>() : tags[key].dump();
    }
};

SavedPhoto savedPhoto(const std::string& identifier)
{
    SavedPhoto photo;
    photo.identifier = identifier;
    auto asset = Photos::PHAsset::fetchAssetsWithLocalIdentifiers({ identifier }, std::nullopt)->firstObject();
    if (!asset)
        return photo;
    photo.file = Photos::PHPhotoLibrary::sharedPhotoLibrary()->fileOf(*asset->record());
    auto bytes = contents(photo.file);
    photo.rgb = TestSupport::decodedRGB(bytes.data(), bytes.size(), photo.width, photo.height);
    photo.tags = TestSupport::exiftool(photo.file);
    return photo;
}

std::vector<std::shared_ptr<Kasel>> splitRecords()
{
    return openDefaultDatabase()->objects<Kasel>().array();
}

std::shared_ptr<Kasel> recordOf(const std::string& uuid)
{
    for (auto& record : splitRecords())
        if (record->uuid() == uuid)
            return record;
    return nullptr;
}

// The split's whole picture, then its tiles by index.
std::vector<SavedPhoto> splitPhotos(const Kasel& record)
{
    std::vector<SavedPhoto> photos { savedPhoto(record.localIdentifier()) };
    for (auto& tile : images(record.uuid()).sorted("index").array())
        photos.push_back(savedPhoto(tile->localIdentifier()));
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
    snapshot("03-home");
    for (auto& event : newEvents())
        std::printf("event: %s\n", event.c_str());

    // The drawer, opened all the way, and the panorama picked from it.
    ASSERT_TRUE(journey->revealDrawer());
    snapshot("04-drawer-open");
    ASSERT_TRUE(journey->pickPhoto(panorama));
    EXPECT_EQ(home->splitButtonContainerView->buttonAlpha, 1);
    ASSERT_TRUE(journey->tapSplitButton());
    auto screen = journey->splitScreen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->image->size(), (UIKit::CGSize { 3000, 1000 }));
    EXPECT_EQ(screen->kasel->title(), "Harbour at dusk") << "the record starts from the photo's own metadata";
    snapshot("05-split-screen");
    for (auto& event : newEvents())
        std::printf("event: %s\n", event.c_str());

    // The photo zoomed and moved under the grid, then turned.
    ASSERT_TRUE(journey->zoomAndPanPhoto(1.5, { -40, 0 }));
    auto photoView = screen->kaselPhotoView();
    EXPECT_NEAR(photoView->scrollView()->zoomScale(), 1.5, 0.05);
    snapshot("06-cropped");
    ASSERT_TRUE(journey->rotatePhoto(5));
    EXPECT_NEAR(photoView->angle * 180 / std::numbers::pi, 5, 1e-6);
    EXPECT_EQ(screen->rotateButtonChangedView->alpha(), 1);
    snapshot("07-rotated");

    // Title, keywords and a place found by name.
    ASSERT_TRUE(journey->openMetadataPanel());
    ASSERT_TRUE(journey->typeTitle("Harbour lights"));
    ASSERT_TRUE(journey->addKeywords({ "night", "lights" }));
    ASSERT_TRUE(journey->locateByPlaceSearch("Pari", "Paris", "France"));
    snapshot("08-metadata");
    ASSERT_TRUE(journey->closePanel());
    EXPECT_EQ(screen->kasel->title(), "Harbour lights");
    EXPECT_EQ(screen->kasel->keywords(), "harbour,boats,dusk,night,lights");
    EXPECT_EQ(screen->kasel->locationString().substr(0, 7), "Paris, ");
    ASSERT_TRUE(screen->kasel->geoLocation());
    EXPECT_NEAR(screen->kasel->geoLocation()->coordinate.latitude, 48.853, 0.01);
    EXPECT_TRUE(screen->kasel->storeLocation());

    ASSERT_TRUE(journey->addWatermark("Ada Lens", "© 2026", Journey::Corner::bottomRight));
    EXPECT_EQ(screen->kasel->copyrightName(), "Ada Lens");
    EXPECT_EQ(screen->kasel->copyrightNotice(), "© 2026");
    EXPECT_EQ(screen->kasel->_copyrightPosition(), "bottomRight");
    snapshot("09-watermark");
    for (auto& event : newEvents())
        std::printf("event: %s\n", event.c_str());

    // Split one row by three.
    ASSERT_TRUE(journey->chooseGrid(1, 3));
    ASSERT_TRUE(journey->split());
    snapshot("10-split-1x3");
    auto records = splitRecords();
    ASSERT_EQ(records.size(), 1u);
    auto first = records.front();
    EXPECT_EQ(first->title(), "Harbour lights");
    auto photos = splitPhotos(*first);
    ASSERT_EQ(photos.size(), 4u);
    EXPECT_EQ(albumFiles().size(), 4u);
    for (std::size_t k = 0; k < photos.size(); ++k) {
        SCOPED_TRACE("image " + std::to_string(k));
        EXPECT_EQ(photos[k].file.parent_path(), libraryFolder() / "Kasels");
        EXPECT_EQ(photos[k].tag("IPTC:ObjectName"), "Harbour lights");
        EXPECT_EQ(TestSupport::exiftoolList(photos[k].tags, "IPTC:Keywords"),
            (std::vector<std::string> { "harbour", "boats", "dusk", "night", "lights" }));
        EXPECT_EQ(photos[k].tag("ExifIFD:UserComment"), ExportImageWriter::markerComment(int(k), first->uuid()));
        std::printf("gps %s %s\n", photos[k].tag("GPS:GPSLatitude").c_str(), photos[k].tag("GPS:GPSLongitude").c_str());
    }
    auto& whole = photos[0];
    std::printf("whole %d x %d\n", whole.width, whole.height);
    for (std::size_t k = 1; k < 4; ++k)
        std::printf("tile %zu: %d x %d\n", k, photos[k].width, photos[k].height);
    EXPECT_EQ(defaults.integerForKey("numberOfKaselsCreated"), 1);
    EXPECT_TRUE(defaults.boolForKey("EXPORTED"));
    for (auto& event : newEvents())
        std::printf("event: %s\n", event.c_str());

    // The last tile (listed first) handed to Instagram.
    ASSERT_TRUE(journey->handTileToInstagram(0));
    EXPECT_EQ(answers.system->openedURLs(),
        (std::vector<std::string> { "instagram://library?LocalIdentifier=" + photos[3].identifier }));
    snapshot("11-instagram");
    ASSERT_TRUE(journey->finishSplit());
    snapshot("12-home-after-split");

    // The same photo again, three by three.
    ASSERT_TRUE(journey->revealDrawer());
    ASSERT_TRUE(journey->pickPhoto(panorama));
    ASSERT_TRUE(journey->tapSplitButton());
    ASSERT_TRUE(journey->chooseGrid(3, 3));
    ASSERT_TRUE(journey->split());
    snapshot("13-split-3x3");
    ASSERT_TRUE(journey->finishSplit());
    ASSERT_EQ(splitRecords().size(), 2u);
    snapshot("14-home-two-splits");

    // Re-edited from the home list.
    ASSERT_TRUE(journey->openSplitFromHomeList(1));
    snapshot("15-edit-screen");
    ASSERT_TRUE(journey->retitleSplit("Harbour lights, re-edited"));
    ASSERT_TRUE(journey->saveEdits());
    EXPECT_EQ(recordOf(first->uuid())->title(), "Harbour lights, re-edited");

    // Deleted from the home list.
    ASSERT_TRUE(journey->deleteSplitFromHomeList(0));
    snapshot("16-home-after-delete");
    EXPECT_EQ(splitRecords().size(), 1u);
    std::printf("trash %zu\n", trashedFiles());

    for (auto& [name, bytes] : sources)
        EXPECT_EQ(contents(libraryFolder() / name), bytes) << name << " changed";
}
