/*
 * Creates numbered tasks for requests and owns the engine that runs them on its own thread.
 * Building a task does not queue it with the engine.
 */
#include "platform/cloud/URLSession.h"

#include "platform/cloud/URLSessionEngine.h"

namespace Cloud {

std::shared_ptr<URLSession> URLSession::create(URLSessionConfiguration configuration)
{
    return std::make_shared<URLSession>(configuration);
}

URLSession::URLSession(URLSessionConfiguration configuration)
    : m_configuration(configuration)
    , m_engine(URLSessionEngine::start(configuration))
{ }

URLSession::~URLSession()
{
    // Tasks keep their session alive, so nothing is running any more; the engine's thread just ends.
    m_engine->stop();
}

// shared_from_this() needs a session that a shared_ptr owns, as create() gives; without one it
// throws.
std::shared_ptr<URLSessionDataTask> URLSession::dataTask(
    URLRequest request, URLSessionTask::CompletionHandler completion)
{
    return std::make_shared<URLSessionTask>(
        shared_from_this(), std::move(request), std::move(completion), m_nextTaskIdentifier++);
}

// The engine leaves this body out when the method is GET or HEAD.
std::shared_ptr<URLSessionUploadTask> URLSession::uploadTask(
    URLRequest request, Foundation::Data body, URLSessionTask::CompletionHandler completion)
{
    request.httpBody = std::move(body);
    return dataTask(std::move(request), std::move(completion));
}

} // namespace Cloud
