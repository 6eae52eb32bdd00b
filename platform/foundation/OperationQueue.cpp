/*
 * Keeps added operations in order and hands the ready ones to the thread pool or the main dispatch
 * queue while places are free. `schedule` is the one place that starts work; it is called again
 * whenever something may have changed: an operation added, cancelled or finished, a dependency
 * completed, or the limit raised. The queue's mutex guards the entries and the running count, and
 * may be held while an operation's mutex is taken, never the other way round.
 */
#include "platform/foundation/OperationQueue.h"

#include "platform/foundation/BlockOperation.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/ThreadPool.h"

#include <algorithm>
#include <limits>

namespace Foundation {

std::shared_ptr<OperationQueue> OperationQueue::create()
{
    return std::shared_ptr<OperationQueue>(new OperationQueue(false));
}

std::shared_ptr<OperationQueue> OperationQueue::main()
{
    // Never destroyed, like the main run loop it feeds.
    static auto* queue = new std::shared_ptr<OperationQueue>(new OperationQueue(true));
    return *queue;
}

int OperationQueue::maxConcurrentOperationCount() const
{
    std::lock_guard lock(m_mutex);
    return m_isMain ? 1 : m_maxConcurrentOperationCount;
}

void OperationQueue::setMaxConcurrentOperationCount(int count)
{
    if (m_isMain)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_maxConcurrentOperationCount = count;
    }
    schedule();
}

// The caller holds `m_mutex`. A negative count becomes the pool's width here, while
// `maxConcurrentOperationCount` still reports the stored -1; a count of 0 starts nothing.
int OperationQueue::limitLocked() const
{
    if (m_isMain)
        return 1;
    if (m_maxConcurrentOperationCount < 0)
        return ThreadPool::shared().width();
    return m_maxConcurrentOperationCount;
}

void OperationQueue::addOperation(std::shared_ptr<Operation> operation)
{
    if (!operation)
        return;
    if (!operation->attachToQueue(weak_from_this())) {
        print("OperationQueue::addOperation ignored: the operation is already in a queue or has started");
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_entries.push_back(Entry { std::move(operation) });
        // The queue owns itself from its first entry until `operationDidFinish` removes the last,
        // so callers may drop their reference while work is pending.
        if (!m_keepAlive)
            m_keepAlive = shared_from_this();
    }
    schedule();
}

void OperationQueue::addOperation(std::function<void()> block)
{
    addOperation(std::static_pointer_cast<Operation>(BlockOperation::create(std::move(block))));
}

int OperationQueue::operationCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_entries.size());
}

void OperationQueue::cancelAllOperations()
{
    // Collected first because `cancel` calls back into `schedule`, which takes this queue's mutex.
    std::vector<std::shared_ptr<Operation>> operations;
    {
        std::lock_guard lock(m_mutex);
        for (auto& entry : m_entries)
            operations.push_back(entry.operation);
    }
    for (auto& operation : operations)
        operation->cancel();
}

void OperationQueue::waitUntilAllOperationsAreFinished()
{
    if (DispatchQueue::isMainThread()) {
        RunLoop::main().runUntil(
            [this] { return operationCount() == 0; }, std::numeric_limits<double>::infinity());
        return;
    }
    ThreadPool::BlockingScope blocking;
    std::unique_lock lock(m_mutex);
    m_emptied.wait(lock, [this] { return m_entries.empty(); });
}

void OperationQueue::schedule()
{
    auto self = shared_from_this();
    std::vector<std::shared_ptr<Operation>> ready;
    {
        std::lock_guard lock(m_mutex);
        int limit = limitLocked();
        // In the order they were added: the first ready operations take the free places.
        for (auto& entry : m_entries) {
            if (m_running >= limit)
                break;
            // An operation that is not ready is passed over rather than holding up those behind
            // it. With a limit of 2 and A, C and D ready but B not, A and C start and D waits.
            if (entry.started || !entry.operation->isReady())
                continue;
            // Marked and counted before unlocking, so a `schedule` on another thread can neither
            // start the same entry twice nor exceed the limit.
            entry.started = true;
            ++m_running;
            ready.push_back(entry.operation);
        }
    }
    for (auto& operation : ready) {
        // The captured `self` keeps the queue alive through `operationDidFinish`, even when that
        // call drops the queue's own reference.
        auto run = [self, operation] {
            operation->execute();
            self->operationDidFinish(operation);
        };
        if (m_isMain)
            DispatchQueue::main().async(std::move(run));
        else
            ThreadPool::shared().submit(std::move(run));
    }
}

void OperationQueue::operationDidFinish(const std::shared_ptr<Operation>& operation)
{
    std::shared_ptr<OperationQueue> keepAlive; // released after the lock
    {
        std::lock_guard lock(m_mutex);
        auto entry = std::find_if(m_entries.begin(), m_entries.end(),
            [&](const Entry& candidate) { return candidate.operation == operation; });
        if (entry != m_entries.end())
            m_entries.erase(entry);
        --m_running;
        if (m_entries.empty()) {
            keepAlive = std::move(m_keepAlive);
            m_emptied.notify_all();
        }
    }
    // The place is free only now. In a serial queue where B depends on A, the `schedule` made
    // while A finishes still counts A as running, so this call is the one that starts B.
    schedule();
}

} // namespace Foundation
