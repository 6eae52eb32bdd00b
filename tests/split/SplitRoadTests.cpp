// The whole road of a split through the screen: Split, the files in the album "Kasels" in date order
// with their tile geometry, metadata and watermark, the source photo untouched, the record and its
// tile records, the counters, the tiles listed last first and one handed to Instagram (or the store
// page offered); and the three ways a run stops (a failed save, a failed album creation, a failed
// fetch) without leaving anything behind.
#include "core/Metadata/ImageFileCache.h"
#include "core/Records/DefaultDatabase.h"
#include "core/Records/SplitJournal.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/uikit/Application/ScriptedSystemPolicy.h"
#include "platform/uikit/Controllers/UIAlertController.h"
#include "split/Export/ExportedImageCollectionViewCell.h"
#include "split/Export/SplitAlbumSaver.h"
#include "tests/split/SplitScreenFixture.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/UnwritableFolder.h"

#include <algorithm>
#include <cstdlib>

using namespace Kasels;
namespace fs = std::filesystem;

namespace {

using Color = TestSupport::FixtureColor;
const Color red { 255, 0, 0 }, green { 0, 255, 0 }, blue { 0, 0, 255 }, white { 255, 255, 255 };

// A saved photo as a reader of the library sees it.
struct SavedPhoto {
    std::string identifier;
    fs::path file;
    Foundation::Date created;
    int width { 0 };
    int height { 0 };
    std::vector<unsigned char> rgb;

    bool looks(int x, int y, Color color) const
    {
        auto* p = &rgb[static_cast<std::size_t>((y * width + x) * 3)];
        return std::abs(p[0] - color.red) < 24 && std::abs(p[1] - color.green) < 24 && std::abs(p[2] - color.blue) < 24;
    }
    // Pixels of the rectangle clearly lighter than `color` (watermark text over it).
    int lighterPixels(int left, int top, int right, int bottom, Color color) const
    {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                auto* p = &rgb[static_cast<std::size_t>((y * width + x) * 3)];
                count += p[0] + p[1] + p[2] > color.red + color.green + color.blue + 150;
            }
        return count;
    }
};

class SplitRoad : public SplitScreenFixture {
protected:
    void SetUp() override
    {
        launchApplication();
        urls = UIKit::ScriptedSystemPolicy::create();
        urls->setOpenAnswer(true);
        UIKit::UIApplication::setSystemPolicy(urls);
    }

    // Three bands, red, green and blue, 3000 by 1000, with a camera's metadata.
    static Foundation::Data bandsPhoto()
    {
        auto fixture = TestSupport::cameraPhoto();
        fixture.width = 3000;
        fixture.height = 1000;
        fixture.bands = { red, green, blue };
        return TestSupport::makeJPEG(fixture);
    }

    // A camera photo stored sideways (1200 by 900) with orientation 6: upright it is 900 by 1200,
    // blue top left, red top right, white bottom left, green bottom right.
    static Foundation::Data sidewaysCameraPhoto()
    {
        auto fixture = TestSupport::cameraPhoto();
        fixture.width = 1200;
        fixture.height = 900;
        for (auto& [key, value] : fixture.exif)
            if (key == "Exif.Image.Orientation")
                value = "6";
        return TestSupport::makeJPEG(fixture);
    }

    void selectGrid(int rows, int columns, bool portrait)
    {
        screen->editGridViewController->isPortrait = portrait;
        screen->gridTypeSelected(KaselGridType::create(rows, columns, portrait));
        driver->runUntilIdle();
    }

    // Taps Split and waits for the saved tiles with the Instagram card up.
    void splitAndWait()
    {
        ASSERT_TRUE(driver->tap(screen->splitButton));
        ASSERT_TRUE(driver->waitUntil([&] { return screen->exported && !screen->exportedInstagramViewIsHidden; }, 120));
        driver->advance(1);
    }

    SavedPhoto savedPhoto(const std::string& identifier)
    {
        SavedPhoto photo;
        photo.identifier = identifier;
        auto asset = Photos::PHAsset::fetchAssetsWithLocalIdentifiers({ identifier }, std::nullopt)->firstObject();
        if (!asset)
            return photo;
        photo.file = Photos::PHPhotoLibrary::sharedPhotoLibrary()->fileOf(*asset->record());
        photo.created = asset->creationDate.value_or(Foundation::Date());
        auto bytes = Foundation::FileManager::defaultManager().contents(photo.file).value_or(Foundation::Data {});
        photo.rgb = TestSupport::decodedRGB(bytes.data(), bytes.size(), photo.width, photo.height);
        return photo;
    }

    // The split's whole picture, then its tiles by index.
    std::vector<SavedPhoto> splitPhotos(const Kasel& record)
    {
        std::vector<SavedPhoto> photos { savedPhoto(record.localIdentifier()) };
        for (auto& tile : images(record.uuid()).sorted("index").array())
            photos.push_back(savedPhoto(tile->localIdentifier()));
        return photos;
    }

    // A stopped run tells the user, and its OK leads back to the photo drawer.
    void expectSplitNotSavedAndBack()
    {
        auto navigation = screen->navigationController();
        ASSERT_TRUE(navigation);
        ASSERT_TRUE(driver->waitUntil([&] { return screen->presentedViewController() != nullptr; }, 120));
        driver->advance(1);
        auto alert = std::dynamic_pointer_cast<UIKit::UIAlertController>(screen->presentedViewController());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "Split Not Saved");
        EXPECT_FALSE(screen->exported);
        ASSERT_TRUE(driver->tap("OK"));
        ASSERT_TRUE(driver->waitUntil([&] { return navigation->topViewController() != screen; }, 10));
        driver->advance(2);
    }

    std::vector<std::shared_ptr<Kasel>> records() { return openDefaultDatabase()->objects<Kasel>().array(); }
    std::size_t tileRecordCount() { return openDefaultDatabase()->objects<KaselImage>().count(); }

    fs::path libraryFolder() { return Photos::PHPhotoLibrary::sharedPhotoLibrary()->libraryFolder(); }
    std::size_t albumFileCount()
    {
        auto album = libraryFolder() / "Kasels";
        if (!fs::is_directory(album))
            return 0;
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(album), fs::directory_iterator()));
    }

    Foundation::Data sourceBytes()
    {
        return Foundation::FileManager::defaultManager().contents(savedPhoto(photoIdentifier).file).value_or(Foundation::Data {});
    }

    std::vector<std::string> tileLabels()
    {
        std::vector<std::string> labels;
        auto list = screen->exportedImagesCollectionView;
        for (int item = 0; item < list->numberOfItems(0); ++item)
            if (auto cell = std::dynamic_pointer_cast<ExportedImageCollectionViewCell>(list->cellForItem({ item, 0 })))
                labels.push_back(cell->textLabel->text());
        return labels;
    }

    // Nothing recorded or counted, the exporting panel still up, the album empty, no cache file.
    void expectNothingLeft()
    {
        EXPECT_TRUE(records().empty());
        EXPECT_EQ(tileRecordCount(), 0u);
        EXPECT_EQ(albumFileCount(), 0u);
        EXPECT_EQ(Foundation::UserDefaults::standard().integerForKey("numberOfKaselsCreated"), 0);
        EXPECT_FALSE(Foundation::UserDefaults::standard().boolForKey("EXPORTED"));
        // The cached copy is removed on a background queue, which a busy machine may run late.
        EXPECT_TRUE(driver->waitUntil(
            [&] { return !fs::exists(ImageFileCache::cachedImagePath(photoIdentifier)); }, 30));
        // No journal, and no file of the split waiting to go into the album.
        EXPECT_TRUE(!fs::exists(SplitJournal::folder()) || fs::is_empty(SplitJournal::folder()));
        for (auto& entry : fs::directory_iterator(Foundation::Sandbox::temporary()))
            EXPECT_FALSE(entry.path().filename().string().starts_with("split-")) << entry.path();
    }

    std::shared_ptr<UIKit::ScriptedSystemPolicy> urls;
};

std::string tag(const nlohmann::json& tags, const std::string& key)
{
    if (!tags.contains(key))
        return "";
    return tags[key].is_string() ? tags[key].get<std::string>() : tags[key].dump();
}

} // namespace

TEST_F(SplitRoad, ThreeBandsSplitOneByThree)
{
    openSplitScreen(bandsPhoto());
    ASSERT_FALSE(HasFatalFailure());
    auto before = sourceBytes();
    screen->kasel->setCopyrightName("Ada Example");
    screen->kasel->setCopyrightPosition(EditCopyrightPosition::bottomRight);
    splitAndWait();
    ASSERT_FALSE(HasFatalFailure());
    writeScreenshot("split-exported-1x3");

    auto saved = records();
    ASSERT_EQ(saved.size(), 1u);
    auto& record = *saved.front();
    EXPECT_NE(record.localIdentifier(), photoIdentifier);
    EXPECT_EQ(record.appVersion(), "2.0");
    EXPECT_EQ(tileRecordCount(), 3u);
    auto photos = splitPhotos(record);
    ASSERT_EQ(photos.size(), 4u);
    EXPECT_EQ(albumFileCount(), 4u);
    for (std::size_t k = 0; k < photos.size(); ++k) {
        SCOPED_TRACE("image " + std::to_string(k));
        EXPECT_EQ(photos[k].file.parent_path(), libraryFolder() / "Kasels");
        if (k > 0) {
            EXPECT_LT(photos[k - 1].created, photos[k].created);
        }
        auto tags = TestSupport::exiftool(photos[k].file);
        EXPECT_EQ(tag(tags, "ExifIFD:UserComment"), ExportImageWriter::markerComment(int(k), record.uuid()));
        EXPECT_EQ(tag(tags, "IPTC:ObjectName"), "Harbour at dusk");
        EXPECT_EQ(TestSupport::exiftoolList(tags, "IPTC:Keywords"), (std::vector<std::string> { "harbour", "boats", "dusk" }));
        EXPECT_EQ(tag(tags, "IFD0:Orientation"), "1");
    }

    // The whole picture is the photo; each tile one band, exact to its edges.
    auto& whole = photos[0];
    ASSERT_EQ(whole.width, 3000);
    ASSERT_EQ(whole.height, 1000);
    Color bands[] = { red, green, blue };
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("tile " + std::to_string(k + 1));
        EXPECT_TRUE(whole.looks(k * 1000 + 500, 500, bands[k]));
        auto& tile = photos[static_cast<std::size_t>(k) + 1];
        ASSERT_EQ(tile.width, 1000);
        ASSERT_EQ(tile.height, 1000);
        for (int x : { 1, 500, 998 })
            for (int y : { 1, 500 })
                EXPECT_TRUE(tile.looks(x, y, bands[k])) << x << "," << y;
        // The watermark falls into the bottom-right tile only.
        EXPECT_EQ(tile.lighterPixels(600, 850, 1000, 1000, bands[k]) > 0, k == 2);
    }
    EXPECT_GT(whole.lighterPixels(2600, 850, 3000, 1000, blue), 0);
    EXPECT_EQ(whole.lighterPixels(0, 0, 2000, 1000, red), 0);
    EXPECT_EQ(sourceBytes(), before);

    auto& defaults = Foundation::UserDefaults::standard();
    EXPECT_EQ(defaults.integerForKey("numberOfKaselsCreated"), 1);
    EXPECT_TRUE(defaults.boolForKey("EXPORTED"));
    EXPECT_EQ(screen->exportingPercentageLabel->text(), "100% Complete");
    std::vector<std::string> progress;
    for (auto& line : console->lines())
        if (line.rfind("progress ", 0) == 0)
            progress.push_back(line.substr(9));
    // The first split makes the album and starts again from the slicing, so the data comes twice.
    EXPECT_EQ(progress,
        (std::vector<std::string> { "0.3", "0.3", "0.5", "0.5", "0.5", "0.5", "0.75", "0.75", "0.75", "0.75", "1.0" }));
    EXPECT_EQ(screen->exportingInfoLabel->text(), "Finishing up export…");
    EXPECT_EQ(eventNames(), (std::vector<std::string> { "split_photo_no_edits", "split_aligned", "split_photo_time" }));
    EXPECT_EQ(tileLabels(), (std::vector<std::string> { "3/3", "2/3", "1/3" }));
    auto selected = screen->exportedImagesCollectionView->indexPathsForSelectedItems();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected.front().item(), 0);

    // Without Instagram the store page is offered; with it, the last tile is handed over.
    ASSERT_TRUE(driver->tap(screen->exportInstagramModalView->postToInstagramButton));
    driver->advance(1);
    std::shared_ptr<UIKit::UIViewController> presenter = screen;
    if (!presenter->presentedViewController())
        presenter = screen->navigationController();
    auto alert = std::dynamic_pointer_cast<UIKit::UIAlertController>(presenter->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Instagram Not Installed");
    writeScreenshot("split-instagram-not-installed");
    ASSERT_TRUE(driver->tap("Cancel"));
    driver->advance(1);
    EXPECT_TRUE(urls->openedURLs().empty());

    urls->setHandledSchemes({ "instagram" });
    ASSERT_TRUE(driver->tap(screen->exportInstagramModalView->postToInstagramButton));
    driver->advance(1);
    EXPECT_EQ(urls->openedURLs(),
        (std::vector<std::string> { "instagram://library?LocalIdentifier=" + photos[3].identifier }));

    // Another tile moves the selection under the card; tapping it again, or the card's close
    // button, puts the card away and lights every tile.
    auto list = screen->exportedImagesCollectionView;
    auto card = screen->exportInstagramModalView;
    auto cardFrame = card->frame();
    auto root = screen->view();
    EXPECT_EQ(root->bounds().height() - cardFrame.minY(), 355 + root->safeAreaInsets().bottom);
    EXPECT_EQ(cardFrame.width(), root->bounds().width() - 20);
    auto cell = [&](int item) { return std::dynamic_pointer_cast<ExportedImageCollectionViewCell>(list->cellForItem({ item, 0 })); };
    ASSERT_TRUE(driver->tap(cell(1)));
    driver->advance(1);
    EXPECT_EQ(list->indexPathsForSelectedItems(), (std::vector<UIKit::IndexPath> { { 1, 0 } }));
    EXPECT_EQ(cell(0)->imageView->alpha(), 0.4);
    EXPECT_EQ(cell(1)->imageView->alpha(), 1.0);
    EXPECT_EQ(card->frame(), cardFrame);
    ASSERT_TRUE(driver->tap(screen->exportInstagramModalView->postToInstagramButton));
    driver->advance(1);
    EXPECT_EQ(urls->openedURLs().back(), "instagram://library?LocalIdentifier=" + photos[2].identifier);

    ASSERT_TRUE(driver->tap(cell(1)));
    driver->advance(1);
    EXPECT_TRUE(screen->exportedInstagramViewIsHidden);
    EXPECT_EQ(card->frame().minY(), screen->view()->bounds().height());
    for (int item = 0; item < 3; ++item)
        EXPECT_EQ(cell(item)->imageView->alpha(), 1.0) << item;
    EXPECT_EQ(screen->exportedDoneButton->alpha(), 1.0);

    ASSERT_TRUE(driver->tap(cell(2)));
    driver->advance(1);
    EXPECT_FALSE(screen->exportedInstagramViewIsHidden);
    ASSERT_TRUE(driver->tap(card->dismissButton));
    driver->advance(1);
    EXPECT_TRUE(screen->exportedInstagramViewIsHidden);
    EXPECT_TRUE(list->indexPathsForSelectedItems().empty());

    // A tile whose save failed has no identifier: its copy button hands nothing over.
    (*screen->exportedSplitImageLocalIdentifiers)[0] = "";
    ASSERT_TRUE(driver->tap(cell(2)));
    driver->advance(1);
    auto opened = urls->openedURLs().size();
    ASSERT_TRUE(driver->tap(screen->exportInstagramModalView->postToInstagramButton));
    driver->advance(1);
    EXPECT_EQ(urls->openedURLs().size(), opened);
}

TEST_F(SplitRoad, TheProgressReadsWhatTheBarShowsAndTheSavedStateFollowsAtOnce)
{
    openSplitScreen(bandsPhoto());
    ASSERT_FALSE(HasFatalFailure());
    auto bar = screen->exportingProgressView;
    // The share of the bar drawn filled now, animations included.
    auto drawn = [&] {
        auto& fill = *bar->subviews().front()->layer();
        return fill.presentation().bounds.width() / bar->bounds().width();
    };
    std::vector<std::string> infos, percents;
    auto sample = [&] {
        auto info = screen->exportingInfoLabel->text(), percent = screen->exportingPercentageLabel->text();
        if (infos.empty() || infos.back() != info)
            infos.push_back(info);
        if (!percent.empty() && (percents.empty() || percents.back() != percent)) {
            percents.push_back(percent);
            EXPECT_GE(drawn() + 0.005, std::stod(percent) / 100) << percent << " over a bar drawn at " << drawn();
        }
    };
    ASSERT_TRUE(driver->tap(screen->splitButton));
    ASSERT_TRUE(driver->waitUntil(
        [&] {
            sample();
            return console->contains("time elapsed: ");
        },
        120));
    // The text reaches 100% only once the bar is full, as the saved state comes in.
    ASSERT_TRUE(driver->waitUntil(
        [&] {
            sample();
            return screen->exportingPercentageLabel->text() == "100% Complete";
        },
        1));
    EXPECT_DOUBLE_EQ(drawn(), 1);
    // The steps come in order, none twice (some may pass within one frame).
    auto inOrder = [](const std::vector<std::string>& seen, const std::vector<std::string>& steps) {
        auto next = steps.begin();
        for (auto& text : seen) {
            next = std::find(next, steps.end(), text);
            if (next == steps.end())
                return false;
            ++next;
        }
        return true;
    };
    EXPECT_TRUE(inOrder(percents, { "30% Complete", "50% Complete", "75% Complete", "100% Complete" }))
        << testing::PrintToString(percents);
    EXPECT_TRUE(inOrder(infos,
        { "Applying metadata…", "2 of 4 photos", "3 of 4 photos", "4 of 4 photos", "Finishing up export…" }))
        << testing::PrintToString(infos);
    EXPECT_EQ(infos.back(), "Finishing up export…");
    // Reported once per written image and once per saved one (the run starts again once the album is
    // made, so 0.3 may come twice), never going back.
    std::vector<double> progress;
    for (auto& line : console->lines())
        if (line.starts_with("progress "))
            progress.push_back(std::stod(line.substr(9)));
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << testing::PrintToString(progress);
    EXPECT_EQ(std::count(progress.begin(), progress.end(), 0.5), 4);
    EXPECT_EQ(std::count(progress.begin(), progress.end(), 0.75), 4);
    EXPECT_EQ(progress.back(), 1);

    // Within a second of the files being saved the tiles and their texts are in place.
    driver->advance(1.1);
    EXPECT_EQ(screen->exportedImagesSecondView->layer()->presentation().opacity, 1);
    EXPECT_TRUE(screen->exportedImagesView->layer()->presentation().transform.isIdentity());
    EXPECT_EQ(screen->exportingContainer->layer()->presentation().opacity, 0);

}

TEST_F(SplitRoad, ACameraPhotoTurnedUprightSplitThreeByThreeThenPortraitOneByTwo)
{
    auto bytes = sidewaysCameraPhoto();
    openSplitScreen(bytes);
    ASSERT_FALSE(HasFatalFailure());
    selectGrid(3, 3, false);
    splitAndWait();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(tileLabels().front(), "9/9");
    ASSERT_TRUE(driver->tap(screen->exportedDoneButton));
    driver->advance(1);
    EXPECT_TRUE(Foundation::UserDefaults::standard().boolForKey("SPLIT"));

    openSplitScreen(bytes);
    ASSERT_FALSE(HasFatalFailure());
    selectGrid(1, 2, true);
    splitAndWait();
    ASSERT_FALSE(HasFatalFailure());
    writeScreenshot("split-exported-portrait-1x2");

    auto saved = records();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(tileRecordCount(), 11u);
    EXPECT_EQ(Foundation::UserDefaults::standard().integerForKey("numberOfKaselsCreated"), 2);

    // 3 x 3: a square from the upright photo's middle; its corner tiles show the four quadrants.
    auto grid = splitPhotos(*saved[0]);
    ASSERT_EQ(grid.size(), 10u);
    EXPECT_EQ(grid[0].width, 900);
    EXPECT_EQ(grid[0].height, 900);
    for (std::size_t k = 1; k < grid.size(); ++k) {
        EXPECT_EQ(grid[k].width, 300) << k;
        EXPECT_EQ(grid[k].height, 300) << k;
        EXPECT_EQ(tag(TestSupport::exiftool(grid[k].file), "IFD0:Orientation"), "1");
    }
    struct Corner {
        std::size_t tile;
        Color color;
    };
    for (auto corner : { Corner { 1, blue }, Corner { 3, red }, Corner { 7, white }, Corner { 9, green } })
        for (int x : { 2, 150, 297 })
            for (int y : { 2, 150, 297 })
                EXPECT_TRUE(grid[corner.tile].looks(x, y, corner.color)) << "tile " << corner.tile << " at " << x << "," << y;

    // Portrait 1 x 2: tiles 1.25 times as high as wide, each spanning both quadrants of its side.
    auto portrait = splitPhotos(*saved[1]);
    ASSERT_EQ(portrait.size(), 3u);
    EXPECT_EQ(portrait[0].width, 900);
    EXPECT_EQ(portrait[0].height, 562);
    for (std::size_t k = 1; k < 3; ++k) {
        EXPECT_EQ(portrait[k].width, 450);
        EXPECT_EQ(portrait[k].height, 562);
    }
    EXPECT_TRUE(portrait[1].looks(10, 10, blue));
    EXPECT_TRUE(portrait[1].looks(440, 550, white));
    EXPECT_TRUE(portrait[2].looks(10, 10, red));
    EXPECT_TRUE(portrait[2].looks(440, 550, green));
}

TEST_F(SplitRoad, AFailedSaveRecordsNothing)
{
    openSplitScreen(bandsPhoto());
    ASSERT_FALSE(HasFatalFailure());
    bool made = false;
    SplitAlbumSaver::createAppAlbum([&](bool success, auto) { made = success; });
    ASSERT_TRUE(driver->waitUntil([&] { return made; }));
    TestSupport::UnwritableFolder album(libraryFolder() / "Kasels");
    if (!album.isSet())
        GTEST_SKIP() << TestSupport::UnwritableFolder::unavailableReason();

    ASSERT_TRUE(driver->tap(screen->splitButton));
    ASSERT_TRUE(driver->waitUntil(
        [&] { return console->contains("storeSplitRecord: the whole picture was not saved"); }, 120));
    ASSERT_NO_FATAL_FAILURE(expectSplitNotSavedAndBack());
    EXPECT_TRUE(console->contains("saveImage: there was a problem: "));
    expectNothingLeft();
}

TEST_F(SplitRoad, AFailedAlbumCreationEndsTheRun)
{
    openSplitScreen(bandsPhoto());
    ASSERT_FALSE(HasFatalFailure());
    TestSupport::UnwritableFolder library(libraryFolder());
    if (!library.isSet())
        GTEST_SKIP() << TestSupport::UnwritableFolder::unavailableReason();

    ASSERT_TRUE(driver->tap(screen->splitButton));
    ASSERT_TRUE(driver->waitUntil([&] { return console->contains("createAppAlbum: "); }, 120));
    ASSERT_NO_FATAL_FAILURE(expectSplitNotSavedAndBack());
    EXPECT_FALSE(fs::exists(libraryFolder() / "Kasels"));
    expectNothingLeft();
}

TEST_F(SplitRoad, AFailedFetchStopsTheExportAndAStaleCacheIsNotUsed)
{
    auto bytes = bandsPhoto();
    openSplitScreen(bytes);
    ASSERT_FALSE(HasFatalFailure());
    // A copy an earlier run left behind, which must not stand in for the photo's data.
    auto stale = ImageFileCache::cachedImagePath(photoIdentifier);
    fs::create_directories(stale.parent_path());
    ASSERT_FALSE(Foundation::FileManager::defaultManager().writeAtomically(
        stale, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    Photos::PHPhotoLibrary::sharedPhotoLibrary()->keepInCloud(photoIdentifier, { 0.2, 4, true });

    ASSERT_TRUE(driver->tap(screen->splitButton));
    ASSERT_NO_FATAL_FAILURE(expectSplitNotSavedAndBack());
    expectNothingLeft();
}
