/*
 * Keeps the state of one request behind a mutex and passes the task to its session's engine, which
 * reports the end through complete(). Both resume() and cancel() change the state first and call
 * the engine after the lock is released, so a call from the engine back into isCancelRequested()
 * or complete() cannot deadlock on the non-recursive mutex. Once a task is completed, no call
 * changes its state again.
 */
#include "platform/cloud/URLSessionTask.h"

#include "platform/cloud/URLSession.h"
#include "platform/cloud/URLSessionEngine.h"

namespace Cloud {

URLSessionTask::URLSessionTask(std::shared_ptr<URLSession> session, URLRequest request,
    CompletionHandler completion, std::uint64_t identifier)
    : m_session(std::move(session))
    , m_request(std::move(request))
    , m_identifier(identifier)
    , m_completionHandler(std::move(completion))
{ }

void URLSessionTask::resume()
{
    {
        std::lock_guard lock(m_mutex);
        // A task that was already resumed, cancelled or completed is left alone, so it reaches
        // enqueue() at most once.
        if (m_state != State::suspended || m_enqueued)
            return;
        m_state = State::running;
        m_enqueued = true;
    }
    m_session->engine().enqueue(shared_from_this());
}

void URLSessionTask::cancel()
{
    bool needsEngine = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_state == State::completed || m_state == State::canceling)
            return;
        m_state = State::canceling;
        needsEngine = true;
        if (!m_enqueued) {
            // A task never resumed still reports its cancellation through its completion, as
            // every task ends with exactly one call.
            m_enqueued = true;
            needsEngine = false;
        }
    }
    if (needsEngine)
        m_session->engine().cancel(shared_from_this());
    else
        m_session->engine().enqueue(shared_from_this());
}

URLSessionTask::State URLSessionTask::state() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

bool URLSessionTask::isCancelRequested() const
{
    std::lock_guard lock(m_mutex);
    return m_state == State::canceling;
}

bool URLSessionTask::complete(std::optional<Foundation::Data> data, std::optional<HTTPURLResponse> response,
    std::optional<Foundation::Error> error)
{
    CompletionHandler completion;
    {
        std::lock_guard lock(m_mutex);
        if (m_state == State::completed)
            return false;
        m_state = State::completed;
        // The handler is taken out under the lock and run outside it, so it may call state() or
        // cancel() on this task, and the task no longer holds what it captured.
        completion = std::move(m_completionHandler);
        m_completionHandler = nullptr;
    }
    if (completion)
        completion(std::move(data), std::move(response), std::move(error));
    return true;
}

} // namespace Cloud
