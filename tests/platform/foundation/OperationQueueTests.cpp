/*
 * Checks how operations move from being queued to finished: the concurrency limit, dependencies,
 * cancellation, completion blocks and manual starts. The tests run on the main thread and hand
 * work to pool threads or to the main operation queue, then wait. Those waits must also let
 * main-thread work run, or operations on the main queue could not finish. Blocks capture locals by
 * reference, so a test has to wait for its operations before it returns.
 */
#include "platform/foundation/BlockOperation.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchGroup.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

using namespace Foundation;
using namespace std::chrono_literals;

TEST(OperationQueue, NeverRunsMoreOperationsAtOnceThanItsLimit)
{
    struct Case {
        int limit;
        int expectedMaximum;
    };
    // Without a limit of its own a queue is bounded by the width of the shared pool.
    int width = ThreadPool::shared().width();
    for (auto [limit, expectedMaximum] : { Case { 1, 1 }, Case { 2, 2 }, Case { 4, 4 },
             Case { OperationQueue::defaultMaxConcurrentOperationCount, width } }) {
        SCOPED_TRACE(limit);
        auto queue = OperationQueue::create();
        EXPECT_EQ(queue->maxConcurrentOperationCount(), OperationQueue::defaultMaxConcurrentOperationCount);
        queue->setMaxConcurrentOperationCount(limit);
        std::atomic<int> running { 0 };
        std::atomic<int> maximum { 0 };
        std::atomic<int> ran { 0 };
        for (int operation = 0; operation < 40; ++operation) {
            queue->addOperation([&] {
                int now = ++running;
                int seen = maximum.load();
                // Raises maximum to now unless another thread has stored something higher. A
                // failed exchange reloads seen: with now 2 and seen 1, if another thread stores 3
                // first, seen becomes 3 and the loop ends.
                while (now > seen && !maximum.compare_exchange_weak(seen, now)) { }
                // The pause keeps operations overlapping, so that breaking the limit would show in
                // maximum.
                std::this_thread::sleep_for(1ms);
                --running;
                ++ran;
            });
        }
        queue->waitUntilAllOperationsAreFinished();
        EXPECT_EQ(ran.load(), 40);
        EXPECT_EQ(queue->operationCount(), 0);
        EXPECT_GE(maximum.load(), 1);
        // This is an upper bound only; the next test checks that the allowed concurrency is really
        // reached.
        EXPECT_LE(maximum.load(), expectedMaximum);
    }
}

TEST(OperationQueue, RunsAsManyOperationsAtOnceAsItsLimitAllows)
{
    // Each of two operations waits until the other has started: only true concurrency lets both pass.
    auto queue = OperationQueue::create();
    queue->setMaxConcurrentOperationCount(2);
    auto bothStarted = DispatchGroup::create();
    bothStarted->enter();
    bothStarted->enter();
    std::atomic<int> metTheOther { 0 };
    for (int operation = 0; operation < 2; ++operation) {
        queue->addOperation([&, bothStarted] {
            bothStarted->leave();
            // The group empties once both operations have left it, so each wait succeeds and adds
            // 1. The timeout lets a queue that runs them one by one fail instead of hanging.
            metTheOther += bothStarted->wait(60);
        });
    }
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(metTheOther.load(), 2);
}

TEST(OperationQueue, DependenciesHoldAcrossQueuesIncludingTheMainOperationQueue)
{
    auto background = OperationQueue::create();
    background->setMaxConcurrentOperationCount(4);
    std::atomic<bool> slowFinished { false };
    std::atomic<bool> mainFinished { false };
    std::atomic<bool> dependentSawBoth { false };
    std::atomic<bool> dependentRan { false };
    bool mainOperationOnMainThread = false;

    auto slow = BlockOperation::create([&] {
        std::this_thread::sleep_for(30ms);
        slowFinished = true;
    });
    auto onMain = BlockOperation::create([&] {
        mainOperationOnMainThread = DispatchQueue::isMainThread();
        mainFinished = true;
    });
    auto dependent = BlockOperation::create([&] {
        dependentSawBoth = slowFinished && mainFinished;
        dependentRan = true;
    });
    dependent->addDependency(slow);
    dependent->addDependency(onMain);
    // Neither dependency has finished, so the operation is not ready even before it joins a queue.
    EXPECT_FALSE(dependent->isReady());

    // The dependent is queued first, so only its dependencies can hold it back.
    auto serial = OperationQueue::create();
    serial->setMaxConcurrentOperationCount(1);
    serial->addOperation(dependent);
    background->addOperation(slow);
    OperationQueue::main()->addOperation(onMain);

    // Waiting for this one queue is enough, because its sole operation cannot finish before slow
    // and onMain. The wait holds the main thread, so it has to serve the main queue for onMain to
    // run.
    serial->waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(dependentRan.load());
    EXPECT_TRUE(dependentSawBoth.load());
    EXPECT_TRUE(mainOperationOnMainThread);
    EXPECT_TRUE(dependent->isFinished());
    EXPECT_FALSE(dependent->isExecuting());
}

TEST(OperationQueue, TheMainOperationQueueRunsOperationsInOrderOnTheMainThread)
{
    auto queue = OperationQueue::main();
    EXPECT_EQ(queue->maxConcurrentOperationCount(), 1);
    // A plain vector and bool suffice, since the blocks and completion blocks are expected to run
    // on this same thread.
    std::vector<int> order;
    bool allOnMain = true;
    for (int operation = 0; operation < 5; ++operation) {
        auto block = BlockOperation::create([&, operation] { order.push_back(operation); });
        block->completionBlock = [&] { allOnMain = allOnMain && DispatchQueue::isMainThread(); };
        queue->addOperation(block);
    }
    // Adding only queues the work; it runs when the main thread starts to wait below.
    EXPECT_TRUE(order.empty());
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(order, (std::vector<int> { 0, 1, 2, 3, 4 }));
    EXPECT_TRUE(allOnMain);
}

TEST(OperationQueue, CompletionBlocksRunOnTheFinishingThreadWhateverTheOutcome)
{
    auto queue = OperationQueue::create();
    queue->setMaxConcurrentOperationCount(1);
    // The gate keeps the first operation executing, and with a limit of 1 the three added later
    // stay pending behind it.
    auto gate = DispatchGroup::create();
    gate->enter();
    std::thread::id ranOn;
    std::thread::id completedOn;
    auto first = BlockOperation::create([&, gate] {
        ranOn = std::this_thread::get_id();
        gate->wait(60);
    });
    first->completionBlock = [&] { completedOn = std::this_thread::get_id(); };
    queue->addOperation(first);

    std::atomic<int> pendingRan { 0 };
    std::atomic<int> pendingCompleted { 0 };
    std::vector<std::shared_ptr<Operation>> pending;
    for (int operation = 0; operation < 3; ++operation) {
        auto block = BlockOperation::create([&] { ++pendingRan; });
        block->completionBlock = [&] { ++pendingCompleted; };
        pending.push_back(block);
        queue->addOperation(block);
    }
    // The first operation must have started before the cancellation, otherwise it would be
    // cancelled while pending and its block would not run.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return first->isExecuting(); }, 60));
    // Cancelling comes before the gate opens, so no pending operation can slip in between.
    queue->cancelAllOperations();
    gate->leave();
    queue->waitUntilAllOperationsAreFinished();

    // Cancelling a running operation marks it but does not stop it: its block returns normally and
    // it ends both cancelled and finished.
    EXPECT_TRUE(first->isCancelled());
    EXPECT_TRUE(first->isFinished());
    EXPECT_EQ(completedOn, ranOn);
    EXPECT_NE(completedOn, std::this_thread::get_id());
    EXPECT_EQ(pendingRan.load(), 0);
    // The cancelled operations skip their blocks, yet their completion blocks still run and they
    // count as finished.
    EXPECT_EQ(pendingCompleted.load(), 3);
    for (auto& operation : pending)
        EXPECT_TRUE(operation->isFinished() && operation->isCancelled());
    EXPECT_EQ(queue->operationCount(), 0);
}

TEST(OperationQueue, DependentsAndWaitersSeeWhatTheCompletionBlockDid)
{
    // Results gathered in completion blocks must all be in before the operation that reads them runs.
    auto queue = OperationQueue::create();
    queue->setMaxConcurrentOperationCount(4);
    std::mutex resultsMutex;
    std::vector<int> results;
    std::size_t seenByFinalStep = 0;
    auto finalStep = BlockOperation::create([&] {
        std::lock_guard lock(resultsMutex);
        seenByFinalStep = results.size();
    });
    std::vector<std::shared_ptr<Operation>> producers;
    for (int producer = 0; producer < 6; ++producer) {
        auto operation = BlockOperation::create([] { std::this_thread::sleep_for(1ms); });
        operation->completionBlock = [&, producer] {
            // The pause widens the gap between the end of the block and the end of its completion
            // block. If an operation released its dependents in that gap, the final step would
            // count fewer than 6 results.
            std::this_thread::sleep_for(5ms);
            std::lock_guard lock(resultsMutex);
            results.push_back(producer);
        };
        // Dependencies are added before anything is queued, so the final step cannot start early.
        finalStep->addDependency(operation);
        producers.push_back(operation);
    }
    OperationQueue::main()->addOperation(finalStep);
    for (auto& operation : producers)
        queue->addOperation(operation);

    // Once this wait returns, the completion block of producer 0 has stored its result. The lock
    // is still needed because other producers may be adding theirs.
    producers.front()->waitUntilFinished();
    {
        std::lock_guard lock(resultsMutex);
        EXPECT_NE(std::find(results.begin(), results.end(), 0), results.end());
    }
    finalStep->waitUntilFinished();
    EXPECT_EQ(seenByFinalStep, 6u);
}

TEST(OperationQueue, AnOperationJoinsOneQueueOnlyAndRunsOnce)
{
    ConsoleCapture capture;
    std::atomic<int> ran { 0 };
    auto operation = BlockOperation::create([&] { ++ran; });
    auto first = OperationQueue::create();
    auto second = OperationQueue::create();
    first->addOperation(operation);
    // The second queue refuses the operation and prints a message, so its wait below has nothing
    // to wait for and ran stays at 1.
    second->addOperation(operation);
    first->waitUntilAllOperationsAreFinished();
    second->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ran.load(), 1);
    EXPECT_TRUE(capture.contains("already in a queue"));

    // Started by hand before its dependency finished, an operation refuses and stays pending.
    auto dependency = BlockOperation::create([] {});
    auto byHand = BlockOperation::create([&] { ++ran; });
    byHand->addDependency(dependency);
    // The refusal leaves the operation untouched, so the same call succeeds once the dependency
    // has finished and ran goes from 1 to 2.
    byHand->start();
    EXPECT_FALSE(byHand->isFinished());
    dependency->start();
    byHand->start();
    EXPECT_TRUE(byHand->isFinished());
    EXPECT_EQ(ran.load(), 2);
}
