#include "platform/foundation/ThreadPool.h"

#include "platform/foundation/Console.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <pthread.h>
#include <string>
#include <system_error>
#include <thread>

namespace Foundation {

namespace {

thread_local bool t_isWorker = false;

// An exception that escapes background work would end the process; report it and keep the worker.
void runGuarded(std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& exception) {
        print(std::string("Uncaught exception in background work: ") + exception.what());
    } catch (...) {
        print("Uncaught exception in background work");
    }
}

} // namespace

ThreadPool& ThreadPool::shared()
{
    // Deliberately never destroyed: detached workers may still hold its mutex while the process exits.
    static ThreadPool* pool = [] {
        auto* created = new ThreadPool;
        std::atexit([] { ThreadPool::shared().shutDown(); });
        return created;
    }();
    return *pool;
}

ThreadPool::ThreadPool()
    : m_width(std::max(2, static_cast<int>(std::thread::hardware_concurrency())))
{ }

bool ThreadPool::isWorkerThread()
{
    return t_isWorker;
}

void ThreadPool::submit(std::function<void()> work, QualityOfService qos)
{
    std::unique_lock lock(m_mutex);
    if (m_shuttingDown) {
        lock.unlock();
        return; // `work` is released here, outside the lock
    }
    m_ready[static_cast<size_t>(qos)].push_back(std::move(work));
    ++m_readyCount;
    startWorkerIfNeededLocked();
}

void ThreadPool::submitAfter(double seconds, std::function<void()> work, QualityOfService qos)
{
    auto delay = std::chrono::duration<double>(seconds > 0 ? std::min(seconds, 1e9) : 0.0);
    auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(delay);
    std::unique_lock lock(m_mutex);
    if (m_shuttingDown) {
        lock.unlock();
        return;
    }
    m_delayed.emplace(std::make_pair(due, m_nextSequence++), std::make_pair(std::move(work), qos));
    startWorkerIfNeededLocked();
}

void ThreadPool::startWorkerIfNeededLocked()
{
    int wanted = m_readyCount + (m_delayed.empty() ? 0 : 1);
    int active = m_threads - m_blocked;
    if (wanted > m_waiting && active < m_width && m_threads < s_maximumThreads) {
        try {
            std::thread([this] { workerLoop(); }).detach();
            ++m_threads;
        } catch (const std::system_error& error) {
            print(std::string("Could not start a worker thread: ") + error.what());
        }
    }
    m_wakeUp.notify_one();
}

void ThreadPool::promoteDueWorkLocked()
{
    auto now = Clock::now();
    while (!m_delayed.empty() && m_delayed.begin()->first.first <= now) {
        auto node = m_delayed.extract(m_delayed.begin());
        m_ready[static_cast<size_t>(node.mapped().second)].push_back(std::move(node.mapped().first));
        ++m_readyCount;
    }
}

bool ThreadPool::takeWorkLocked(std::function<void()>& work)
{
    for (auto& level : m_ready) {
        if (!level.empty()) {
            work = std::move(level.front());
            level.pop_front();
            --m_readyCount;
            return true;
        }
    }
    return false;
}

void ThreadPool::workerLoop()
{
    t_isWorker = true;
    pthread_setname_np(pthread_self(), "kasels-worker");
    std::unique_lock lock(m_mutex);
    while (true) {
        if (m_shuttingDown) {
            // The process is exiting: park for good rather than touch anything being torn down.
            m_wakeUp.wait(lock, [] { return false; });
        }
        // A stand-in started for a blocked worker is no longer needed once that worker is back: it
        // leaves before taking more work, so the pool never runs more threads than its width.
        if (m_threads - m_blocked > m_width) {
            --m_threads;
            return;
        }
        promoteDueWorkLocked();
        std::function<void()> work;
        if (takeWorkLocked(work)) {
            ++m_running;
            lock.unlock();
            runGuarded(work);
            work = nullptr;
            lock.lock();
            --m_running;
            if (m_shuttingDown)
                m_workFinished.notify_all();
            continue;
        }
        ++m_waiting;
        if (m_delayed.empty())
            m_wakeUp.wait(lock);
        else
            m_wakeUp.wait_until(lock, m_delayed.begin()->first.first);
        --m_waiting;
    }
}

void ThreadPool::willBlock()
{
    std::lock_guard lock(m_mutex);
    ++m_blocked;
    startWorkerIfNeededLocked();
}

void ThreadPool::didUnblock()
{
    std::lock_guard lock(m_mutex);
    --m_blocked;
}

void ThreadPool::shutDown()
{
    // Work that has not started is dropped (and kept, never destroyed, as static destruction is under
    // way). Work that is running gets a bounded time to finish, so a worker that waits for the main
    // thread cannot hold up the exit.
    std::unique_lock lock(m_mutex);
    m_shuttingDown = true;
    m_wakeUp.notify_all();
    int self = t_isWorker ? 1 : 0;
    m_workFinished.wait_for(lock, std::chrono::seconds(2), [&] { return m_running <= self; });
}

ThreadPool::BlockingScope::BlockingScope()
    : m_onWorker(t_isWorker)
{
    if (m_onWorker)
        ThreadPool::shared().willBlock();
}

ThreadPool::BlockingScope::~BlockingScope()
{
    if (m_onWorker)
        ThreadPool::shared().didUnblock();
}

} // namespace Foundation
