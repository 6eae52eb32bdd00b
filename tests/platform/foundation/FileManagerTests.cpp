/*
 * Checks file access, console capture and sandbox folders against the real system. Writes,
 * removals and folder creation return a value that is truthy on failure, so EXPECT_FALSE on them
 * means success, while contents is truthy when the file could be read and writeFully returns an
 * error number, 0 for success. Folder locations come from the environment, which the last test
 * redirects before it asks Sandbox for any path.
 */
#include "platform/foundation/Console.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Sandbox.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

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
    // The single entry is note.txt, so a leftover temporary file would make it two. The count also
    // needs the folder to be empty when the test starts.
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
    // The parent folder does not exist; the write reports that rather than creating it.
    EXPECT_TRUE(
        files.writeAtomically(files.documentsDirectory() / "no-such-folder" / "x", std::string_view("x")));
}

// Into a pipe, with more pieces than one call to the system takes, and a signal that cuts a write
// short once the pipe is full: every byte arrives, in order, wherever the write stopped.
TEST(FileManager, PiecesAreWrittenWholeAndInOrder)
{
    std::string expected;
    std::vector<std::string> pieces;
    for (int index = 0; index < 3000; ++index) {
        // Each seventh piece is empty and the others hold 1 to 700 bytes: index 20 gives 1 + 740 %
        // 700 = 41. Together they far exceed 65536 bytes, so the writer has to block until the
        // reader starts.
        pieces.emplace_back(static_cast<std::size_t>(index % 7 == 0 ? 0 : 1 + index * 37 % 700), char('a' + index % 26));
        expected += pieces.back();
    }
    // The views point into the strings of pieces, which must stay unchanged until the last write.
    std::vector<std::string_view> views(pieces.begin(), pieces.end());
    struct sigaction interrupting {}, previous {};
    // An empty handler is enough, but there must be one, since SIGUSR1 ends the process by
    // default. The flags stay zero, without SA_RESTART, so a blocked write comes back interrupted
    // instead of resuming by itself.
    interrupting.sa_handler = [](int) { };
    ASSERT_EQ(::sigaction(SIGUSR1, &interrupting, &previous), 0);
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    int result = -1;
    std::thread writer([&] {
        result = FileManager::writeFully(channel[1], views);
        ::close(channel[1]);
    });
    // Nothing is read yet, so the queued count grows until the pipe is full and the writer is
    // stuck. The limit of 5000 turns keeps a smaller pipe from hanging the test.
    for (int waiting = 0, queued = 0; waiting < 5000 && queued < 65536; ++waiting) {
        ::ioctl(channel[0], FIONREAD, &queued);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::pthread_kill(writer.native_handle(), SIGUSR1);
    // Reading ends at count 0, which arrives once the writer closes its end.
    std::string received;
    char buffer[4096];
    for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        received.append(buffer, static_cast<std::size_t>(count));
    // Joining first makes the plain int result readable here without a race.
    writer.join();
    ::close(channel[0]);
    ::sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(received.size(), expected.size());
    EXPECT_TRUE(received == expected);

    EXPECT_EQ(FileManager::writeFully(-1, views), EBADF);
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
    // With a umask of 0 the system removes no permission bits, so the modes found below are those
    // the code asked for.
    auto previous = ::umask(0);
    // These calls run while the umask is still 0, and root / "data" is included because it is a
    // parent made on the way to the home folder.
    std::vector<fs::path> privateFolders { Sandbox::documents(), Sandbox::preferences(), Sandbox::caches(),
        Sandbox::temporary(), Sandbox::library(), Sandbox::home(), root / "data" };
    auto& files = FileManager::defaultManager();
    // Photos is made as a missing parent of Thumbnails and has to be private too.
    EXPECT_FALSE(files.createDirectory(Sandbox::library() / "Photos" / "Thumbnails"));
    privateFolders.push_back(Sandbox::library() / "Photos");
    privateFolders.push_back(Sandbox::library() / "Photos" / "Thumbnails");
    auto pictures = Sandbox::photoLibrary();
    ::umask(previous);
    // The mask drops the file type and keeps the permission, set-id and sticky bits.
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
    // The parent is a regular file, so no folder can be made beneath it.
    EXPECT_TRUE(files.createDirectory(root / "file" / "below"));
}
