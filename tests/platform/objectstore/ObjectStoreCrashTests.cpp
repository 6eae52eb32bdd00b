/*
 * Checks that a store survives its process being killed with SIGKILL. A forked child writes
 * through Database and dies while a write may still be open. The parent waits for it, runs
 * SQLite's own integrity check on the file, and only then opens the file through Database to see
 * which records are left. Neither test opens a database before forking, so no open connection is
 * carried into the child.
 */
#include "TestRecords.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace ObjectStoreTests;

namespace {

// Runs `work` in a child process that is killed (SIGKILL, no clean-up of any kind) either by itself
// or by the parent after `killAfter`.
void runAndKill(
    const std::function<void()>& work, std::optional<std::chrono::milliseconds> killAfter = std::nullopt)
{
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        work();
        ::_exit(0);
    }
    if (killAfter) {
        std::this_thread::sleep_for(*killAfter);
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that got as far as _exit(0) ended normally, so WIFSIGNALED is false and the test
    // fails instead of passing without a crash.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child was meant to die mid-write";
}

// Reads the file over a plain SQLite connection, apart from Database. A sound file gives the
// single row "ok"; a statement that yields no row gives an empty string, which also fails the
// callers' comparison.
std::string integrity(const std::filesystem::path& path)
{
    sqlite3* handle = nullptr;
    sqlite3_open(path.c_str(), &handle);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &statement, nullptr);
    std::string result = sqlite3_step(statement) == SQLITE_ROW
        ? reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))
        : "";
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return result;
}

} // namespace

TEST(ObjectStoreCrash, ProcessKilledInsideAWriteLeavesTheLastCommittedState)
{
    runAndKill([] {
        auto database = Database::open(noteConfiguration());
        database->write([&] { database->add(Note::create("committed")); });
        // The signal is raised before the callback returns, so this write cannot commit. It holds
        // 200 inserts and a change to the committed record, and both kinds must be gone
        // afterwards.
        database->write([&] {
            for (int i = 0; i < 200; ++i)
                database->add(Note::create("uncommitted " + std::to_string(i)));
            database->objects<Note>().first()->setTitle("uncommitted change");
            ::raise(SIGKILL);
        });
    });
    EXPECT_EQ(integrity(noteConfiguration().filePath), "ok");
    auto database = Database::open(noteConfiguration());
    ASSERT_TRUE(database);
    auto notes = database->objects<Note>();
    ASSERT_EQ(notes.count(), 1u);
    EXPECT_EQ(notes.first()->identifier(), "committed");
    EXPECT_EQ(notes.first()->title(), "Untitled");
}

TEST(ObjectStoreCrash, ProcessKilledAtAnyMomentOfManyWritesLosesNoCommittedWrite)
{
    // Each write adds five records of one group; a group is stored whole or not at all.
    runAndKill(
        [] {
            auto database = Database::open(noteConfiguration());
            // The loop has no end of its own; only the parent's kill stops it, at whatever point
            // the current write has reached.
            for (int group = 0;; ++group) {
                database->write([&] {
                    for (int i = 0; i < 5; ++i)
                        database->add(Note::create(std::to_string(group) + "/" + std::to_string(i), group));
                });
            }
        },
        std::chrono::milliseconds(300));
    EXPECT_EQ(integrity(noteConfiguration().filePath), "ok");
    auto database = Database::open(noteConfiguration());
    ASSERT_TRUE(database);
    std::map<std::int64_t, int> groups;
    for (auto& note : database->objects<Note>().array())
        ++groups[note->rank()];
    ASSERT_FALSE(groups.empty());
    // Groups are numbered from 0 without gaps, so the highest number plus one must equal how many
    // there are: groups 0, 1 and 2 give 2 + 1 = 3. If group 1 were lost, 3 would be compared with
    // 2.
    EXPECT_EQ(groups.rbegin()->first + 1, static_cast<std::int64_t>(groups.size()))
        << "a committed group is missing";
    for (auto [group, count] : groups)
        EXPECT_EQ(count, 5) << "group " << group;
}
