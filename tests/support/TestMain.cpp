// Every test program starts here: each test gets a sandbox of its own and the repository's resources.
#include <cstdlib>
#include <filesystem>
#include <gmock/gmock.h>
#include <random>
#include <string>
#include <unistd.h>

namespace {

std::filesystem::path ownSandbox;

} // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    // A program a test starts as its child is given the test's sandbox, and leaves it to the test.
    const char* given = std::getenv("KASELS_TEST_SANDBOX");
    auto sandbox = given ? fs::path(given)
                         : fs::temp_directory_path()
            / ("kasels-test-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device {}()));
    if (!given) {
        ownSandbox = sandbox;
        // Removed at the very end of the exit, after the thread pool has let running work finish:
        // work still running when the tests end (a place index being built) would otherwise write
        // into the sandbox again once it is gone.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ownSandbox, ignored);
        });
    }
    fs::create_directories(sandbox / "home");
    fs::create_directories(sandbox / "photos");
    ::setenv("KASELS_HOME", (sandbox / "home").c_str(), 1);
    ::setenv("KASELS_PHOTO_LIBRARY", (sandbox / "photos").c_str(), 1);
    ::setenv("KASELS_RESOURCES", KASELS_SOURCE_DIR "/resources", 1);
    ::setenv("KASELS_TEST_SANDBOX", sandbox.c_str(), 1);
    ::setenv("LANGUAGE", "en", 1);

    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
