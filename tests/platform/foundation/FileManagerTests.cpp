#include "platform/foundation/Console.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Sandbox.h"

#include <gtest/gtest.h>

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
