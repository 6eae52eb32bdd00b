/*
 * Tests the crash reporter with real fatal signals. The crashes happen inside EXPECT_EXIT, whose
 * statement runs in a child process, so the test process survives to read what the child left on
 * disk. A report passes through three stages: the run's own .crash file, the pending folder into
 * which the next install() moves it, and the upload that deletes it once the server accepts. Since
 * install() succeeds once per process, each test that calls it in the parent needs a process of
 * its own.
 */
#include "platform/cloud/CrashReporter.h"
#include "tests/platform/cloud/support/TestHTTPServer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

using namespace Cloud;
namespace fs = std::filesystem;
using CloudTest::HTTPRequest;
using CloudTest::HTTPResponse;
using CloudTest::TestHTTPServer;

namespace {

fs::path testFolder(const std::string& name)
{
    auto folder = fs::path(std::getenv("KASELS_TEST_SANDBOX")) / name;
    fs::create_directories(folder);
    return folder;
}

std::string contentsOf(const fs::path& file)
{
    std::ifstream stream(file);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk when
// the function returns.
void writeFile(const fs::path& file, const std::string& text)
{
    std::ofstream(file) << text;
}

[[noreturn]] void crashOnPurpose(int signal)
{
    if (signal == SIGSEGV) {
        // A write to a page that allows nothing: a real fault, which no optimiser can reason away.
        auto* page = static_cast<volatile int*>(
            ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        *page = 1;
    }
    std::abort();
}

// Carries the result of sendPendingReports from its completion to the waiting test. The completion
// keeps a pointer to this object, so the object has to outlive the call.
struct Delivery {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<std::pair<int, int>> counts;

    std::function<void(int, int)> completion()
    {
        return [this](int delivered, int remaining) {
            std::lock_guard lock(mutex);
            counts = std::pair(delivered, remaining);
            done.notify_all();
        };
    }
    std::optional<std::pair<int, int>> wait()
    {
        std::unique_lock lock(mutex);
        // The predicate covers a completion that ran before the wait began. After ten seconds
        // wait() returns an empty optional, so the comparison fails instead of the test hanging.
        done.wait_for(lock, std::chrono::seconds(10), [&] { return counts.has_value(); });
        return counts;
    }
};

ServiceEndpoint endpointOf(const TestHTTPServer& server)
{
    return ServiceEndpoint { *Foundation::URL::fromString(server.baseURL() + "/crashes"),
        std::string("crash-token") };
}

} // namespace

TEST(CrashReporter, AChildThatCrashesLeavesAReportAndStillDiesOfTheSignal)
{
    struct Case {
        int signal;
        const char* expected;
    };
    // Only the memory fault has an address to report; the abort's signal line is followed directly
    // by a line break.
    for (const auto& c : { Case { SIGSEGV, "Signal: SIGSEGV (11)\nFault address: 0x" },
             Case { SIGABRT, "Signal: SIGABRT (6)\n" } }) {
        // A folder for each signal, so that exactly one report can be expected in it.
        auto folder = testFolder("reports-" + std::to_string(c.signal));
        EXPECT_EXIT(
            {
                CrashReporter::install(folder, "Kasels 2.0 (1)");
                crashOnPurpose(c.signal);
            },
            testing::KilledBySignal(c.signal), "");

        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".crash")
                files.push_back(entry.path());
        ASSERT_EQ(files.size(), 1u);
        auto report = contentsOf(files[0]);
        EXPECT_TRUE(report.starts_with("Crash report\nApplication: Kasels 2.0 (1)\n")) << report;
        EXPECT_NE(report.find(c.expected), std::string::npos) << report;
        auto backtrace = report.find("Backtrace:\n");
        ASSERT_NE(backtrace, std::string::npos) << report;
        // The search starts at the heading, so the program's name has to occur among the frames
        // and not merely somewhere earlier.
        EXPECT_NE(report.find("platform_cloud_tests", backtrace), std::string::npos)
            << report; // at least one frame
        // The closing line shows that the handler got through the whole report before the process
        // died of the original signal.
        EXPECT_TRUE(report.ends_with("End of report\n")) << report;
    }
}

TEST(CrashReporter, ASecondFatalSignalWhileTheReportIsWrittenEndsTheProcess)
{
    auto folder = testFolder("reports-twice");
    EXPECT_EXIT(
        {
            CrashReporter::install(folder, "Kasels 2.0 (1)");
            // The report file is swapped for a full pipe nobody reads, so writing the report blocks
            // until the second signal comes.
            for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
                // With an error code, a link that cannot be read gives an empty path instead of
                // throwing, and the check on the extension then skips it.
                std::error_code failure;
                if (fs::read_symlink(entry.path(), failure).extension() != ".crash")
                    continue;
                int ends[2];
                // An ordinary exit code does not satisfy KilledBySignal, so a failed setup cannot
                // pass for success.
                if (::pipe(ends) != 0)
                    std::_Exit(3);
                ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
                char block[4096] {};
                // The pipe is filled in non-blocking mode until a write fails, then switched back,
                // so the handler's next write has to wait. dup2 puts it under the report's
                // descriptor number, which the handler goes on using. The read end stays open,
                // because writing to a pipe without readers would fail at once instead of
                // blocking. After 200 ms the second thread sends SIGBUS to the blocked one, and
                // death by SIGBUS, not SIGSEGV, shows that the second signal got through.
                while (::write(ends[1], block, sizeof block) > 0) { }
                ::fcntl(ends[1], F_SETFL, 0);
                ::dup2(ends[1], std::stoi(entry.path().filename().string()));
            }
            auto crashing = ::pthread_self();
            std::thread([crashing] {
                ::usleep(200'000);
                ::pthread_kill(crashing, SIGBUS);
            }).detach();
            crashOnPurpose(SIGSEGV);
        },
        testing::KilledBySignal(SIGBUS), "");
}

TEST(CrashReporter, TheNextStartHandsTheReportOverAndForgetsIt)
{
    auto folder = testFolder("reports");
    EXPECT_EXIT(
        {
            CrashReporter::install(folder, "Kasels 2.0 (1)");
            crashOnPurpose(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV), "");

    // 202 is enough for the report to count as delivered; it need not be 200.
    TestHTTPServer server([](const HTTPRequest&) { return HTTPResponse { 202, {}, "" }; });
    ASSERT_TRUE(CrashReporter::install(folder, "Kasels 2.0 (1)"));
    EXPECT_FALSE(CrashReporter::install(folder, "Kasels 2.0 (1)"));
    // The child's file was moved to the pending folder by the first install() above.
    ASSERT_EQ(CrashReporter::pendingReports(folder).size(), 1u);

    Delivery delivery;
    CrashReporter::sendPendingReports(folder, endpointOf(server), delivery.completion());
    // The pair is delivered, then remaining.
    EXPECT_EQ(delivery.wait(), std::pair(1, 0));
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/crashes");
    EXPECT_EQ(requests[0].header("content-type"), "text/plain; charset=utf-8");
    EXPECT_EQ(requests[0].header("authorization"), "Bearer crash-token");
    EXPECT_NE(requests[0].body.find("Signal: SIGSEGV (11)"), std::string::npos);
    EXPECT_TRUE(CrashReporter::pendingReports(folder).empty());
}

TEST(CrashReporter, EarlierRunsAreSortedOutAndUndeliveredReportsWait)
{
    auto folder = testFolder("reports");
    fs::create_directories(folder / "pending");
    writeFile(folder / "run-100-1.crash", ""); // ended normally
    // Whether the file is empty tells the runs apart: text means a crash and goes to pending,
    // while an empty file without a lock is deleted.
    writeFile(folder / "run-200-2.crash", "Crash report\nSignal: SIGBUS (7)\n");
    writeFile(folder / "run-300-3.crash", ""); // still running: its owner holds the lock
    int alive = ::open((folder / "run-300-3.crash").c_str(), O_RDONLY);
    // The lock belongs to this open descriptor, not to the process, so install() is refused it
    // even though it runs in the same process. It must be held until install() has returned.
    ASSERT_EQ(::flock(alive, LOCK_EX | LOCK_NB), 0);
    // These are run-10 to run-34. With run-200 there are 26 reports for 20 places, so the six
    // oldest, run-10 to run-15, are removed.
    for (int i = 0; i < 25; ++i)
        writeFile(folder / "pending" / ("run-" + std::to_string(10 + i) + "-9.crash"), "old report");

    ASSERT_TRUE(CrashReporter::install(folder, "Kasels 2.0 (1)"));
    ::close(alive);
    EXPECT_FALSE(fs::exists(folder / "run-100-1.crash"));
    EXPECT_TRUE(fs::exists(folder / "run-300-3.crash"));
    auto pending = CrashReporter::pendingReports(folder);
    ASSERT_EQ(pending.size(), CrashReporter::maximumPendingReports);
    EXPECT_EQ(pending.front().filename(), "run-16-9.crash"); // the oldest went first
    // The order goes by number: compared as text, run-200 would come before run-34.
    EXPECT_EQ(pending.back().filename(), "run-200-2.crash");

    Delivery withoutEndpoint;
    // Without an endpoint nothing is sent, but the completion still runs and the reports are kept
    // for a later start.
    CrashReporter::sendPendingReports(folder, std::nullopt, withoutEndpoint.completion());
    EXPECT_EQ(withoutEndpoint.wait(), std::pair(0, 20));

    TestHTTPServer refusing([](const HTTPRequest&) { return HTTPResponse { 500, {}, "" }; });
    Delivery refused;
    CrashReporter::sendPendingReports(folder, endpointOf(refusing), refused.completion());
    EXPECT_EQ(refused.wait(), std::pair(0, 20));
    // One refusal does not stop the rest: each of the 20 reports is tried once, and none is
    // deleted.
    EXPECT_EQ(refusing.requests().size(), 20u);
    EXPECT_EQ(CrashReporter::pendingReports(folder).size(), 20u);
}
