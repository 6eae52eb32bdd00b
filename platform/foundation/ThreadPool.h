#pragma once

// The worker threads behind the global dispatch queues and the operation queues.
#include "platform/foundation/QualityOfService.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

namespace Foundation {

class ThreadPool {
public:
    // The one pool of the process. It is never destroyed: threads are started on demand, detached, and
    // stop taking work when the process exits (see shutDown in ThreadPool.cpp).
    static ThreadPool& shared();

    // How many workers may run at once: the hardware's thread count, at least 2.
    int width() const { return m_width; }

    void submit(std::function<void()> work, QualityOfService qos = QualityOfService::defaultQoS);
    void submitAfter(
        double seconds, std::function<void()> work, QualityOfService qos = QualityOfService::defaultQoS);

    static bool isWorkerThread();

    // Put around a wait on a worker thread. While the worker is blocked the pool may start another
    // thread, so that work queued behind it (perhaps the very work it waits for) still runs.
    class BlockingScope {
    public:
        BlockingScope();
        ~BlockingScope();
        BlockingScope(const BlockingScope&) = delete;
        BlockingScope& operator=(const BlockingScope&) = delete;

    private:
        bool m_onWorker { false };
    };

private:
    using Clock = std::chrono::steady_clock;
    static constexpr int s_levels = 5;
    // A hard ceiling for threads started to stand in for blocked ones.
    static constexpr int s_maximumThreads = 256;

    ThreadPool();
    void workerLoop();
    void startWorkerIfNeededLocked();
    void promoteDueWorkLocked();
    bool takeWorkLocked(std::function<void()>& work);
    void willBlock();
    void didUnblock();
    void shutDown();

    const int m_width;
    std::mutex m_mutex;
    std::condition_variable m_wakeUp;
    std::condition_variable m_workFinished;
    std::array<std::deque<std::function<void()>>, s_levels> m_ready;
    std::map<std::pair<Clock::time_point, uint64_t>, std::pair<std::function<void()>, QualityOfService>>
        m_delayed;
    uint64_t m_nextSequence { 0 };
    int m_readyCount { 0 };
    int m_threads { 0 };
    int m_waiting { 0 };
    int m_blocked { 0 };
    int m_running { 0 };
    bool m_shuttingDown { false };
};

} // namespace Foundation
