#pragma once

// Tracks a set of asynchronous work items, to be told or to wait until all of them are done.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Foundation {

class DispatchQueue;

class DispatchGroup : public std::enable_shared_from_this<DispatchGroup> {
public:
    static std::shared_ptr<DispatchGroup> create();

    void enter();
    // A leave without a matching enter is reported on the console and otherwise ignored.
    void leave();

    // Runs `work` on `queue` once the group is empty (at once, on that queue, if it already is).
    void notify(DispatchQueue& queue, std::function<void()> work);
    // Blocks until the group is empty or the timeout passes; returns false on timeout.
    bool wait(double timeoutSeconds);

    // Runs `work` on `queue` as a member of the group.
    void async(DispatchQueue& queue, std::function<void()> work);

private:
    DispatchGroup() = default;

    std::mutex m_mutex;
    std::condition_variable m_emptied;
    int m_count { 0 };
    std::vector<std::pair<DispatchQueue*, std::function<void()>>> m_notifications;
};

} // namespace Foundation
