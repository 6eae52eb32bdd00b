#pragma once

// Sends HTTP(S) requests on a thread of its own, with libcurl. Certificates are always verified, only
// http and https are spoken, and nothing is remembered between requests (no cookies, no cache).
#include "platform/cloud/URLSessionConfiguration.h"
#include "platform/cloud/URLSessionTask.h"

#include <atomic>
#include <memory>

namespace Cloud {

class URLSessionEngine;

class URLSession : public std::enable_shared_from_this<URLSession> {
public:
    static std::shared_ptr<URLSession> create(URLSessionConfiguration = URLSessionConfiguration::ephemeral());
    ~URLSession();

    const URLSessionConfiguration& configuration() const { return m_configuration; }

    // The request's own body is sent (for methods other than GET and HEAD).
    std::shared_ptr<URLSessionDataTask> dataTask(URLRequest, URLSessionTask::CompletionHandler);
    // `body` replaces the request's own body.
    std::shared_ptr<URLSessionUploadTask> uploadTask(
        URLRequest, Foundation::Data body, URLSessionTask::CompletionHandler);

    explicit URLSession(URLSessionConfiguration);

private:
    friend class URLSessionTask;
    URLSessionEngine& engine() { return *m_engine; }

    URLSessionConfiguration m_configuration;
    std::shared_ptr<URLSessionEngine> m_engine;
    std::atomic<std::uint64_t> m_nextTaskIdentifier { 1 };
};

} // namespace Cloud
