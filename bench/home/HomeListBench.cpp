// The home list at a heavy user's size: 10,000 splits of 3 tiles, each whole picture a photo of the
// library. Times, beside the store's own work as the bound:
//  - the home query and its first delivery: from starting the observation to the list replaced and
//    the table laid out with its first screenful of rows (the visible splits ordered by their newest
//    tile, the first screenful's records and photo sizes read, their pictures requested), and on to
//    the whole list following, against reading the same splits and tiles from the store and
//    observing the query bare;
//  - scrolling: the home screen scrolled by 10,000 points in steps of 10, each frame laid out and
//    drawn at 2x into a phone-sized surface, against a plain table of the same row heights showing a
//    fixed picture and title.
// Run by hand: build/bench/home/home_list_bench [frame.png]. Uses a fresh temporary sandbox.
#include "core/Records/DefaultDatabase.h"
#include "core/Records/KaselImage.h"
#include "core/Startup/AppDelegate.h"
#include "home/HomeViewController.h"
#include "home/MainStoryboard.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UUID.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/photos/PHAssetChangeRequest.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/photos/PHScriptedSystemPolicy.h"
#include "platform/shell/TestDriver.h"
#include "platform/uikit/ViewRenderer.h"
#include "bench/support/PanoramaPhoto.h"

#include <algorithm>
#include <cairo.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <random>

using namespace Kasels;
using namespace UIKit;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int splitCount = 10000;
constexpr int tilesPerSplit = 3;
constexpr CGFloat scale = 2;

double since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Timing {
    std::vector<double> frames;

    double mean() const { return std::accumulate(frames.begin(), frames.end(), 0.0) / static_cast<double>(frames.size()); }
    void report(const char* what) const
    {
        auto sorted = frames;
        std::sort(sorted.begin(), sorted.end());
        std::printf("%-46s mean %6.3f ms  median %6.3f  p95 %6.3f  worst %6.3f  (%zu frames)\n", what, mean(),
            sorted[sorted.size() / 2], sorted[sorted.size() * 95 / 100], sorted.back(), sorted.size());
    }
};

// The whole pictures in the library (a few proportions, as panoramas come) and the records.
void addSplits()
{
    std::vector<Foundation::Data> pictures;
    for (auto [width, height] : std::vector<std::pair<int, int>> { { 360, 120 }, { 480, 120 }, { 300, 150 }, { 400, 100 } })
        pictures.push_back(BenchSupport::makePanoramaPhoto(width, height));
    std::vector<std::string> photos;
    auto start = Clock::now();
    auto error = Photos::PHPhotoLibrary::sharedPhotoLibrary()->performChangesAndWait([&] {
        for (int split = 0; split < splitCount; ++split) {
            auto request = Photos::PHAssetCreationRequest::creationRequestForAsset();
            request->addResourceWithType(Photos::PHAssetResourceType::photo, pictures[split % pictures.size()]);
            photos.push_back(request->placeholderForCreatedAsset()->localIdentifier);
        }
    });
    if (error)
        std::printf("saving the photos failed: %s\n", error->description().c_str());
    std::printf("(set-up: %d photos saved in %.0f ms)\n", splitCount, since(start));

    std::mt19937 random(11);
    auto database = openDefaultDatabase();
    database->write([&] {
        for (int split = 0; split < splitCount; ++split) {
            auto uuid = Foundation::UUID().uuidString();
            auto kasel = Kasel::create();
            kasel->setUuid(uuid);
            kasel->setLocalIdentifier(photos[static_cast<std::size_t>(split)]);
            kasel->setTitle("Split " + std::to_string(split));
            kasel->setAppVersion("2.0");
            database->add(kasel);
            auto made = Foundation::Date::fromTimeIntervalSinceReferenceDate(600000000.0 + random() % 10000000);
            for (int index = 0; index < tilesPerSplit; ++index) {
                auto tile = KaselImage::create();
                tile->setUuid(uuid);
                tile->setLocalIdentifier(uuid + "/tile-" + std::to_string(index));
                tile->setIndex(index);
                tile->setAssetCreationDate(made);
                database->add(tile);
            }
        }
    });
}

// The bound's plain rows: fixed picture and title, heights as the list's, nothing requested.
class PlainRows : public UITableViewDataSource, public UITableViewDelegate {
public:
    PlainRows(HomeViewController& home, int rowCount)
        : m_home(home)
        , m_rowCount(rowCount)
        , m_picture(UIImage::create(BenchSupport::makePanoramaPhoto(700, 233)))
    { }
    int numberOfRowsInSection(UITableView&, int) override { return m_rowCount; }
    CGFloat heightForRowAt(UITableView&, const IndexPath& indexPath) override { return m_home.homeRowHeight(indexPath); }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& table, const IndexPath& indexPath) override
    {
        auto row = table.dequeueReusableCell<HomeCollectionViewCell>(HomeCollectionViewCell::reuseIdentifier, indexPath);
        row->titleLabel->setText("Split " + std::to_string(indexPath.row()));
        row->kaselImageView->setImage(m_picture);
        return row;
    }

private:
    HomeViewController& m_home;
    int m_rowCount;
    std::shared_ptr<UIImage> m_picture;
};

// A table like the list's, beside it in the screen's view, showing plain rows.
std::shared_ptr<UITableView> plainTable(HomeViewController& home, const std::shared_ptr<PlainRows>& rows)
{
    auto table = UITableView::create(home.kaselsTableView->frame(), UITableView::Style::plain);
    table->setSeparatorStyle(UITableView::SeparatorStyle::none);
    table->registerClass([](const std::string&) -> std::shared_ptr<UITableViewCell> { return HomeCollectionViewCell::create(); },
        HomeCollectionViewCell::reuseIdentifier);
    table->setDataSource(rows);
    table->setDelegate(rows);
    home.view()->insertSubview(table, 0);
    return table;
}

// The bound of the first delivery: the store's own read of what any order by the newest tile needs
// without a stored order (every listed split's identifier and uuid, every tile's uuid, index and
// date), the first screenful's records, and a plain table of as many rows reloaded and laid out.
double storeReadAndPlainLayout(UITableView& plain, std::size_t screenful)
{
    auto start = Clock::now();
    auto database = openDefaultDatabase();
    std::vector<std::string> firstIdentifiers;
    std::size_t touched = 0;
    database->objects<Kasel>()
        .filter(ObjectStore::KeyPath("isDeleted") == false)
        .filter(ObjectStore::KeyPath("appVersion") != "1.3")
        .readFields({ "localIdentifier", "uuid" }, [&](const ObjectStore::FieldRow& row) {
            touched += row.text(1).size();
            if (firstIdentifiers.size() < screenful)
                firstIdentifiers.emplace_back(row.text(0));
        });
    database->objects<KaselImage>().readFields({ "uuid", "index", "assetCreationDate" }, [&](const ObjectStore::FieldRow& row) {
        touched += row.text(0).size() + static_cast<std::size_t>(row.integer(1)) + (row.number(2) > 0);
    });
    std::vector<std::shared_ptr<Kasel>> records;
    for (auto& identifier : firstIdentifiers)
        records.push_back(database->objects<Kasel>().filter(ObjectStore::KeyPath("localIdentifier") == identifier).first());
    plain.reloadData();
    plain.layoutIfNeeded();
    if (touched == 0 || records.size() != screenful)
        std::printf("the bound read nothing\n");
    return since(start);
}

void timeFirstDelivery(HomeViewController& home)
{
    auto& runLoop = Foundation::RunLoop::main();
    Timing screen, bound, visible, whole;
    std::shared_ptr<PlainRows> plainRows;
    std::shared_ptr<UITableView> plain;
    for (int run = 0; run < 10; ++run) {
        auto begin = Clock::now();
        home.fetchVisibleKasels();
        visible.frames.push_back(since(begin));
        home.currentKasels.reset();
        auto start = Clock::now();
        home.observeKasels();
        runLoop.runUntil([&] { return home.currentKasels.has_value(); }, 60);
        home.view()->layoutIfNeeded();
        screen.frames.push_back(since(start));
        auto screenful = home.currentKasels->size();
        runLoop.runUntil([&] { return home.currentKasels->size() == splitCount; }, 60);
        whole.frames.push_back(since(start));

        if (!plain) {
            plainRows = std::make_shared<PlainRows>(home, static_cast<int>(screenful));
            plain = plainTable(home, plainRows);
        }
        bound.frames.push_back(storeReadAndPlainLayout(*plain, screenful));
    }
    plain->removeFromSuperview();
    std::printf("listed %zu splits\n", home.currentKasels->size());
    screen.report("home query, first delivery and first layout");
    whole.report("  until the whole list follows");
    visible.report("  (the whole list's records, ordered)");
    bound.report("bound: store read + plain layout");
    std::printf("  ratio %.2f (target 50 ms)\n", screen.mean() / bound.mean());
}

// Scrolls the list by 10,000 points in steps of 10, each step laid out and drawn.
Timing scroll(const std::shared_ptr<UIView>& root, UIScrollView& list, cairo_t* cr, bool waitForPictures)
{
    Timing timing;
    CGFloat top = -list.adjustedContentInset().top;
    for (int step = 1; step <= 1000; ++step) {
        auto start = Clock::now();
        list.setContentOffset({ 0, top + static_cast<CGFloat>(step * 10) });
        root->layoutIfNeeded();
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
        ViewRenderer::renderRoot(cr, *root->layer());
        timing.frames.push_back(since(start));
        // Pictures arrive between frames, as the main queue runs them.
        if (waitForPictures)
            Foundation::RunLoop::main().runUntilIdle();
    }
    return timing;
}

} // namespace

int main(int argc, char** argv)
{
    auto sandbox = std::filesystem::temp_directory_path() / ("kasels-home-bench-" + std::to_string(std::random_device {}()));
    std::filesystem::create_directories(sandbox);
    ::setenv("KASELS_HOME", (sandbox / "home").c_str(), 1);
    ::setenv("KASELS_PHOTO_LIBRARY", (sandbox / "photos").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (sandbox / "data").c_str(), 1);
    ::setenv("KASELS_CLOUD_CONFIG", "/nonexistent/CloudServices.json", 1);
    if (!std::getenv("KASELS_RESOURCES"))
        ::setenv("KASELS_RESOURCES", KASELS_SOURCE_DIR "/resources", 1);

    auto policy = Photos::PHScriptedSystemPolicy::create();
    policy->setAuthorizationAnswer({ Photos::PHAuthorizationStatus::authorized, {} });
    Photos::PHPhotoLibrary::setSystemPolicy(policy);
    bool answered = false;
    Photos::PHPhotoLibrary::requestAuthorizationForAccessLevel(
        Photos::PHAccessLevel::readWrite, [&](Photos::PHAuthorizationStatus) { answered = true; });
    Foundation::RunLoop::main().runUntil([&] { return answered; }, 30);
    Foundation::UserDefaults::standard().setBool("INTRO", true);
    registerHomeScenes();
    auto driver = Shell::TestDriver::launch(AppDelegate::create(), scale);
    addSplits();
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(driver->keyWindow()->rootViewController());
    auto home = std::dynamic_pointer_cast<HomeViewController>(navigation->viewControllers().front());
    driver->runUntilIdle();

    timeFirstDelivery(*home);

    auto root = driver->keyWindow();
    auto bounds = root->bounds();
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(bounds.width() * scale),
        static_cast<int>(bounds.height() * scale));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    scroll(root, *home->kaselsTableView, cr, true); // warm-up: fonts, glyphs, first pictures
    home->kaselsTableView->setContentOffset({ 0, -home->kaselsTableView->adjustedContentInset().top });
    auto screen = scroll(root, *home->kaselsTableView, cr, true);
    screen.report("home list scroll: layout + draw 2x");
    if (argc > 1)
        cairo_surface_write_to_png(surface, argv[1]);

    auto plain = std::make_shared<PlainRows>(*home, splitCount);
    home->kaselsTableView->setDataSource(plain);
    home->kaselsTableView->setDelegate(plain);
    home->kaselsTableView->reloadData();
    home->kaselsTableView->setContentOffset({ 0, -home->kaselsTableView->adjustedContentInset().top });
    scroll(root, *home->kaselsTableView, cr, false);
    home->kaselsTableView->setContentOffset({ 0, -home->kaselsTableView->adjustedContentInset().top });
    auto bound = scroll(root, *home->kaselsTableView, cr, false);
    bound.report("bound: same rows, fixed picture: layout + draw 2x");
    std::printf("  ratio %.2f (budget 16 ms a frame)\n", screen.mean() / bound.mean());

    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    driver.reset();
    std::error_code ignored;
    std::filesystem::remove_all(sandbox, ignored);
    return 0;
}
