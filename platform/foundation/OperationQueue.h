#pragma once

// Runs operations once they are ready, at most `maxConcurrentOperationCount` at a time, on the shared
// thread pool or, for the main operation queue, on the main run loop.
#include "platform/foundation/Operation.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Foundation {

class OperationQueue : public std::enable_shared_from_this<OperationQueue> {
public:
    // Lets the platform choose: as many as the machine has hardware threads.
    static constexpr int defaultMaxConcurrentOperationCount = -1;

    static std::shared_ptr<OperationQueue> create();
    // Runs its operations one at a time on the main thread, through the main queue.
    static std::shared_ptr<OperationQueue> main();

    int maxConcurrentOperationCount() const;
    // Ignored for the main operation queue, which stays serial.
    void setMaxConcurrentOperationCount(int count);

    // An operation belongs to one queue at most and must not have started yet; anything else is
    // reported on the console and ignored.
    void addOperation(std::shared_ptr<Operation> operation);
    void addOperation(std::function<void()> block);

    // Operations added and not yet finished.
    int operationCount() const;
    void cancelAllOperations();
    // Blocks until the queue is empty. On the main thread it keeps running main-queue work meanwhile.
    void waitUntilAllOperationsAreFinished();

private:
    friend class Operation;
    struct Entry {
        std::shared_ptr<Operation> operation;
        bool started { false };
    };

    explicit OperationQueue(bool isMain)
        : m_isMain(isMain)
    { }
    int limitLocked() const;
    void schedule();
    void operationDidFinish(const std::shared_ptr<Operation>& operation);

    const bool m_isMain { false };
    mutable std::mutex m_mutex;
    std::condition_variable m_emptied;
    std::vector<Entry> m_entries;
    int m_running { 0 };
    int m_maxConcurrentOperationCount { defaultMaxConcurrentOperationCount };
    // A queue with work in hand stays alive, as its operations must still run and finish.
    std::shared_ptr<OperationQueue> m_keepAlive;
};

} // namespace Foundation
