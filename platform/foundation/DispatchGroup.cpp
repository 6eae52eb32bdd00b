/*
 * Counts outstanding work and, when the count falls to zero, wakes blocked waiters and queues the
 * stored callbacks. async wraps its work in an enter and leave pair; callers may also pair the two
 * by hand, enter first. One mutex guards both the count and the callbacks.
 */
#include "platform/foundation/DispatchGroup.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/ThreadPool.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Foundation {

std::shared_ptr<DispatchGroup> DispatchGroup::create()
{
    // The constructor is private, so make_shared cannot reach it. Shared ownership is required
    // because async calls shared_from_this.
    return std::shared_ptr<DispatchGroup>(new DispatchGroup);
}

void DispatchGroup::enter()
{
    std::lock_guard lock(m_mutex);
    ++m_count;
}

void DispatchGroup::leave()
{
    std::vector<std::pair<DispatchQueue*, std::function<void()>>> notifications;
    {
        std::lock_guard lock(m_mutex);
        if (m_count == 0) {
            print("DispatchGroup: leave() without a matching enter() ignored");
            return;
        }
        if (--m_count > 0)
            return;
        notifications.swap(m_notifications);
        m_emptied.notify_all();
    }
    // Queued only after the lock is released, so code reached from here may use the group again.
    for (auto& [queue, work] : notifications)
        queue->async(std::move(work));
}

void DispatchGroup::notify(DispatchQueue& queue, std::function<void()> work)
{
    if (!work)
        return;
    {
        std::lock_guard lock(m_mutex);
        if (m_count > 0) {
            m_notifications.emplace_back(&queue, std::move(work));
            return;
        }
    }
    queue.async(std::move(work));
}

bool DispatchGroup::wait(double timeoutSeconds)
{
    auto isEmpty = [this] { return m_count == 0; };
    {
        std::lock_guard lock(m_mutex);
        if (isEmpty() || std::isnan(timeoutSeconds) || timeoutSeconds <= 0)
            return isEmpty();
    }
    ThreadPool::BlockingScope blocking;
    std::unique_lock lock(m_mutex);
    // 1e9 seconds is 1e18 nanoseconds, which still fits a 64-bit count; an infinite timeout would
    // overflow it.
    auto timeout = std::chrono::duration<double>(std::min(timeoutSeconds, 1e9));
    return m_emptied.wait_for(lock, timeout, isEmpty);
}

void DispatchGroup::async(DispatchQueue& queue, std::function<void()> work)
{
    // Entered before queueing, so a wait or notify right after this call already counts the work.
    enter();
    queue.async([group = shared_from_this(), work = std::move(work)] {
        // Leaves even when the work throws, so the group cannot stay entered for ever.
        struct Leave {
            DispatchGroup& group;
            ~Leave() { group.leave(); }
        } leave { *group };
        if (work)
            work();
    });
}

} // namespace Foundation
