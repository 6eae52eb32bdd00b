#include "platform/foundation/Console.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

using namespace Foundation;

TEST(FileManager, AtomicWriteReplacesContentsAndLeavesNoTemporaryFile)
{
    auto& files = FileManager::defaultManager();
    auto path = files.documentsDirectory() / "note.txt";
    ASSERT_FALSE(files.writeAtomically(path, std::string_view("first")));
    ASSERT_FALSE(files.writeAtomically(path, std::string_view("second")));
    auto contents = files.contents(path);
    ASSERT_TRUE(contents);
    EXPECT_EQ(std::string(contents->begin(), contents->end()), "second");
    EXPECT_EQ(files.contentsOfDirectory(files.documentsDirectory()).size(), 1u);
}

TEST(FileManager, MissingFilesAreReportedNotThrown)
{
    auto& files = FileManager::defaultManager();
    auto missing = files.documentsDirectory() / "missing.png";
    EXPECT_FALSE(files.fileExists(missing));
    EXPECT_FALSE(files.contents(missing));
    auto error = files.removeItem(missing);
    ASSERT_TRUE(error);
    EXPECT_NE(error->localizedDescription.find("missing.png"), std::string::npos);
    EXPECT_TRUE(
        files.writeAtomically(files.documentsDirectory() / "no-such-folder" / "x", std::string_view("x")));
}

TEST(Console, CaptureCollectsPrintedLines)
{
    ConsoleCapture capture;
    print("#parseMetadata");
    EXPECT_EQ(capture.lines(), std::vector<std::string> { "#parseMetadata" });
    EXPECT_TRUE(capture.contains("parse"));
}

TEST(Sandbox, FoldersLiveUnderTheConfiguredHome)
{
    auto home = Sandbox::home();
    EXPECT_EQ(Sandbox::documents(), home / "Documents");
    EXPECT_EQ(Sandbox::preferences(), home / "Library" / "Preferences");
    EXPECT_EQ(Sandbox::caches(), home / "Library" / "Caches");
    EXPECT_EQ(Sandbox::temporary(), home / "tmp");
}

// A permissive umask must not open the sandbox to other users: each folder is made private, the
// photo library readable by others but writable by the user alone.
TEST(FileManager, SandboxFoldersAreMadeWithTheirOwnModeWhateverTheUmask)
{
    namespace fs = std::filesystem;
    auto root = fs::path(std::getenv("KASELS_TEST_SANDBOX")) / "umask";
    ::setenv("KASELS_HOME", (root / "data" / "kasels").c_str(), 1);
    ::setenv("KASELS_PHOTO_LIBRARY", (root / "pictures").c_str(), 1);
    auto previous = ::umask(0);
    std::vector<fs::path> privateFolders { Sandbox::documents(), Sandbox::preferences(), Sandbox::caches(),
        Sandbox::temporary(), Sandbox::library(), Sandbox::home(), root / "data" };
    auto& files = FileManager::defaultManager();
    EXPECT_FALSE(files.createDirectory(Sandbox::library() / "Photos" / "Thumbnails"));
    privateFolders.push_back(Sandbox::library() / "Photos");
    privateFolders.push_back(Sandbox::library() / "Photos" / "Thumbnails");
    auto pictures = Sandbox::photoLibrary();
    ::umask(previous);
    auto mode = [](const fs::path& folder) {
        struct stat facts {};
        EXPECT_EQ(::stat(folder.c_str(), &facts), 0) << folder;
        return facts.st_mode & 07777;
    };
    for (auto& folder : privateFolders)
        EXPECT_EQ(mode(folder), 0700u) << folder;
    EXPECT_EQ(mode(pictures), 0755u);
    // A folder already there is left as it is; a file in the way is an error.
    fs::permissions(pictures, fs::perms::owner_all);
    EXPECT_FALSE(files.createDirectory(pictures, FileManager::sharedFolderMode));
    EXPECT_EQ(mode(pictures), 0700u);
    ASSERT_FALSE(files.writeAtomically(root / "file", std::string_view("x")));
    EXPECT_TRUE(files.createDirectory(root / "file" / "below"));
}
