// A split killed (SIGKILL, no clean-up of any kind) at many points: while its journal or a photo is
// written, while its files wait to be moved into the library, with a photo placed in the album but
// not yet in the library's index, between album saves, before and after its record is stored. After
// each, the application starts again, and then no photo of the album is without a record, no record
// is without its photos, no temporary file is left, and the store reads whole.
#include "core/Records/DefaultDatabase.h"
#include "core/Records/KaselImage.h"
#include "core/Records/SplitJournal.h"
#include "platform/foundation/Sandbox.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "tests/faults/FaultsFixture.h"
#include "tests/home/DrawerFixture.h"
#include "tests/support/FileCallFaults.h"

#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <set>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* childVariable = "KASELS_SPLIT_KILL_CHILD";

// The application in a child process: what a user does, and what the next start finds.
class SplitKillChild : public FaultsFixture {
protected:
    void SetUp() override
    {
        if (!std::getenv(childVariable))
            GTEST_SKIP() << "run by SplitKill in a process of its own";
    }

    // Every photo of the album "Kasels" with the record that lists it; no record without its photo.
    void expectNothingHalfDone()
    {
        for (auto& entry : fs::recursive_directory_iterator(libraryFolder())) {
            auto name = entry.path().filename().string();
            EXPECT_FALSE(name.starts_with(".kasels-")) << "temporary file left: " << entry.path();
        }
        std::set<std::string> listed;
        auto database = Kasels::openDefaultDatabase();
        ASSERT_TRUE(database);
        std::set<std::string> splits;
        for (auto& kasel : database->objects<Kasels::Kasel>().array()) {
            listed.insert(kasel->localIdentifier());
            splits.insert(kasel->uuid());
        }
        for (auto& tile : database->objects<Kasels::KaselImage>().array()) {
            listed.insert(tile->localIdentifier());
            EXPECT_TRUE(splits.count(tile->uuid())) << "tile record without its split " << tile->uuid();
        }
        for (auto& identifier : listed) {
            EXPECT_TRUE(Photos::PHAsset::fetchAssetsWithLocalIdentifiers({ identifier }, std::nullopt)->firstObject())
                << "record of a photo that is gone: " << identifier;
        }
        std::set<std::string> albumFiles;
        if (fs::is_directory(libraryFolder() / "Kasels")) {
            for (auto& entry : fs::directory_iterator(libraryFolder() / "Kasels"))
                albumFiles.insert(entry.path().filename().string());
        }
        std::set<std::string> knownFiles;
        auto assets = Photos::PHAsset::fetchAssetsWithOptions(std::nullopt);
        for (std::size_t index = 0; index < assets->count(); ++index) {
            auto asset = assets->objectAtIndex(index);
            if (!asset->canPerformEditOperation(Photos::PHAssetEditOperation::deleteAsset))
                continue;
            knownFiles.insert(fileNameOf(*asset));
            EXPECT_TRUE(listed.count(asset->localIdentifier)) << "photo without a record: " << fileNameOf(*asset);
        }
        EXPECT_EQ(albumFiles, knownFiles) << "files in the album the library does not know as the application's";
        sqlite3* handle = nullptr;
        sqlite3_open_v2(database->filePath().c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &statement, nullptr);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "ok");
        sqlite3_finalize(statement);
        sqlite3_close(handle);
    }
};

struct KillPoint {
    std::string name;
    std::string at; // see FileCallFaults
};

void PrintTo(const KillPoint& point, std::ostream* stream)
{
    *stream << point.name;
}

class SplitKill : public testing::TestWithParam<KillPoint> {
protected:
    // Runs one test of this program in a child process over `sandbox`; its wait status.
    int runChild(const fs::path& sandbox, const std::string& test, const std::string& killAt = {})
    {
        std::vector<std::string> environment { std::string(childVariable) + "=1",
            "KASELS_TEST_SANDBOX=" + sandbox.string() };
        if (!killAt.empty())
            environment.push_back(std::string(TestSupport::FileCallFaults::killVariable) + "=" + killAt);
        for (char** entry = environ; *entry; ++entry) {
            std::string text = *entry;
            if (!text.starts_with("KASELS_") && !text.starts_with("XDG_DATA_HOME="))
                environment.push_back(text);
        }
        std::vector<char*> environmentPointers;
        for (auto& entry : environment)
            environmentPointers.push_back(entry.data());
        environmentPointers.push_back(nullptr);
        std::string program = fs::read_symlink("/proc/self/exe").string();
        std::string filter = "--gtest_filter=" + test;
        char* arguments[] = { program.data(), filter.data(), nullptr };
        pid_t child = 0;
        if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environmentPointers.data()) != 0)
            return -1;
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }
};

} // namespace

TEST_F(SplitKillChild, Split)
{
    placePhoto("IMG_source.jpg", cameraPhoto(1200, 400));
    launchWithDrawer();
    ASSERT_FALSE(HasFatalFailure());
    pickInDrawer("IMG_source.jpg");
    ASSERT_FALSE(HasFatalFailure());
    TestSupport::FileCallFaults::armKillPoint();
    tapSplit();
    ADD_FAILURE() << "the split ended without reaching its kill point";
}

TEST_F(SplitKillChild, Restart)
{
    launchWithDrawer();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitInRealTime([] { return Kasels::SplitJournal::unfinished().empty(); }, 120))
        << "an unfinished split is left after the start";
    // The library has heard of every file in its folders.
    Photos::PHPhotoLibrary::sharedPhotoLibrary()->rescanLibraryFolder();
    driver->runUntilIdle();
    expectNothingHalfDone();
    // Nor are files left that waited to go into the library.
    for (auto& entry : fs::directory_iterator(Foundation::Sandbox::temporary()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("split-")) << entry.path();
}

TEST_P(SplitKill, TheNextStartLeavesNothingHalfDone)
{
    auto sandbox = fs::path(std::getenv("KASELS_TEST_SANDBOX")) / "killed";
    fs::create_directories(sandbox);
    int split = runChild(sandbox, "SplitKillChild.Split", GetParam().at);
    ASSERT_TRUE(WIFSIGNALED(split) && WTERMSIG(split) == SIGKILL)
        << "the split was meant to die at " << GetParam().at << " (wait status " << split << ")";
    int restart = runChild(sandbox, "SplitKillChild.Restart");
    EXPECT_TRUE(WIFEXITED(restart) && WEXITSTATUS(restart) == 0) << "the start after the kill found a split half-done";
    // What the restart was to keep or take back, the test reads from the files too.
    for (auto& entry : fs::recursive_directory_iterator(sandbox / "photos"))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".kasels-")) << entry.path();
}

// A split of one row of three saves four photos: the whole picture, then three tiles.
INSTANTIATE_TEST_SUITE_P(Kills, SplitKill,
    testing::Values(KillPoint { "journal-begun", "flush:before:1:/UnfinishedSplits/" },
        KillPoint { "files-waiting", "flush:after:2:/tmp/split-" },
        KillPoint { "whole-picture-written", "flush:before:1:/Kasels/.kasels-" },
        KillPoint { "whole-picture-placed", "link:after:1:/Kasels/" },
        KillPoint { "between-saves", "flush:before:2:/Kasels/.kasels-" },
        KillPoint { "second-tile-noted", "flush:after:4:/UnfinishedSplits/" },
        KillPoint { "third-photo-placed", "link:after:3:/Kasels/" },
        KillPoint { "last-tile-written", "flush:before:4:/Kasels/.kasels-" },
        KillPoint { "an-index-commit", "flush:after:5:PhotoLibraryIndex.sqlite-wal" },
        KillPoint { "before-the-record", "flush:before:1:default.sqlite-wal" },
        KillPoint { "record-stored", "flush:after:1:default.sqlite-wal" }),
    [](const testing::TestParamInfo<KillPoint>& info) {
        auto name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });
