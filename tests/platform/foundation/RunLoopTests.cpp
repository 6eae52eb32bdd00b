/*
 * Drives the main run loop by hand and records what ran and when. Most cases use a virtual clock
 * that moves when advance is called, so delays cost no real time and due times can be compared
 * exactly; the last test uses the real clock. Work enters through the main dispatch queue or
 * through perform requests, which are tied to a target, a selector and a run loop mode.
 */
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Foundation;

namespace {

// The loop and queue are shared by the whole process, so the fixture notes the starting time and
// restores the default mode afterwards. Times in fired are offsets from that start.
class RunLoopTest : public testing::Test {
protected:
    void SetUp() override
    {
        loop.useVirtualClock(true);
        start = loop.now();
    }
    void TearDown() override { loop.setMode(RunLoop::Mode::defaultMode); }

    // Work that notes its name and the virtual time, relative to the start, at which it ran.
    std::function<void()> record(std::string name)
    {
        return [this, name] { fired.emplace_back(name, loop.now() - start); };
    }

    RunLoop& loop = RunLoop::main();
    DispatchQueue& mainQueue = DispatchQueue::main();
    double start { 0 };
    std::vector<std::pair<std::string, double>> fired;
};

using Fired = std::vector<std::pair<std::string, double>>;

} // namespace

TEST_F(RunLoopTest, VirtualClockFiresDelayedWorkInDueOrderAtExactlyItsDueTime)
{
    mainQueue.asyncAfter(3, record("c"));
    mainQueue.asyncAfter(1, [this] {
        record("a")();
        mainQueue.async(record("posted by a"));
    });
    mainQueue.asyncAfter(2, record("b"));
    // Due at 1.5, this falls between queue work due at 1 and 2, so both kinds of work must share
    // one time order.
    loop.perform(this, "update", record("perform"), 1.5);

    loop.advance(0.75);
    EXPECT_TRUE(fired.empty());
    loop.advance(0.25);
    // Work posted by a running block joins the same advance, at the same virtual time.
    EXPECT_EQ(fired, (Fired { { "a", 1.0 }, { "posted by a", 1.0 } }));

    // The clock steps through each due time on its way from 1 to 11, so c records 3.0 rather than
    // 11.0.
    loop.advance(10);
    EXPECT_EQ(fired,
        (Fired { { "a", 1.0 }, { "posted by a", 1.0 }, { "perform", 1.5 }, { "b", 2.0 }, { "c", 3.0 } }));
    EXPECT_EQ(loop.now() - start, 11.0);
}

TEST_F(RunLoopTest, ZeroDelayPerformRunsOnTheNextTurnNeverImmediately)
{
    mainQueue.async([this] {
        record("first")();
        loop.perform(this, "update", record("perform"), 0);
        mainQueue.async(record("async"));
    });
    loop.perform(this, "direct", record("direct"), 0);
    EXPECT_TRUE(fired.empty());

    EXPECT_TRUE(loop.runOnce(0));
    // The perform request runs before the queued block although it was added after it. What that
    // block posts waits for the next turn.
    EXPECT_EQ(fired, (Fired { { "direct", 0 }, { "first", 0 } }));
    loop.runUntilIdle();
    EXPECT_EQ(fired, (Fired { { "direct", 0 }, { "first", 0 }, { "perform", 0 }, { "async", 0 } }));
    EXPECT_FALSE(loop.runOnce(0));
}

TEST_F(RunLoopTest, DefaultModePerformsWaitWhileTrackingButMainQueueWorkDoesNot)
{
    loop.setMode(RunLoop::Mode::tracking);
    loop.perform(this, "update", record("perform"), 0);
    mainQueue.async(record("async"));
    mainQueue.asyncAfter(1, record("after"));

    loop.advance(2);
    EXPECT_EQ(fired, (Fired { { "async", 0 }, { "after", 1 } }));

    loop.setMode(RunLoop::Mode::defaultMode);
    EXPECT_EQ(loop.currentMode(), RunLoop::Mode::defaultMode);
    loop.runUntilIdle();
    // The held request records 2, the time at which the default mode returned, not its due time of
    // 0.
    EXPECT_EQ(fired, (Fired { { "async", 0 }, { "after", 1 }, { "perform", 2 } }));
}

TEST_F(RunLoopTest, CancelPreviousPerformRequestsCancelsEveryPendingRequestOfThatTargetAndSelectorOnly)
{
    // The two integers only supply distinct addresses to serve as targets.
    int a = 0;
    int b = 0;
    loop.perform(&a, "update", record("a.update now"), 0);
    loop.perform(&a, "update", record("a.update later"), 1);
    loop.perform(&a, "other", record("a.other"), 0);
    loop.perform(&b, "update", record("b.update"), 0);
    loop.cancelPreviousPerformRequests(&a, "update");
    // Advancing past 1 shows that the delayed request was cancelled as well as the immediate one.
    loop.advance(2);
    EXPECT_EQ(fired, (Fired { { "a.other", 0 }, { "b.update", 0 } }));

    // The usual coalescing: every change cancels the previous request, so one update runs.
    fired.clear();
    for (int change = 0; change < 5; ++change) {
        loop.cancelPreviousPerformRequests(&a, "update");
        loop.perform(&a, "update", record("coalesced"), 0);
    }
    loop.runUntilIdle();
    // The offset is 2 because the clock was advanced by 2 above.
    EXPECT_EQ(fired, (Fired { { "coalesced", 2 } }));
}

TEST_F(RunLoopTest, RunUntilWaitsForBackgroundWorkThatPostsBack)
{
    std::atomic<bool> done { false };
    DispatchQueue::global().async([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The flag turns true only if the posted block runs on the main thread, so success proves
        // both the waiting and the right thread.
        DispatchQueue::main().async([&] { done = DispatchQueue::isMainThread(); });
    });
    EXPECT_TRUE(loop.runUntil([&] { return done.load(); }, 30));
    EXPECT_FALSE(loop.runUntil([] { return false; }, 0.05));
    EXPECT_EQ(loop.now(), start) << "waiting in real time must not move the virtual clock";
}

TEST_F(RunLoopTest, OnlyTheMainThreadRunsTheMainRunLoop)
{
    ConsoleCapture capture;
    bool ran = false;
    mainQueue.async([&] { ran = true; });
    // The refused call leaves the block queued, and the main thread runs it later. Joining first
    // makes it valid to read the plain bool.
    std::thread([&] { RunLoop::main().runUntilIdle(); }).join();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(capture.contains("runs only on the main thread"));
    loop.runUntilIdle();
    EXPECT_TRUE(ran);
}

TEST(RunLoopRealClock, RunOnceWaitsForDueWorkAndRunStopsWhenAsked)
{
    auto& loop = RunLoop::main();
    EXPECT_FALSE(loop.usesVirtualClock());
    std::atomic<int> wakeUps { 0 };
    // The counter is atomic because work is also posted from a background thread. The callback
    // refers to this local, so it must be removed before the test returns.
    loop.setWakeUpCallback([&] { ++wakeUps; });

    EXPECT_FALSE(loop.runOnce(0.01));
    bool fired = false;
    double scheduled = loop.now();
    DispatchQueue::main().asyncAfter(0.02, [&] { fired = true; });
    EXPECT_EQ(loop.secondsUntilNextWork().has_value(), true);
    // A turn may end before the timer is due, so the loop allows several.
    for (int turn = 0; turn < 100 && !fired; ++turn)
        loop.runOnce(1);
    EXPECT_TRUE(fired);
    EXPECT_GE(loop.now() - scheduled, 0.02);

    // The stop request travels through a background queue and back, so it can arrive while run is
    // already waiting.
    DispatchQueue::global().async([] { DispatchQueue::main().async([] { RunLoop::main().stop(); }); });
    DispatchQueue::main().asyncAfter(60, [] { RunLoop::main().stop(); }); // a safety net only
    loop.run();
    EXPECT_GE(wakeUps.load(), 2);
    loop.setWakeUpCallback(nullptr);
}
