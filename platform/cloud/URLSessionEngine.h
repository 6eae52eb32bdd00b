#pragma once

// The thread behind one URL session: runs every resumed task of the session concurrently on a libcurl
// multi handle and calls the completions. It keeps itself alive while it has work, so a session may be
// released while its requests are still on the way.
#include "platform/cloud/URLSessionConfiguration.h"

#include <curl/curl.h>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace Cloud {

class URLSessionTask;

class URLSessionEngine : public std::enable_shared_from_this<URLSessionEngine> {
public:
    static std::shared_ptr<URLSessionEngine> start(URLSessionConfiguration);
    ~URLSessionEngine();

    void enqueue(std::shared_ptr<URLSessionTask>);
    void cancel(std::shared_ptr<URLSessionTask>);
    // The thread ends once the queued tasks are done; called when the session goes away.
    void stop();

    explicit URLSessionEngine(URLSessionConfiguration);

    // One request on its way (defined in the .cpp file).
    struct Transfer;

private:
    void run();
    void startTransfer(std::shared_ptr<URLSessionTask>);
    void finishTransfer(CURL*, int curlResult);
    void cancelTransfer(const std::shared_ptr<URLSessionTask>&);

    const URLSessionConfiguration m_configuration;
    CURLM* m_multi { nullptr };

    std::mutex m_mutex;
    std::deque<std::shared_ptr<URLSessionTask>> m_incoming;
    std::vector<std::shared_ptr<URLSessionTask>> m_cancellations;
    bool m_stopping { false };

    // Only touched by the engine's thread.
    std::map<CURL*, std::unique_ptr<Transfer>> m_transfers;
};

} // namespace Cloud
