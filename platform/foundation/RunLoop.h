#pragma once

// The main run loop: main-queue work, delayed work and delayed performs, on the main thread, driven by
// the real clock or, under test, by a virtual one.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace Foundation {

class DispatchQueue;

class RunLoop {
public:
    enum class Mode {
        defaultMode,
        tracking, // while a scroll view follows a finger
    };

    // The main thread is the process's initial thread, the one that ran main() (see
    // DispatchQueue::isMainThread); the methods that run work only do so there.
    static RunLoop& main();

    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // Real clock. `run` processes work until `stop` (which any thread may call). `runOnce` waits up to
    // the timeout for work, runs one turn of what is due and returns whether it ran anything.
    void run();
    void stop();
    bool runOnce(double timeoutSeconds);

    // Virtual clock, for tests. While it is on, time moves only through `advance`; it starts at the
    // next whole second of the run loop's clock, and switching back never makes the clock go back.
    void useVirtualClock(bool enabled);
    bool usesVirtualClock() const;
    // Runs ready work, including work that becomes ready meanwhile, until none is left; time stands.
    void runUntilIdle();
    // Moves the clock forward, firing delayed work in due order at exactly its due time and running
    // the ready work in between. With the real clock it runs the loop for that long.
    void advance(double seconds);
    // Runs main-queue work, waiting briefly for more, until the condition holds or the real timeout
    // passes; returns whether it held. For waiting on background work that posts back.
    bool runUntil(const std::function<bool()>& condition, double realTimeoutSeconds);
    // The run loop's clock, in seconds.
    double now() const;

    void setMode(Mode mode);
    Mode currentMode() const;

    // Runs `work` after `delay` seconds of the run loop's clock, in the default mode only; a delay of 0
    // means the next turn, never now. Pending requests are told apart by target and selector.
    void perform(const void* target, std::string selector, std::function<void()> work, double delay);
    void cancelPreviousPerformRequests(const void* target, std::string selector);

    // Called on the posting thread whenever work arrives, so an event loop that sleeps elsewhere (the
    // window's) can wake up and turn the run loop.
    void setWakeUpCallback(std::function<void()> callback);
    // Seconds until the next delayed item falls due (0 when work is ready), if any is pending.
    std::optional<double> secondsUntilNextWork() const;

private:
    friend class DispatchQueue;
    using Clock = std::chrono::steady_clock;

    struct Timer {
        std::function<void()> work;
        bool defaultModeOnly { false };
        const void* target { nullptr };
        std::string selector;
    };
    struct Item {
        uint64_t sequence { 0 };
        std::function<void()> work;
    };
    using TimerKey = std::pair<double, uint64_t>;

    RunLoop();
    // Used by the main dispatch queue: FIFO work for every mode, and delayed work for every mode.
    void enqueue(std::function<void()> work);
    void enqueueAfter(double seconds, std::function<void()> work);
    void addTimer(double delay, Timer timer);
    void wakeUp(std::unique_lock<std::mutex>& lock);

    bool runTurn();
    bool checkMainThread(const char* caller) const;
    double nowLocked() const;
    Clock::time_point realTimeForLocked(double runLoopSeconds) const;
    std::map<TimerKey, Timer>::const_iterator firstEligibleTimerLocked() const;
    bool hasReadyWorkLocked() const;
    // Waits until work is ready, `stop` is called, or the deadline passes.
    void waitForWork(Clock::time_point deadline);

    mutable std::mutex m_mutex;
    std::condition_variable m_workArrived;
    std::deque<Item> m_queue;
    std::map<TimerKey, Timer> m_timers;
    uint64_t m_nextSequence { 0 };
    Mode m_mode { Mode::defaultMode };
    bool m_virtualClock { false };
    double m_virtualNow { 0 };
    Clock::time_point m_origin { Clock::now() };
    double m_realOffset { 0 };
    bool m_stopRequested { false };
    int m_runDepth { 0 };
    std::function<void()> m_wakeUpCallback;
};

} // namespace Foundation
