/*
 * Exercises a group that counts unfinished work and either blocks a waiter or posts a notification
 * when the count reaches zero. Members join through async, which pairs enter and leave itself, or
 * through explicit calls that must balance. Notifications sent to the main queue need the run loop
 * to be driven, so the tests run it until the block has arrived.
 */
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchGroup.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace Foundation;
using namespace std::chrono_literals;

TEST(DispatchGroup, NotifyRunsOnTheMainQueueOnceEveryMemberHasLeft)
{
    auto group = DispatchGroup::create();
    std::atomic<int> finished { 0 };
    for (int member = 0; member < 8; ++member) {
        group->async(DispatchQueue::global(QualityOfService::background), [&] {
            std::this_thread::sleep_for(5ms);
            ++finished;
        });
    }
    // Entered here and not inside the block: otherwise the group could empty before the block had
    // started.
    group->enter();
    DispatchQueue::global().async([&, group] {
        std::this_thread::sleep_for(10ms);
        ++finished;
        group->leave();
    });
    // Plain variables are enough, as the notification and the condition below both run on the main
    // thread.
    bool notified = false;
    bool onMain = false;
    int finishedWhenNotified = -1;
    group->notify(DispatchQueue::main(), [&] {
        notified = true;
        onMain = DispatchQueue::isMainThread();
        finishedWhenNotified = finished;
    });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return notified; }, 60));
    EXPECT_TRUE(onMain);
    // Eight members from async and the one entered by hand.
    EXPECT_EQ(finishedWhenNotified, 9);

    // On an empty group the notification is still asynchronous.
    bool ranAtOnce = false;
    group->notify(DispatchQueue::main(), [&] { ranAtOnce = true; });
    EXPECT_FALSE(ranAtOnce);
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(ranAtOnce);
}

TEST(DispatchGroup, WaitReturnsFalseWhenItTimesOutAndTrueOnceTheGroupEmpties)
{
    auto group = DispatchGroup::create();
    // With a timeout of 0, wait only asks whether the group is empty now.
    EXPECT_TRUE(group->wait(0));
    group->enter();
    EXPECT_FALSE(group->wait(0.05));
    // A wait that timed out must leave the count as it was, so the group is still occupied.
    EXPECT_FALSE(group->wait(0));
    group->leave();
    EXPECT_TRUE(group->wait(0.05));

    group->async(DispatchQueue::global(), [] { std::this_thread::sleep_for(20ms); });
    EXPECT_TRUE(group->wait(60));
}

TEST(DispatchGroup, AnUnbalancedLeaveIsReportedAndDoesNotUnbalanceTheGroup)
{
    ConsoleCapture capture;
    auto group = DispatchGroup::create();
    group->leave();
    EXPECT_TRUE(capture.contains("leave() without a matching enter()"));

    // Had the stray leave taken the count to -1, this enter would bring it to 0 and the
    // notification would run too early.
    group->enter();
    bool notified = false;
    group->notify(DispatchQueue::main(), [&] { notified = true; });
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(notified);
    group->leave();
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(notified);
}
