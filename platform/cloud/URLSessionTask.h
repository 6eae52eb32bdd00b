#pragma once

// One request of a URL session. A task starts suspended; `resume` sends it, and its completion runs
// exactly once, on the session's thread: with the body and the response when the server answered
// (whatever the status code), or with an error when it did not (or the task was cancelled).
#include "platform/cloud/HTTPURLResponse.h"
#include "platform/cloud/URLRequest.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/Error.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace Cloud {

class URLSession;

class URLSessionTask : public std::enable_shared_from_this<URLSessionTask> {
public:
    using CompletionHandler = std::function<void(std::optional<Foundation::Data> data,
        std::optional<HTTPURLResponse> response, std::optional<Foundation::Error> error)>;

    enum class State {
        running,
        suspended,
        canceling,
        completed,
    };

    void resume();
    // A task not yet completed completes with URLError::cancelled.
    void cancel();

    State state() const;
    const URLRequest& originalRequest() const { return m_request; }
    std::uint64_t taskIdentifier() const { return m_identifier; }

    URLSessionTask(std::shared_ptr<URLSession>, URLRequest, CompletionHandler, std::uint64_t identifier);

private:
    friend class URLSessionEngine;
    // Called by the engine; returns false when the task had already completed.
    bool complete(
        std::optional<Foundation::Data>, std::optional<HTTPURLResponse>, std::optional<Foundation::Error>);
    bool isCancelRequested() const;

    std::shared_ptr<URLSession> m_session;
    const URLRequest m_request;
    const std::uint64_t m_identifier { 0 };
    mutable std::mutex m_mutex;
    CompletionHandler m_completionHandler;
    State m_state { State::suspended };
    bool m_enqueued { false };
};

// The platform tells data and upload tasks apart by how they are made; here they behave the same.
using URLSessionDataTask = URLSessionTask;
using URLSessionUploadTask = URLSessionTask;

} // namespace Cloud
