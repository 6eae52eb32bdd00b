/*
 * Carries an operation from pending to finished and tells the queues of its dependents when it is
 * done. `execute` claims the operation under its mutex, runs `main` unless it was cancelled, and
 * hands over to `finish` for the completion block, the waiters and the dependents. Finished and
 * completed are separate steps: the completion block runs between them, and waiters and dependents
 * go by the second. User code and calls into a queue run with the mutex free, since they may come
 * back to this operation.
 */
#include "platform/foundation/Operation.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/ThreadPool.h"

#include <exception>
#include <limits>
#include <string>

namespace Foundation {

namespace {

void runGuarded(const std::function<void()>& work, const char* what)
{
    try {
        work();
    } catch (const std::exception& exception) {
        print(std::string("Uncaught exception in ") + what + ": " + exception.what());
    } catch (...) {
        print(std::string("Uncaught exception in ") + what);
    }
}

} // namespace

void Operation::start()
{
    if (!isReady()) {
        print("Operation::start ignored: the operation's dependencies have not finished");
        return;
    }
    execute();
}

void Operation::execute()
{
    bool cancelled = false;
    {
        std::lock_guard lock(m_mutex);
        // Checking for pending and leaving it under one lock lets a single caller through; a
        // second one returns without running `main` or finishing again.
        if (m_state != State::pending)
            return;
        cancelled = m_cancelled;
        m_state = cancelled ? State::finished : State::executing;
        m_thread = std::this_thread::get_id();
    }
    if (!cancelled)
        runGuarded([this] { main(); }, "an operation");
    finish();
}

void Operation::finish()
{
    std::function<void()> completion;
    {
        std::lock_guard lock(m_mutex);
        m_state = State::finished;
        completion = std::move(completionBlock);
        completionBlock = nullptr;
    }
    if (completion)
        runGuarded(completion, "an operation's completion block");
    // The block usually captures the operation; letting go of it here breaks that cycle.
    completion = nullptr;

    std::vector<std::weak_ptr<Operation>> dependents;
    {
        // Setting the flag and taking the list under one lock leaves `addDependency` two outcomes:
        // it registered earlier and is notified below, or it sees the flag and does not register.
        std::lock_guard lock(m_mutex);
        m_completed = true;
        dependents.swap(m_dependents);
        m_completedCondition.notify_all();
    }
    for (auto& dependent : dependents) {
        if (auto operation = dependent.lock())
            operation->dependencyFinished();
    }
}

void Operation::cancel()
{
    std::shared_ptr<OperationQueue> queue;
    {
        std::lock_guard lock(m_mutex);
        if (m_cancelled || m_state == State::finished)
            return;
        m_cancelled = true;
        // Copied out so that `schedule` runs after unlocking: it holds the queue's mutex while
        // `isReady` takes this one, so calling it from under this lock would deadlock.
        queue = m_queue.lock();
    }
    // A pending operation is now ready: let its queue finish it off.
    if (queue)
        queue->schedule();
}

bool Operation::isCancelled() const
{
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

bool Operation::isExecuting() const
{
    std::lock_guard lock(m_mutex);
    return m_state == State::executing;
}

bool Operation::isFinished() const
{
    std::lock_guard lock(m_mutex);
    return m_state == State::finished;
}

bool Operation::hasCompleted() const
{
    std::lock_guard lock(m_mutex);
    return m_completed;
}

bool Operation::isReady() const
{
    std::vector<std::shared_ptr<Operation>> dependencies;
    {
        std::lock_guard lock(m_mutex);
        if (m_cancelled)
            return true;
        // A copy lets each dependency be locked in turn without holding this mutex, so two
        // operations are never locked at once here.
        dependencies = m_dependencies;
    }
    for (auto& dependency : dependencies) {
        if (!dependency->hasCompleted())
            return false;
    }
    return true;
}

void Operation::addDependency(std::shared_ptr<Operation> operation)
{
    // An operation that depended on itself could never become ready.
    if (!operation || operation.get() == this)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_dependencies.push_back(operation);
    }
    std::lock_guard lock(operation->m_mutex);
    if (!operation->m_completed)
        operation->m_dependents.push_back(weak_from_this());
}

std::vector<std::shared_ptr<Operation>> Operation::dependencies() const
{
    std::lock_guard lock(m_mutex);
    return m_dependencies;
}

void Operation::dependencyFinished()
{
    std::shared_ptr<OperationQueue> queue;
    {
        std::lock_guard lock(m_mutex);
        queue = m_queue.lock();
    }
    if (queue)
        queue->schedule();
}

bool Operation::attachToQueue(const std::weak_ptr<OperationQueue>& queue)
{
    std::lock_guard lock(m_mutex);
    if (m_inQueue || m_state != State::pending)
        return false;
    // Stays set after the operation finishes, so an operation can be added to a queue once in its
    // life.
    m_inQueue = true;
    m_queue = queue;
    return true;
}

void Operation::waitUntilFinished()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_completed)
            return;
        // From inside its own `main` or completion block the wait could never end.
        if (m_state != State::pending && m_thread == std::this_thread::get_id())
            return;
    }
    if (DispatchQueue::isMainThread()) {
        // The main thread turns the run loop instead of sleeping, as the operation may itself be
        // waiting for a place on the main queue.
        RunLoop::main().runUntil([this] { return hasCompleted(); }, std::numeric_limits<double>::infinity());
        return;
    }
    ThreadPool::BlockingScope blocking;
    std::unique_lock lock(m_mutex);
    m_completedCondition.wait(lock, [this] { return m_completed; });
}

} // namespace Foundation
