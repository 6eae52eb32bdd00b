// What the screens draw and offer around the application: a pinch through the screen's event path,
// the drawn keyboard whose keys type, the status bar in the style the screen asks for, and the
// photo-access prompt with its limited-library picker.
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHFetchResult.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/photos/PHScriptedSystemPolicy.h"
#include "platform/shell/LibraryPhotoCell.h"
#include "platform/shell/ScreenKeyboard.h"
#include "platform/shell/StatusBar.h"
#include "platform/shell/TestDriver.h"
#include "platform/shell/WindowSystemPolicy.h"
#include "platform/uikit/Lists/UIScrollView.h"
#include "platform/uikit/Text/UITextField.h"
#include "tests/support/ImageFixtures.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace UIKit;

namespace {

// The tests run one application, a text field above a zoomable photo, through the test driver and
// check view state or the pixels of a screenshot. ScreenController returns its plain fields when
// asked about the status bar, so a test changes the bar by assigning them. The photo tests write
// files into the library folder, choose a system policy and request access before they fetch.
// Answers that arrive through callbacks are waited for while the driver keeps the application
// running.
class ScreenController : public UIViewController {
public:
    static std::shared_ptr<ScreenController> create()
    {
        return std::shared_ptr<ScreenController>(new ScreenController());
    }
    UIStatusBarStyle style { UIStatusBarStyle::defaultStyle };
    bool hidesStatusBar { false };
    UIStatusBarStyle preferredStatusBarStyle() const override { return style; }
    bool prefersStatusBarHidden() const override { return hidesStatusBar; }
};

// One screen with a text field at the top and a zoomable photo below it.
class ScreenDelegate : public UIApplicationDelegate, public UIScrollViewDelegate {
public:
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<ScreenController> controller = ScreenController::create();
    std::shared_ptr<UITextField> field;
    std::shared_ptr<UIScrollView> scrollView;
    std::shared_ptr<UIView> photo;

    bool didFinishLaunchingWithOptions(UIApplication&, const UIApplicationLaunchOptions&) override
    {
        auto view = controller->view();
        view->setBackgroundColor(UIColor::white());
        field = UITextField::create({ 20, 60, 350, 40 });
        field->setBorderStyle(UITextField::BorderStyle::roundedRect);
        field->setPlaceholder("Caption");
        view->addSubview(field);
        scrollView = UIScrollView::create({ 0, 120, 390, 400 });
        scrollView->maximumZoomScale = 3;
        photo = UIView::create({ 0, 0, 390, 400 });
        photo->setBackgroundColor(UIColor::create(0.2, 0.5, 0.8, 1));
        scrollView->addSubview(photo);
        // The content is as large as the scroll view's frame, so at scale 1 there is nothing to
        // scroll.
        scrollView->setContentSize({ 390, 400 });
        view->addSubview(scrollView);
        window = UIWindow::create();
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<UIView> viewForZooming(UIScrollView&) override { return photo; }
};

std::filesystem::path snapshotPath(const std::string& name)
{
    // Without a snapshot folder the sandbox variable must be set, since a path cannot be built
    // from a null pointer.
    const char* folder = std::getenv("KASELS_SNAPSHOT_DIR");
    return std::filesystem::path(folder ? folder : std::getenv("KASELS_TEST_SANDBOX")) / (name + ".png");
}

// Pixels of a region (in points) whose colour is near white or near black.
int count(const CoreGraphics::CGImage& image, CGRect region, bool white, CGFloat scale = 2)
{
    int found = 0;
    // Edges are multiplied by the scale and truncated, and the far edge is left out. The region {
    // 10, 10, 120, 30 } at scale 2 covers x 20 to 259 and y 20 to 79, which is 14400 pixels. The
    // region must lie inside the image.
    for (auto y = std::size_t(region.minY() * scale); y < std::size_t(region.maxY() * scale); ++y)
        for (auto x = std::size_t(region.minX() * scale); x < std::size_t(region.maxX() * scale); ++x) {
            auto p = image.pixel(x, y);
            // All three channels must pass, so strong colours and mid greys count as neither. The
            // photo's blue, about (51, 128, 204), is never counted.
            bool match = white ? (p.red > 230 && p.green > 230 && p.blue > 230)
                               : (p.red < 40 && p.green < 40 && p.blue < 40);
            found += match;
        }
    return found;
}

// Photos in the library folder, each written whole before it appears there.
void writePhotos(int count)
{
    auto folder = std::filesystem::path(std::getenv("KASELS_PHOTO_LIBRARY"));
    for (int i = 0; i < count; ++i) {
        TestSupport::ImageFixture fixture;
        // The red value tells the photos apart: 0, 80 and 160 for three of them. From the fifth on
        // the cast wraps, 320 becoming 64.
        fixture.quadrants[0] = { static_cast<unsigned char>(80 * i), 120, 200 };
        auto bytes = TestSupport::makeJPEG(fixture);
        auto partial = folder / (".photo" + std::to_string(i) + ".part");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the rename. A named stream would still be open then and could hold
        // unwritten bytes.
        std::ofstream(partial, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::filesystem::rename(partial, folder / ("photo" + std::to_string(i) + ".jpg"));
    }
}

std::vector<std::string> sortedIdentifiers(const Photos::PHFetchResult<Photos::PHAsset>& assets)
{
    std::vector<std::string> identifiers;
    for (std::size_t i = 0; i < assets.count(); ++i)
        identifiers.push_back(assets.objectAtIndex(i)->localIdentifier);
    // Sorting makes comparisons independent of the order of the fetch; the expected lists are
    // sorted the same way.
    std::sort(identifiers.begin(), identifiers.end());
    return identifiers;
}

// The picker shows `count` photos, each with its thumbnail.
bool pickerDrawn(const Shell::TestDriver& driver, std::size_t count)
{
    auto cells = driver.all<Shell::LibraryPhotoCell>();
    // The size is compared first because all_of is true for an empty list, which would otherwise
    // pass before any cell exists.
    return cells.size() == count
        && std::all_of(cells.begin(), cells.end(), [](auto& cell) { return cell->imageView()->image() != nullptr; });
}

struct ScreenFixture : testing::Test {
    std::shared_ptr<ScreenDelegate> delegate = std::make_shared<ScreenDelegate>();
    std::unique_ptr<Shell::TestDriver> driver;

    void SetUp() override
    {
        driver = Shell::TestDriver::launch(delegate);
        // The scroll view exists only after launch has run didFinishLaunchingWithOptions, so it
        // cannot be given its delegate earlier.
        delegate->scrollView->setDelegate(delegate);
    }
};

} // namespace

TEST_F(ScreenFixture, APinchZoomsTheScrollViewUnderIt)
{
    // The scale goes from 1 to 2, short of the maximum of 3, so the limit plays no part in the
    // result.
    driver->pinch({ 195, 300 }, 2);
    EXPECT_NEAR(delegate->scrollView->zoomScale(), 2, 1e-9);
    // The scroll view starts at y 120, so this pinch is centred outside it. Had it counted, the
    // scale would have risen above 2.
    driver->pinch({ 195, 40 }, 2);
    EXPECT_NEAR(delegate->scrollView->zoomScale(), 2, 1e-9) << "nothing zooms above the photo";
}

TEST_F(ScreenFixture, TheDrawnKeyboardTypesIntoTheTextField)
{
    EXPECT_EQ(Shell::ScreenKeyboard::shownKeyboard(), nullptr);
    delegate->field->returnKeyType = UIReturnKeyType::done;
    ASSERT_TRUE(driver->tap(delegate->field));
    auto keyboard = Shell::ScreenKeyboard::shownKeyboard();
    ASSERT_TRUE(keyboard);
    EXPECT_EQ(keyboard->window()->frame(), delegate->window->keyboardFrame());
    // Shift holds for one letter, giving "K" and then "asels". "123" brings up the digits and
    // "ABC" the letters again, and the "x" is deleted, which leaves "Kasels 2".
    for (const char* key : { "shift", "k", "a", "s", "e", "l", "s", "space", "123", "2", "ABC", "x", "delete" })
        EXPECT_TRUE(driver->tapKey(key)) << key;
    EXPECT_EQ(delegate->field->text(), "Kasels 2");
    EXPECT_FALSE(driver->tapKey("return")) << "the return key says Done";
    // A false result means the picture was written.
    EXPECT_FALSE(driver->writePNG(snapshotPath("drawn-keyboard")));

    // A tap between two keys goes to the nearer one, and keys typed on the desktop still arrive.
    const auto* q = keyboard->key("q");
    CGPoint origin = keyboard->window()->frame().origin;
    // Key frames are relative to the keyboard's window, so its origin is added to get a point on
    // the screen.
    driver->tap(CGPoint { origin.x + q->frame.maxX() + 2, origin.y + q->frame.midY() });
    driver->type("!");
    EXPECT_EQ(delegate->field->text(), "Kasels 2q!");

    delegate->field->resignFirstResponder();
    driver->runUntilIdle();
    EXPECT_EQ(Shell::ScreenKeyboard::shownKeyboard(), nullptr);

    // A dark keyboard for inputs that ask for one.
    delegate->field->keyboardAppearance = UIKeyboardAppearance::dark;
    driver->tap(delegate->field);
    auto image = driver->screenshot();
    CGRect band = delegate->window->keyboardFrame();
    // Reads a point near the left edge and 5 points below the top of the band, at 2 pixels a
    // point, to get the band's own colour.
    auto background = image->pixel(2, static_cast<std::size_t>((band.minY() + 5) * 2));
    EXPECT_LT(background.red, 80) << "a dark band";
    EXPECT_GT(count(*image, band, true), 0) << "white letters";
    EXPECT_FALSE(driver->writePNG(snapshotPath("drawn-keyboard-dark")));
}

TEST_F(ScreenFixture, TheStatusBarShowsTheTimeInTheStyleTheScreenAsksFor)
{
    // The area ends at y 40, above the text field at y 60, so the field's text and border are not
    // counted as part of the time.
    CGRect timeArea { 10, 10, 120, 30 };
    auto image = driver->screenshot();
    EXPECT_GT(count(*image, timeArea, false), 20) << "dark time on the light screen";

    delegate->controller->view()->setBackgroundColor(UIColor::black());
    delegate->controller->style = UIStatusBarStyle::lightContent;
    // Nothing announces the new style; taking the screenshot is enough for the bar to ask the
    // controller again.
    image = driver->screenshot();
    EXPECT_GT(count(*image, timeArea, true), 20) << "light time on the dark screen";
    EXPECT_EQ(Shell::StatusBar::currentStyle(), UIStatusBarStyle::lightContent);
    EXPECT_FALSE(driver->writePNG(snapshotPath("status-bar-light")));

    delegate->controller->hidesStatusBar = true;
    image = driver->screenshot();
    // The view behind is black, so a count of zero white pixels shows that the time is gone.
    EXPECT_EQ(count(*image, timeArea, true), 0);
    EXPECT_NE(Shell::StatusBar::timeText().find(':'), std::string::npos);
}

TEST_F(ScreenFixture, TheLimitedLibraryPickerChoosesThePhotosTheApplicationSees)
{
    writePhotos(3);
    // Limited access granted with nothing chosen yet; the library is read once access is known.
    auto scripted = Photos::PHScriptedSystemPolicy::create();
    scripted->setAuthorizationAnswer({ Photos::PHAuthorizationStatus::limited, {} });
    Photos::PHPhotoLibrary::setSystemPolicy(scripted);
    // -1 stands for no answer yet, and the wait below ends at the first value from zero up. Being
    // atomic, it may be written from any thread.
    std::atomic<int> status { -1 };
    Photos::PHPhotoLibrary::requestAuthorizationForAccessLevel(Photos::PHAccessLevel::readWrite,
        [&](Photos::PHAuthorizationStatus answer) { status = static_cast<int>(answer); });
    ASSERT_TRUE(driver->waitUntil([&] { return status.load() >= 0; }));
    EXPECT_EQ(Photos::PHAsset::fetchAssetsWithOptions(std::nullopt)->count(), 0u);

    // The scripted policy only supplied the answer; this one draws the picker in the window, while
    // the limited access already granted stays in force.
    Photos::PHPhotoLibrary::setSystemPolicy(Shell::WindowSystemPolicy::create());
    std::atomic<bool> picked { false };
    Photos::PHPhotoLibrary::sharedPhotoLibrary()->presentLimitedLibraryPicker(
        [&](std::vector<std::string>) { picked = true; });
    ASSERT_TRUE(driver->waitUntil([&] { return pickerDrawn(*driver, 3); }))
        << driver->all<Shell::LibraryPhotoCell>().size() << " photos shown";
    // Gives the picker time to settle before its cells are tapped.
    driver->advance(0.5);

    auto cells = driver->all<Shell::LibraryPhotoCell>();
    // Ordered by position on screen, so the indexes below mean left, middle and right whatever
    // order the driver returns.
    std::sort(cells.begin(), cells.end(), [&](auto& a, auto& b) { return driver->centerOf(*a).x < driver->centerOf(*b).x; });
    ASSERT_TRUE(driver->tap(cells[0]));
    ASSERT_TRUE(driver->tap(cells[2]));
    // The middle photo is ticked and then unticked, so the left and right ones remain and the
    // title counts 2.
    ASSERT_TRUE(driver->tap(cells[1]));
    ASSERT_TRUE(driver->tap(cells[1])) << "a second tap unticks";
    EXPECT_TRUE(driver->findView("2 Selected"));
    // A short last line fills from the left as the lines above it do.
    for (std::size_t i = 1; i < cells.size(); ++i)
        EXPECT_NEAR(cells[i]->frame().minX() - cells[i - 1]->frame().maxX(), 2, 0.01) << i;
    driver->advance(0.5);
    EXPECT_FALSE(driver->writePNG(snapshotPath("limited-library-picker")));
    // A cell's accessibility identifier equals its photo's local identifier, which lets the choice
    // be compared with what a fetch returns. It is read while the picker is still up.
    std::vector<std::string> chosen { cells[0]->accessibilityIdentifier, cells[2]->accessibilityIdentifier };
    ASSERT_TRUE(driver->tap("Done"));
    ASSERT_TRUE(driver->waitUntil([&] { return picked.load(); }));
    std::sort(chosen.begin(), chosen.end());
    // The same fetch gave 0 photos before the picker and now gives the 2 chosen out of 3.
    EXPECT_EQ(sortedIdentifiers(*Photos::PHAsset::fetchAssetsWithOptions(std::nullopt)), chosen);
    // The picker gone, the screen under it has its status bar again.
    driver->advance(1);
    EXPECT_FALSE(delegate->controller->presentedViewController());
    EXPECT_EQ(Shell::StatusBar::currentStyle(), UIStatusBarStyle::defaultStyle);
    EXPECT_GT(count(*driver->screenshot(), { 10, 10, 120, 30 }, false), 20) << "the time is drawn";

    // Later the picker shows that choice ticked; Cancel keeps it.
    bool answered = false;
    Photos::PHPhotoLibrary::sharedPhotoLibrary()->presentLimitedLibraryPicker(
        [&](std::vector<std::string> identifiers) {
            answered = true;
            std::sort(identifiers.begin(), identifiers.end());
            EXPECT_EQ(identifiers, chosen);
        });
    ASSERT_TRUE(driver->waitUntil([&] { return driver->findView("2 Selected") != nullptr; }));
    driver->advance(0.5);
    ASSERT_TRUE(driver->tap("Cancel"));
    // The callback holds references to local variables, so the test must not return before it has
    // run.
    EXPECT_TRUE(driver->waitUntil([&] { return answered; }));
}

TEST_F(ScreenFixture, PhotosChosenAtTheFirstPromptAreTheOnlyOnesTheApplicationSees)
{
    writePhotos(3);
    // Installed before the request, so that the prompt is drawn in the window and can be tapped.
    Photos::PHPhotoLibrary::setSystemPolicy(Shell::WindowSystemPolicy::create());
    std::atomic<int> status { -1 };
    Photos::PHPhotoLibrary::requestAuthorizationForAccessLevel(Photos::PHAccessLevel::readWrite,
        [&](Photos::PHAuthorizationStatus answer) { status = static_cast<int>(answer); });
    // The title ends in a single ellipsis character; three full stops would not match.
    ASSERT_TRUE(driver->waitUntil([&] { return driver->findView("Select Photos\u2026") != nullptr; }));
    driver->advance(0.5);
    ASSERT_TRUE(driver->tap("Select Photos\u2026"));

    // The system's picker lists the folder and draws it, while the application still sees nothing.
    ASSERT_TRUE(driver->waitUntil([&] { return pickerDrawn(*driver, 3); }))
        << driver->all<Shell::LibraryPhotoCell>().size() << " photos shown";
    auto library = Photos::PHPhotoLibrary::sharedPhotoLibrary();
    EXPECT_TRUE(library->currentView().snapshot->assets.empty());
    // Choosing to select photos does not answer the request yet; the status arrives only after
    // Done.
    EXPECT_EQ(status.load(), -1);
    driver->advance(0.5);

    auto cells = driver->all<Shell::LibraryPhotoCell>();
    std::sort(cells.begin(), cells.end(), [&](auto& a, auto& b) { return driver->centerOf(*a).x < driver->centerOf(*b).x; });
    ASSERT_TRUE(driver->tap(cells[0]));
    ASSERT_TRUE(driver->tap(cells[2]));
    // Two of the three photos are chosen, so the fetch below can tell limited access from full
    // access.
    std::vector<std::string> chosen { cells[0]->accessibilityIdentifier, cells[2]->accessibilityIdentifier };
    std::sort(chosen.begin(), chosen.end());
    driver->advance(0.5);
    EXPECT_FALSE(driver->writePNG(snapshotPath("limited-library-picker-first-prompt")));
    ASSERT_TRUE(driver->tap("Done"));
    ASSERT_TRUE(driver->waitUntil([&] { return status.load() >= 0; }));
    EXPECT_EQ(status.load(), static_cast<int>(Photos::PHAuthorizationStatus::limited));
    EXPECT_EQ(sortedIdentifiers(*Photos::PHAsset::fetchAssetsWithOptions(std::nullopt)), chosen);
    // The snapshot holds all 3 photos while the fetch above returns 2, so the limit shows in what
    // is fetched and not in the snapshot.
    EXPECT_EQ(library->currentView().snapshot->assets.size(), 3u) << "the folder is read once access is given";
}
