#pragma once

// A unit of work with a lifecycle (pending, executing, finished), cancellation, dependencies on other
// operations and a completion block. Subclasses override `main`; operations are always shared.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Foundation {

class OperationQueue;

class Operation : public std::enable_shared_from_this<Operation> {
public:
    virtual ~Operation() = default;
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    // Runs `main` on the calling thread unless the operation was cancelled, then finishes it. Queues
    // call this; call it yourself only for an operation in no queue whose dependencies have finished.
    void start();
    virtual void main() { }

    // A pending operation that is cancelled no longer waits for its dependencies and finishes without
    // running `main`; a running one sees `isCancelled` and may stop early.
    void cancel();
    bool isCancelled() const;
    bool isExecuting() const;
    bool isFinished() const;
    // True once every dependency has finished, or the operation was cancelled.
    bool isReady() const;

    // Runs once, on the thread that finishes the operation, whether it ran or was cancelled; it has
    // run before any dependent starts and before `waitUntilFinished` returns. Set it before the
    // operation can start; it is released after it runs.
    std::function<void()> completionBlock;

    // The operation starts only after `operation` finished, whichever queue either belongs to.
    void addDependency(std::shared_ptr<Operation> operation);
    std::vector<std::shared_ptr<Operation>> dependencies() const;

    // Blocks until the operation finished. On the main thread it keeps running main-queue work
    // meanwhile, so waiting on work that needs the main queue cannot hang the program.
    void waitUntilFinished();

protected:
    Operation() = default;

private:
    friend class OperationQueue;
    enum class State {
        pending,
        executing,
        finished,
    };

    // `start` without the readiness check; a queue has made that check already.
    void execute();
    void finish();
    bool hasCompleted() const;
    void dependencyFinished();
    bool attachToQueue(const std::weak_ptr<OperationQueue>& queue);

    mutable std::mutex m_mutex;
    std::condition_variable m_completedCondition;
    State m_state { State::pending };
    bool m_cancelled { false };
    // Finished and the completion block has run: what dependents and waiters go by.
    bool m_completed { false };
    bool m_inQueue { false };
    std::thread::id m_thread;
    std::vector<std::shared_ptr<Operation>> m_dependencies;
    std::vector<std::weak_ptr<Operation>> m_dependents;
    std::weak_ptr<OperationQueue> m_queue;
};

} // namespace Foundation
