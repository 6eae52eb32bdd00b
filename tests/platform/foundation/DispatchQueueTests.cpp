/*
 * Checks where and when queued work runs: main queue blocks in order on the main thread, global
 * ones on pool workers. Several tests fill the pool with blocked workers to see that it lends
 * extra threads and takes them back. Results are gathered in atomics when workers write them, and
 * in plain variables when only main queue blocks do. The waits have generous limits, so a lost
 * block ends in a failure and not in a hang.
 */
#include "platform/foundation/DispatchGroup.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/ThreadPool.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace Foundation;
using namespace std::chrono_literals;

namespace {

// A group entered once: whoever waits on it waits until the test leaves it.
std::shared_ptr<DispatchGroup> closedGate()
{
    // Shared ownership lets a block hold the gate after the test's own reference is gone.
    auto gate = DispatchGroup::create();
    gate->enter();
    return gate;
}

} // namespace

TEST(DispatchQueue, MainQueueRunsWorkInOrderOnTheMainThreadEvenWhenPostedFromWorkers)
{
    constexpr int posters = 4;
    constexpr int postsEach = 200;
    // One list per poster, sized beforehand. Order is promised only among the posts of one thread,
    // so the lists are checked separately.
    std::vector<std::vector<int>> received(posters);
    bool allOnMain = true;
    int ran = 0;
    for (int poster = 0; poster < posters; ++poster) {
        DispatchQueue::global().async([&, poster] {
            for (int post = 0; post < postsEach; ++post) {
                // The poster number is copied again, as this block may run after the one that
                // posted it has ended.
                DispatchQueue::main().async([&, poster, post] {
                    allOnMain = allOnMain && DispatchQueue::isMainThread();
                    received[poster].push_back(post);
                    ++ran;
                });
            }
        });
    }
    // The main thread must drive its loop here; blocking it would leave the 800 posted blocks
    // waiting.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return ran == posters * postsEach; }, 60));
    EXPECT_TRUE(allOnMain);
    std::vector<int> inOrder(postsEach);
    for (int post = 0; post < postsEach; ++post)
        inOrder[post] = post;
    for (auto& posts : received)
        EXPECT_EQ(posts, inOrder);

    // Posting from the main thread never runs the work there and then.
    std::vector<int> local;
    for (int post = 0; post < 3; ++post)
        DispatchQueue::main().async([&, post] { local.push_back(post); });
    // Still empty, because the loop has not run since the posts.
    EXPECT_TRUE(local.empty());
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(local, (std::vector<int> { 0, 1, 2 }));
}

TEST(DispatchQueue, GlobalQueuesRunOffTheMainThreadAndDelayedWorkWaitsItsDelay)
{
    EXPECT_TRUE(DispatchQueue::isMainThread());
    auto group = DispatchGroup::create();
    std::atomic<int> onMain { 0 };
    std::atomic<bool> tooEarly { false };
    for (auto qos : { QualityOfService::userInteractive, QualityOfService::userInitiated,
             QualityOfService::defaultQoS, QualityOfService::utility, QualityOfService::background }) {
        auto& queue = DispatchQueue::global(qos);
        EXPECT_EQ(queue.qos(), qos);
        EXPECT_FALSE(queue.isMainQueue());
        group->async(queue, [&] { onMain += DispatchQueue::isMainThread(); });
        // asyncAfter does not join the group by itself, so the delayed block is entered here and
        // leaves as its last step.
        group->enter();
        // Read before the call, so the measured time cannot come out shorter than the delay
        // through a late start of the clock.
        auto scheduled = std::chrono::steady_clock::now();
        queue.asyncAfter(0.05, [&, group, scheduled] {
            tooEarly = tooEarly || std::chrono::steady_clock::now() - scheduled < 50ms;
            onMain += DispatchQueue::isMainThread();
            group->leave();
        });
    }
    // This blocks the main thread without running its loop, which works only because nothing
    // waited for here needs the main queue.
    ASSERT_TRUE(group->wait(60));
    EXPECT_EQ(onMain.load(), 0);
    EXPECT_FALSE(tooEarly.load());
}

TEST(DispatchQueue, WorkersBlockedInWaitsDoNotStarveTheWorkTheyWaitFor)
{
    // Every worker waits for a group that only work queued behind them can leave.
    int width = ThreadPool::shared().width();
    auto gate = closedGate();
    auto waiters = DispatchGroup::create();
    std::atomic<int> released { 0 };
    // As many waiters as the pool is wide, so without an extra thread the leave queued after them
    // could not start.
    for (int waiter = 0; waiter < width; ++waiter)
        waiters->async(DispatchQueue::global(), [&, gate] { released += gate->wait(60); });
    DispatchQueue::global(QualityOfService::background).async([gate] { gate->leave(); });
    // Longer than the 60 seconds inside the blocks, so that the waiters have given up by then and
    // no block still refers to this test's variables.
    ASSERT_TRUE(waiters->wait(120));
    EXPECT_EQ(released.load(), width);
}

TEST(DispatchQueue, AStandInForABlockedWorkerLeavesOnceThatWorkerIsBack)
{
    // One worker waits while a long queue builds up behind it. Soon after it runs again (once the
    // work started before has ended), work that starts finds no more than the pool's width running,
    // itself included, though the queue is still long.
    int width = ThreadPool::shared().width();
    auto gate = closedGate();
    auto all = DispatchGroup::create();
    std::atomic<int> running { 0 };
    std::atomic<int> mostAfterTheWait { 0 };
    using Clock = std::chrono::steady_clock;
    // At the latest possible time no task takes a measurement; measuring begins once the waiter
    // has moved this.
    std::atomic<Clock::time_point> settled { Clock::time_point::max() };
    all->async(DispatchQueue::global(), [&, gate] {
        gate->wait(60);
        ++running;
        // Tasks started earlier last 2 ms, so 10 ms are enough for them to end under normal load.
        settled = Clock::now() + 10ms;
        std::this_thread::sleep_for(50ms);
        --running;
    });
    // 40 tasks of 2 ms for each worker make about 80 ms of work, so the queue is still long when
    // the gate opens after 20 ms.
    for (int task = 0; task < width * 40; ++task) {
        all->async(DispatchQueue::global(), [&] {
            auto now = ++running;
            if (Clock::now() > settled.load()) {
                auto most = mostAfterTheWait.load();
                // Keeps the maximum without a lock: a failed exchange reloads most, and the loop
                // ends once another thread has stored a value at least as large.
                while (now > most && !mostAfterTheWait.compare_exchange_weak(most, now)) { }
            }
            std::this_thread::sleep_for(2ms);
            --running;
        });
    }
    std::this_thread::sleep_for(20ms);
    gate->leave();
    ASSERT_TRUE(all->wait(120));
    // Makes sure that some task did measure; otherwise the upper limit below would hold for
    // nothing.
    EXPECT_GT(mostAfterTheWait.load(), 0);
    EXPECT_LE(mostAfterTheWait.load(), width);
}

TEST(DispatchQueueDeathTest, TheProcessExitsCleanlyWithWorkStillPending)
{
    // This style starts the test program afresh for the child process. A plain fork would copy
    // only the calling thread and leave the pool without its workers.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit is called with a worker blocked for an hour, sleeping tasks still queued, a timer far
    // ahead, an unserved main queue block and a serial operation queue. None of these may hold up
    // the process or change its exit code.
    EXPECT_EXIT(
        {
            auto never = closedGate();
            DispatchQueue::global().async([never] { never->wait(3600); });
            for (int item = 0; item < 64; ++item)
                DispatchQueue::global(QualityOfService::background).async([] {
                    std::this_thread::sleep_for(20ms);
                });
            DispatchQueue::global().asyncAfter(3600, [] {});
            DispatchQueue::main().async([] {});
            auto queue = OperationQueue::create();
            queue->setMaxConcurrentOperationCount(1);
            for (int item = 0; item < 16; ++item)
                queue->addOperation([] { std::this_thread::sleep_for(20ms); });
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
