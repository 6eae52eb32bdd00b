/*
 * Runs queued and delayed work on the main thread in turns, against a real or a virtual clock. Any
 * thread may post: `enqueue` and `addTimer` store work under the mutex, number it from one shared
 * sequence and wake the loop. `run`, `runOnce`, `advance` and `runUntil` combine two steps,
 * `waitForWork`, which sleeps until something is ready, and `runTurn`, which runs what was due
 * when the turn began. Work runs with the mutex free, so it may post, cancel, change the mode or
 * turn the loop again. Methods ending in `Locked` expect the caller to hold the mutex.
 */
#include "platform/foundation/RunLoop.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace Foundation {

namespace {

using Clock = std::chrono::steady_clock;

// An exception escaping main-queue work would end the process; report it and keep the loop turning.
void runGuarded(std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& exception) {
        print(std::string("Uncaught exception in main-queue work: ") + exception.what());
    } catch (...) {
        print("Uncaught exception in main-queue work");
    }
}

Clock::time_point deadlineAfter(double seconds)
{
    auto now = Clock::now();
    if (std::isnan(seconds) || seconds <= 0)
        return now;
    // Infinity and very long waits become the largest time point, which `waitForWork` takes as no
    // deadline; converting them to clock ticks could overflow.
    if (seconds > 1e9)
        return Clock::time_point::max();
    return now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

} // namespace

RunLoop& RunLoop::main()
{
    // Never destroyed: work still queued at exit may own objects that must not be torn down during
    // static destruction.
    static RunLoop* loop = new RunLoop;
    return *loop;
}

RunLoop::RunLoop() = default;

bool RunLoop::checkMainThread(const char* caller) const
{
    if (DispatchQueue::isMainThread())
        return true;
    print(std::string("RunLoop::") + caller + " ignored: the main run loop runs only on the main thread");
    return false;
}

double RunLoop::nowLocked() const
{
    if (m_virtualClock)
        return m_virtualNow;
    // After leaving the virtual clock at 42, the origin is that moment and the offset 42, so three
    // real seconds later this reads 45.
    return std::chrono::duration<double>(Clock::now() - m_origin).count() + m_realOffset;
}

double RunLoop::now() const
{
    std::lock_guard lock(m_mutex);
    return nowLocked();
}

RunLoop::Clock::time_point RunLoop::realTimeForLocked(double runLoopSeconds) const
{
    // The inverse of `nowLocked`: with an offset of 42, work due at 50 falls 8 seconds after the
    // origin. The cap keeps the conversion to ticks in range.
    double fromOrigin = std::min(runLoopSeconds - m_realOffset, 1e9);
    // A microsecond late rather than early, so the clock has surely reached the due time on waking.
    return m_origin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(fromOrigin))
        + std::chrono::microseconds(1);
}

void RunLoop::useVirtualClock(bool enabled)
{
    std::unique_lock lock(m_mutex);
    if (enabled == m_virtualClock)
        return;
    // Either way the clock carries on from where it stands, so it never runs backwards.
    double current = nowLocked();
    m_virtualClock = enabled;
    if (enabled) {
        // From the next whole second, so that the sums of the delays a test uses stay exact.
        m_virtualNow = std::ceil(current);
    } else {
        m_origin = Clock::now();
        m_realOffset = current;
    }
    m_workArrived.notify_all();
}

bool RunLoop::usesVirtualClock() const
{
    std::lock_guard lock(m_mutex);
    return m_virtualClock;
}

void RunLoop::setMode(Mode mode)
{
    std::lock_guard lock(m_mutex);
    m_mode = mode;
    // Leaving tracking can make held-back performs eligible, so a sleeping loop has to look again.
    m_workArrived.notify_all();
}

RunLoop::Mode RunLoop::currentMode() const
{
    std::lock_guard lock(m_mutex);
    return m_mode;
}

void RunLoop::setWakeUpCallback(std::function<void()> callback)
{
    std::lock_guard lock(m_mutex);
    m_wakeUpCallback = std::move(callback);
}

// Takes the lock held and returns with it released. The callback is copied first and called
// unlocked, so it may use methods such as `secondsUntilNextWork` that take the mutex.
void RunLoop::wakeUp(std::unique_lock<std::mutex>& lock)
{
    m_workArrived.notify_all();
    auto callback = m_wakeUpCallback;
    lock.unlock();
    if (callback)
        callback();
}

void RunLoop::enqueue(std::function<void()> work)
{
    if (!work)
        return;
    std::unique_lock lock(m_mutex);
    m_queue.push_back(Item { m_nextSequence++, std::move(work) });
    wakeUp(lock);
}

void RunLoop::enqueueAfter(double seconds, std::function<void()> work)
{
    if (!work)
        return;
    // Not limited to the default mode, so it also fires during tracking, and
    // `cancelPreviousPerformRequests` passes it over.
    addTimer(seconds, Timer { std::move(work), false, nullptr, {} });
}

void RunLoop::perform(const void* target, std::string selector, std::function<void()> work, double delay)
{
    if (!work)
        return;
    addTimer(delay, Timer { std::move(work), true, target, std::move(selector) });
}

void RunLoop::addTimer(double delay, Timer timer)
{
    std::unique_lock lock(m_mutex);
    // A NaN delay counts as 0; as a map key, NaN would break the ordering.
    double due = nowLocked() + ((std::isnan(delay) || delay < 0) ? 0 : delay);
    // Keys sort by due time, then by sequence, so items due at the same moment fire in the order
    // they were added.
    m_timers.emplace(TimerKey { due, m_nextSequence++ }, std::move(timer));
    wakeUp(lock);
}

void RunLoop::cancelPreviousPerformRequests(const void* target, std::string selector)
{
    // Cancelled work is released after the lock is let go: its captures may post again on destruction.
    std::vector<std::function<void()>> cancelled;
    // Declared after `cancelled`, so it is destroyed first and the mutex is free by the time the
    // work is released.
    std::lock_guard lock(m_mutex);
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        auto& timer = it->second;
        if (timer.defaultModeOnly && timer.target == target && timer.selector == selector) {
            cancelled.push_back(std::move(timer.work));
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
}

std::map<RunLoop::TimerKey, RunLoop::Timer>::const_iterator RunLoop::firstEligibleTimerLocked() const
{
    // The map is sorted by due time, so the first match is also the earliest; while tracking,
    // default-mode performs are passed over.
    return std::find_if(m_timers.begin(), m_timers.end(),
        [this](const auto& entry) { return !(entry.second.defaultModeOnly && m_mode == Mode::tracking); });
}

bool RunLoop::hasReadyWorkLocked() const
{
    if (!m_queue.empty())
        return true;
    auto timer = firstEligibleTimerLocked();
    return timer != m_timers.end() && timer->first.first <= nowLocked();
}

std::optional<double> RunLoop::secondsUntilNextWork() const
{
    std::lock_guard lock(m_mutex);
    if (!m_queue.empty())
        return 0.0;
    auto timer = firstEligibleTimerLocked();
    if (timer == m_timers.end())
        return std::nullopt;
    // Overdue work gives 0 rather than a negative wait.
    return std::max(0.0, timer->first.first - nowLocked());
}

bool RunLoop::runTurn()
{
    // A turn runs what was due when it began; work added meanwhile waits for the next turn, which is
    // what makes a delayed perform of 0 seconds mean "the next turn".
    uint64_t limit = 0;
    double turnTime = 0;
    {
        std::lock_guard lock(m_mutex);
        limit = m_nextSequence;
        turnTime = nowLocked();
    }
    bool ran = false;
    while (true) {
        std::function<void()> work;
        {
            std::lock_guard lock(m_mutex);
            // Each pass searches from the start and reads the mode afresh, because the work just
            // run may have added or cancelled timers or begun tracking.
            auto it = m_timers.begin();
            for (; it != m_timers.end() && it->first.first <= turnTime; ++it) {
                bool eligible = !(it->second.defaultModeOnly && m_mode == Mode::tracking);
                // Under the virtual clock a 0-second perform made during this turn is due at
                // exactly `turnTime`, so only its sequence holds it back. If the turn began at
                // limit 7, an item numbered 7 waits.
                if (eligible && it->first.second < limit)
                    break;
            }
            if (it == m_timers.end() || it->first.first > turnTime)
                break;
            work = std::move(it->second.work);
            m_timers.erase(it);
        }
        runGuarded(work);
        ran = true;
    }
    while (true) {
        std::function<void()> work;
        {
            std::lock_guard lock(m_mutex);
            // Sequences rise along the queue, so the first item at or past the limit means the
            // rest are too.
            if (m_queue.empty() || m_queue.front().sequence >= limit)
                break;
            work = std::move(m_queue.front().work);
            m_queue.pop_front();
        }
        runGuarded(work);
        ran = true;
    }
    return ran;
}

void RunLoop::waitForWork(Clock::time_point deadline)
{
    std::unique_lock lock(m_mutex);
    // Checked again after every wake-up, since a notification may be spurious or concern work that
    // is not ready yet.
    while (!m_stopRequested && !hasReadyWorkLocked()) {
        if (Clock::now() >= deadline)
            return;
        auto wake = deadline;
        // Virtual time does not pass while sleeping, so timers set no wake-up time there.
        if (!m_virtualClock) {
            auto timer = firstEligibleTimerLocked();
            if (timer != m_timers.end())
                wake = std::min(wake, realTimeForLocked(timer->first.first));
        }
        if (wake == Clock::time_point::max())
            m_workArrived.wait(lock);
        else
            m_workArrived.wait_until(lock, wake);
    }
}

void RunLoop::run()
{
    if (!checkMainThread("run"))
        return;
    {
        std::lock_guard lock(m_mutex);
        // Counts nested calls, as work may call `run` again. One `stop` ends the innermost `run`,
        // which clears the request so that the outer one carries on.
        ++m_runDepth;
        m_stopRequested = false;
    }
    while (true) {
        waitForWork(Clock::time_point::max());
        {
            std::lock_guard lock(m_mutex);
            // Looked at between turns: work already due in the turn that called `stop` still runs,
            // and later work stays queued.
            if (m_stopRequested) {
                m_stopRequested = false;
                --m_runDepth;
                return;
            }
        }
        runTurn();
    }
}

void RunLoop::stop()
{
    std::lock_guard lock(m_mutex);
    // Only a running `run` can be stopped; otherwise the request would linger and stop a later one.
    if (m_runDepth > 0) {
        m_stopRequested = true;
        m_workArrived.notify_all();
    }
}

bool RunLoop::runOnce(double timeoutSeconds)
{
    if (!checkMainThread("runOnce"))
        return false;
    waitForWork(deadlineAfter(timeoutSeconds));
    return runTurn();
}

void RunLoop::runUntilIdle()
{
    if (!checkMainThread("runUntilIdle"))
        return;
    // Returns only after a turn that ran nothing, so work that keeps reposting itself without
    // delay would keep this going.
    while (runTurn()) { }
}

void RunLoop::advance(double seconds)
{
    if (!checkMainThread("advance"))
        return;
    if (std::isnan(seconds) || seconds < 0)
        seconds = 0;
    if (!usesVirtualClock()) {
        auto deadline = deadlineAfter(seconds);
        // Runs at least one turn, even for 0 seconds.
        do {
            waitForWork(deadline);
            runTurn();
        } while (Clock::now() < deadline);
        return;
    }
    double target = now() + seconds;
    while (true) {
        runUntilIdle();
        std::unique_lock lock(m_mutex);
        // Work just run may have switched back to the real clock, which this loop must not move.
        if (!m_virtualClock)
            return;
        auto timer = firstEligibleTimerLocked();
        if (timer != m_timers.end() && timer->first.first <= target) {
            // Stops at each due time in turn, so work sees its own due time as now. From 5,
            // `advance(2)` with a timer at 5.5 that posts another 1 second later fires them at 5.5
            // and 6.5, then ends at 7. The maximum keeps an overdue timer from turning the clock
            // back.
            m_virtualNow = std::max(m_virtualNow, timer->first.first);
            continue;
        }
        m_virtualNow = std::max(m_virtualNow, target);
        lock.unlock();
        runUntilIdle();
        return;
    }
}

bool RunLoop::runUntil(const std::function<bool()>& condition, double realTimeoutSeconds)
{
    if (!checkMainThread("runUntil"))
        return condition();
    // Measured on the steady clock even while the virtual clock is on, because background threads
    // need real time.
    auto deadline = deadlineAfter(realTimeoutSeconds);
    while (true) {
        if (condition())
            return true;
        // After a turn that ran something, the condition is tested again at once, before any
        // sleep.
        if (runTurn())
            continue;
        auto now = Clock::now();
        if (now >= deadline)
            return condition();
        // Background work may satisfy the condition without posting anything, so look again soon.
        waitForWork(std::min(deadline, now + std::chrono::milliseconds(1)));
    }
}

} // namespace Foundation
