/*
 * Drives two copies of the application through one test: one in this process on the headless
 * screen, one as a child process in a window on a virtual display. Each copy has its own home and
 * photo library inside folders the test controls. Once both are up, a mirror observing the
 * headless screen repeats its inputs in the window. The waiting methods advance the headless clock
 * in step with real time until both copies reach the same point, and the closing comparison pairs
 * up their album files by pixels and tags.
 */
#include "tests/window/WindowRun.h"

#include "core/Startup/AppDelegate.h"
#include "home/MainStoryboard.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/shell/WindowSystemPolicy.h"
#include "platform/uikit/Application/UIApplication.h"
#include "settings/MainStoryboard.h"
#include "split/MainStoryboard.h"

#include "platform/foundation/FileManager.h"
#include "tests/support/ConsoleWarnings.h"
#include "tests/support/ImageFixtures.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <thread>

namespace fs = std::filesystem;

void WindowRun::SetUp()
{
    // A skip leaves the display, input, application and driver unset, yet GoogleTest still calls
    // TearDown, which therefore checks before using them.
    if (!WindowTest::VirtualDisplay::isAvailable())
        GTEST_SKIP()
            << "Xvfb is not installed: the window run needs a virtual display (scripts/setup installs it)";
    // This and the next two variables must be set before the test starts; the snapshot folder
    // alone has a fallback, the sandbox.
    fs::path sandbox = std::getenv("KASELS_TEST_SANDBOX");
    headlessHome = std::getenv("KASELS_HOME");
    headlessLibrary = std::getenv("KASELS_PHOTO_LIBRARY");
    windowHome = sandbox / "window-home";
    windowLibrary = sandbox / "window-photos";
    fs::create_directories(windowHome);
    fs::create_directories(windowLibrary);
    const char* snapshots = std::getenv("KASELS_SNAPSHOT_DIR");
    pictures = fs::path(snapshots && *snapshots ? snapshots : sandbox.c_str()) / "window";

    // Deleted photos go to the desktop's trash: the sandbox's, never the user's. Neither run reaches
    // the cloud services, so neither shows what a server would say.
    dataHome = sandbox / "data";
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    ::setenv("KASELS_CLOUD_CONFIG", "/nonexistent/CloudServices.json", 1);

    std::string error;
    display = WindowTest::VirtualDisplay::start(480, 900, (sandbox / "xvfb.log").string(), error);
    ASSERT_TRUE(display) << error;
    input = WindowTest::SyntheticInput::connect(display->name(), error);
    ASSERT_TRUE(input) << error;
}

void WindowRun::TearDown()
{
    // The mirror holds a reference to the input that is reset below, so it is detached first.
    if (driver)
        driver->screen().setInputObserver(nullptr);
    if (application) {
        // SIGTERM is 15 on Linux, so a run ended by that signal counts as normal with status 143.
        int status = application->stop();
        // Asked to end, the window closes normally; a crash during the run shows here.
        EXPECT_TRUE(status == 0 || status == 128 + SIGTERM)
            << "the window's application ended with " << status;
        // And it printed nothing a user would read as a fault.
        EXPECT_EQ(TestSupport::warningLines(TestSupport::fileLines(applicationLog())), std::vector<std::string> {});
    }
    // The input is connected to the display, so it goes first.
    input.reset();
    display.reset();
}

void WindowRun::addPhoto(const std::string& name, const Foundation::Data& jpeg)
{
    for (auto& folder : { headlessLibrary, windowLibrary }) {
        // The temporary stream closes at the end of this statement, before the file time is set; a
        // later flush would overwrite that time.
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
        // A day back makes the photo older than anything the two runs create.
        fs::last_write_time(folder / name, fs::file_time_type::clock::now() - std::chrono::hours(24));
    }
}

void WindowRun::launch()
{
    application = WindowTest::ChildProcess::start({ KASELS_EXECUTABLE },
        { { "DISPLAY", display->name() }, { "KASELS_HOME", windowHome.string() },
            { "KASELS_PHOTO_LIBRARY", windowLibrary.string() }, { "KASELS_WINDOW_SCALE", "1" },
            { "XDG_DATA_HOME", (dataHome / "window").string() } },
        applicationLog().string());
    ASSERT_TRUE(application) << "the application could not be started";
    ASSERT_TRUE(input->findWindow("Kasels", 30)) << "no window titled Kasels appeared";
    // At scale 1 the mirror passes points on unchanged and compares pictures pixel for pixel, so
    // the window has to be as wide as the headless screen.
    ASSERT_EQ(input->width(), 390);

    Kasels::registerSplitScenes();
    Kasels::registerHomeScenes();
    Kasels::registerSettingsScenes();
    auto policy = Shell::WindowSystemPolicy::create();
    UIKit::UIApplication::setSystemPolicy(policy);
    Photos::PHPhotoLibrary::setSystemPolicy(policy);
    driver = Shell::TestDriver::launch(Kasels::AppDelegate::create(), 1);
    // The zoom has to equal the headless screen's scale, otherwise catchUp returns true without
    // comparing anything.
    mirror = std::make_shared<WindowTest::WindowMirror>(*input, driver->screen(), 1, pictures);
    driver->screen().setInputObserver(mirror);
}

fs::path WindowRun::applicationLog() const
{
    return fs::path(std::getenv("KASELS_TEST_SANDBOX")) / "window.log";
}

// Each run's success is remembered and its condition not asked again, so the two may get there at
// different moments.
bool WindowRun::waitForBoth(
    const std::function<bool(const fs::path& home, const fs::path& library)>& condition, double seconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool headless = false;
    bool window = false;
    while (std::chrono::steady_clock::now() < deadline) {
        headless = headless || condition(headlessHome, headlessLibrary);
        window = window || condition(windowHome, windowLibrary);
        if (headless && window)
            return true;
        // Headless time passes only through advance, while the window runs in real time: both get
        // 0.05 seconds per round.
        driver->advance(0.05);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool WindowRun::settle(double seconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // With a limit of 0, catchUp compares once against a fresh headless snapshot. Waiting inside
    // it would leave the headless clock still, and that run may itself have work to finish.
    while (!mirror->catchUp(0)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        driver->advance(0.05);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

namespace {

struct AlbumFile {
    std::string name;
    int width { 0 };
    int height { 0 };
    std::vector<unsigned char> rgb;
    nlohmann::json tags;
};

// What two runs may rightly differ in: the file's own facts, the moments things were made, and the
// identifiers of the photos and records.
nlohmann::json comparableTags(const nlohmann::json& tags)
{
    // Matches a UUID with an optional ending such as "/L0/001"; the whole match becomes "<id>".
    static const std::regex identifier(
        "[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}(/L0/[0-9]+)?");
    nlohmann::json kept = nlohmann::json::object();
    for (auto& [key, value] : tags.items()) {
        bool fileFact = key == "SourceFile" || key.rfind("System:", 0) == 0 || key.rfind("ExifTool:", 0) == 0
            || key.rfind("File:", 0) == 0;
        // A key containing "DateTimeOriginal" is dropped, but "ExposureTime" is a camera setting
        // and stays in the comparison.
        bool moment = (key.find("Date") != std::string::npos || key.find("Time") != std::string::npos)
            && key.find("ExposureTime") == std::string::npos;
        if (fileFact || moment)
            continue;
        kept[key] = value.is_string()
            ? nlohmann::json(std::regex_replace(value.get<std::string>(), identifier, "<id>"))
            : value;
    }
    return kept;
}

// A missing album gives an empty list, the same as an album without files.
std::vector<AlbumFile> albumFiles(const fs::path& library)
{
    std::vector<AlbumFile> files;
    auto album = library / "Kasels";
    if (!fs::is_directory(album))
        return files;
    for (auto& entry : fs::directory_iterator(album)) {
        AlbumFile file;
        file.name = entry.path().filename().string();
        auto bytes
            = Foundation::FileManager::defaultManager().contents(entry.path()).value_or(Foundation::Data {});
        file.rgb = TestSupport::decodedRGB(bytes.data(), bytes.size(), file.width, file.height);
        file.tags = comparableTags(TestSupport::exiftool(entry.path()));
        files.push_back(std::move(file));
    }
    // Directory order is unspecified, and the comparison pairs files by position.
    std::sort(files.begin(), files.end(), [](auto& a, auto& b) { return a.name < b.name; });
    return files;
}

} // namespace

void WindowRun::expectSameAlbums()
{
    auto headless = albumFiles(headlessLibrary);
    auto window = albumFiles(windowLibrary);
    // Fatal, because the loop indexes both lists by the headless count.
    ASSERT_EQ(window.size(), headless.size());
    for (std::size_t k = 0; k < headless.size(); ++k) {
        SCOPED_TRACE("headless " + headless[k].name + ", window " + window[k].name);
        // Two pictures that both failed to decode would otherwise compare as equal.
        EXPECT_FALSE(headless[k].rgb.empty());
        EXPECT_EQ(window[k].width, headless[k].width);
        EXPECT_EQ(window[k].height, headless[k].height);
        EXPECT_TRUE(window[k].rgb == headless[k].rgb) << "the pixels differ";
        // Dumped with one-space indents, the tags become multi-line text, so a failure shows which
        // lines differ.
        EXPECT_EQ(window[k].tags.dump(1), headless[k].tags.dump(1));
    }
}
