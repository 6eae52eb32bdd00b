/*
 * Runs HTTP transfers with libcurl's multi interface on one detached thread. Other threads only
 * fill the queues or set the stop flag, under m_mutex, and wake the loop in run(); while it runs,
 * the curl handles and m_transfers are used by that thread alone and need no lock. startTransfer()
 * builds a Transfer and adds its handle to curl, the receive functions fill it, and
 * finishTransfer() or cancelTransfer() takes it out and completes the task. Stopping lets queued
 * and running work end first.
 */
#include "platform/cloud/URLSessionEngine.h"

#include "platform/cloud/CloudConfiguration.h"
#include "platform/cloud/URLError.h"
#include "platform/cloud/URLSessionTask.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <mutex>
#include <strings.h>
#include <thread>

namespace Cloud {

// What one request needs while curl works on it. curl keeps plain pointers to this object, its
// header list and its request body, so it lives on the heap and must outlast its handle's stay in
// m_multi.
struct URLSessionEngine::Transfer {
    std::shared_ptr<URLSessionTask> task;
    CURL* easy { nullptr };
    curl_slist* headers { nullptr };
    Foundation::Data requestBody;
    Foundation::Data responseBody;
    HTTPURLResponse response;
    std::size_t maximumLength { 0 };
    // Tells finishTransfer() that receiveBody() broke off the transfer, which curl itself reports
    // only as a write error.
    bool tooLarge { false };

    // Both calls accept null, so a Transfer given up half-built is freed the same way.
    ~Transfer()
    {
        curl_slist_free_all(headers);
        curl_easy_cleanup(easy);
    }
};

namespace {

// curl's global set-up has to come before its other calls, so start() does this before the engine
// creates its multi handle.
void initializeCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Accepts visible ASCII without HTTP's separators, for methods and field names: "PATCH" passes,
// while "X Y", "X:" and an empty text do not.
bool isToken(const std::string& text)
{
    if (text.empty())
        return false;
    for (unsigned char c : text) {
        if (c <= 32 || c >= 127
            || std::string_view("()<>@,;:\\\"/[]?={}").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    }
    return true;
}

bool isLoopbackAddress(const curl_sockaddr& address)
{
    if (address.family == AF_INET) {
        auto& ipv4 = reinterpret_cast<const sockaddr_in&>(address.addr);
        // In host byte order the top byte is the first part of the address: 0x7F000001 >> 24 is
        // 127.
        return (ntohl(ipv4.sin_addr.s_addr) >> 24) == 127;
    }
    if (address.family == AF_INET6) {
        auto& ipv6 = reinterpret_cast<const sockaddr_in6&>(address.addr).sin6_addr;
        if (IN6_IS_ADDR_LOOPBACK(&ipv6))
            return true;
        // An IPv4 address can come wrapped in an IPv6 one; its four bytes then start at index 12.
        return IN6_IS_ADDR_V4MAPPED(&ipv6) && ipv6.s6_addr[12] == 127;
    }
    return false;
}

// A plain-http request to this machine talks to this machine only: a redirect (or a name) that
// leads elsewhere would carry its body, unencrypted, off the machine.
curl_socket_t openLoopbackSocket(void*, curlsocktype, curl_sockaddr* address)
{
    // curl asks for a socket once the name is resolved, so this tests the address itself and not
    // the name. Refusing makes curl report that it could not connect.
    if (!isLoopbackAddress(*address))
        return CURL_SOCKET_BAD;
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// A line end in a value would begin another header field, and a null byte would cut the C string
// that curl receives.
bool isFieldValue(const std::string& text)
{
    for (unsigned char c : text) {
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
    }
    return true;
}

std::string trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return std::string(text);
}

size_t receiveBody(char* bytes, size_t size, size_t count, void* context)
{
    auto& transfer = *static_cast<URLSessionEngine::Transfer*>(context);
    auto length = size * count;
    // Tested before the bytes are added, so the body never outgrows the limit; a body of exactly
    // the limit passes. Returning fewer bytes than were given makes curl stop the transfer.
    if (transfer.responseBody.size() + length > transfer.maximumLength) {
        transfer.tooLarge = true;
        return 0;
    }
    transfer.responseBody.insert(transfer.responseBody.end(), bytes, bytes + length);
    return length;
}

size_t receiveHeader(char* bytes, size_t size, size_t count, void* context)
{
    auto& transfer = *static_cast<URLSessionEngine::Transfer*>(context);
    std::string_view line(bytes, size * count);
    if (line.starts_with("HTTP/")) {
        // A new answer begins (after a redirect or an interim "100 Continue"): only the last one counts.
        transfer.response.allHeaderFields.clear();
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        // The first colon divides the line, so "Age: 1:2" gives "Age" and "1:2". The blank line
        // that ends the header has no colon and is passed over.
        auto name = trimmed(line.substr(0, colon));
        auto value = trimmed(line.substr(colon + 1));
        auto& fields = transfer.response.allHeaderFields;
        if (auto existing = fields.find(name); existing != fields.end())
            existing->second += ", " + value;
        else
            fields.emplace(std::move(name), std::move(value));
    }
    return size * count;
}

Foundation::Error errorForCurlResult(CURLcode result)
{
    switch (result) {
    case CURLE_OPERATION_TIMEDOUT:
        return URLError::make(URLError::timedOut, "The request timed out.");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return URLError::make(
            URLError::cannotFindHost, "A server with the specified hostname could not be found.");
    case CURLE_COULDNT_CONNECT:
        return URLError::make(URLError::cannotConnectToHost, "Could not connect to the server.");
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return URLError::make(URLError::unsupportedURL, "unsupported URL");
    case CURLE_TOO_MANY_REDIRECTS:
        return URLError::make(URLError::httpTooManyRedirects, "too many HTTP redirects");
    // This comes from curl's own check of the announced length; the limit in receiveBody() is
    // reported through tooLarge instead.
    case CURLE_FILESIZE_EXCEEDED:
        return URLError::make(URLError::dataLengthExceedsMaximum, "resource exceeds maximum size");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return URLError::make(
            URLError::serverCertificateUntrusted, "The certificate for this server is invalid.");
    case CURLE_SSL_CONNECT_ERROR:
        return URLError::make(URLError::secureConnectionFailed,
            "An SSL error has occurred and a secure connection to the server cannot be made.");
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return URLError::make(URLError::networkConnectionLost, "The network connection was lost.");
    default:
        // curl's own texts name the failure without the URL, so nothing secret reaches a log line.
        return URLError::make(URLError::unknown,
            std::string("An unknown error occurred (") + curl_easy_strerror(result) + ").");
    }
}

} // namespace

std::shared_ptr<URLSessionEngine> URLSessionEngine::start(URLSessionConfiguration configuration)
{
    initializeCurlOnce();
    auto engine = std::make_shared<URLSessionEngine>(configuration);
    // The thread holds the engine until it has nothing left to do; it is never joined, because the
    // last owner of a session may well be a completion running on this very thread.
    std::thread([engine] { engine->run(); }).detach();
    return engine;
}

URLSessionEngine::URLSessionEngine(URLSessionConfiguration configuration)
    : m_configuration(configuration)
    , m_multi(curl_multi_init())
{ }

// The thread's reference keeps the engine alive until run() has returned, which it does only with
// no transfers left. Easy handles have to go before the multi handle.
URLSessionEngine::~URLSessionEngine()
{
    m_transfers.clear();
    curl_multi_cleanup(m_multi);
}

void URLSessionEngine::enqueue(std::shared_ptr<URLSessionTask> task)
{
    {
        std::lock_guard lock(m_mutex);
        m_incoming.push_back(std::move(task));
    }
    // curl remembers a wake-up that comes while the loop is busy, so the next curl_multi_poll()
    // returns at once and the task does not wait there.
    curl_multi_wakeup(m_multi);
}

// Only leaves a note, because the transfer's handle belongs to the engine's thread, which does the
// cancelling in run().
void URLSessionEngine::cancel(std::shared_ptr<URLSessionTask> task)
{
    {
        std::lock_guard lock(m_mutex);
        m_cancellations.push_back(std::move(task));
    }
    curl_multi_wakeup(m_multi);
}

// Returns without waiting for the thread; run() ends once both queues and m_transfers are empty
// too.
void URLSessionEngine::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    curl_multi_wakeup(m_multi);
}

void URLSessionEngine::run()
{
    for (;;) {
        std::deque<std::shared_ptr<URLSessionTask>> incoming;
        std::vector<std::shared_ptr<URLSessionTask>> cancellations;
        {
            // Both queues are taken under one lock, so a cancellation is never seen before a task
            // queued ahead of it. The work is done without the lock, since completing or releasing
            // a task may lead back to stop() or enqueue(), which take it.
            std::lock_guard lock(m_mutex);
            incoming.swap(m_incoming);
            cancellations.swap(m_cancellations);
            if (m_stopping && incoming.empty() && cancellations.empty() && m_transfers.empty())
                return;
        }
        // New tasks come before cancellations, so that cancelTransfer() can find the transfer of a
        // task that is in both queues.
        for (auto& task : incoming) {
            if (task->isCancelRequested())
                task->complete(std::nullopt, std::nullopt, URLError::make(URLError::cancelled, "cancelled"));
            else
                startTransfer(std::move(task));
        }
        for (auto& task : cancellations)
            cancelTransfer(task);
        // Releases the tasks now; otherwise they and their sessions would stay alive while
        // curl_multi_poll() waits.
        incoming.clear();
        cancellations.clear();

        int running = 0;
        curl_multi_perform(m_multi, &running);
        int queued = 0;
        // Handle and result are passed as values, because the message is no longer valid once
        // finishTransfer() has removed the handle.
        while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
            if (message->msg == CURLMSG_DONE)
                finishTransfer(message->easy_handle, message->data.result);
        }
        // Waits until a socket is ready, curl has a timer due or a wake-up arrives, but a second
        // at most.
        curl_multi_poll(m_multi, nullptr, 0, 1000, nullptr);
    }
}

void URLSessionEngine::startTransfer(std::shared_ptr<URLSessionTask> task)
{
    const auto& request = task->originalRequest();
    auto fail = [&](URLError::Code code, std::string description) {
        task->complete(std::nullopt, std::nullopt, URLError::make(code, std::move(description)));
    };
    const auto& scheme = request.url.scheme();
    if ((scheme != "http" && scheme != "https") || request.url.host().empty())
        return fail(URLError::unsupportedURL, "unsupported URL");
    if (!isToken(request.httpMethod))
        return fail(URLError::badURL, "The request's method is not valid.");

    auto transfer = std::make_unique<Transfer>();
    transfer->task = task;
    transfer->easy = curl_easy_init();
    transfer->maximumLength = m_configuration.maximumResponseLength;
    bool hasAcceptEncoding = false;
    // Without it curl would ask for "100 Continue" before sending a larger body.
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    for (const auto& [name, value] : request.allHTTPHeaderFields) {
        if (!isToken(name) || !isFieldValue(value))
            return fail(URLError::badURL, "The request's header fields are not valid.");
        hasAcceptEncoding = hasAcceptEncoding || strcasecmp(name.c_str(), "Accept-Encoding") == 0;
        // "Name;" is curl's way of sending a field with an empty value.
        auto line = value.empty() ? name + ";" : name + ": " + value;
        transfer->headers = curl_slist_append(transfer->headers, line.c_str());
    }

    CURL* easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.absoluteString().c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A request that started out secure never follows a redirect to plain http.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, scheme == "https" ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    // The two settings belong together: with a proxy from the environment, the socket check would
    // see the proxy's address and not the target's.
    if (scheme == "http" && isLoopbackHost(request.url.host())) {
        curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, openLoopbackSocket);
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
    }
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
    // Keeps curl from using signals for its timeouts, which does not suit a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    // A caller's own Accept-Encoding field stands as it is.
    if (!hasAcceptEncoding)
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");

    // Zero and negative values fall back to 60 seconds. An interval of 2.5 allows 2500 ms for
    // connecting and, because the idle time takes whole seconds, 3 seconds without data.
    double timeout = request.timeoutInterval > 0 ? request.timeoutInterval : 60;
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout * 1000));
    // The platform's timeout is an idle time: a transfer that moves nothing for that long has failed.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(std::ceil(timeout))));
    curl_easy_setopt(
        easy, CURLOPT_TIMEOUT_MS, static_cast<long>(m_configuration.timeoutIntervalForResource * 1000));
    // Lets curl refuse an answer by its announced length, before the body arrives; receiveBody()
    // covers one that announces none.
    curl_easy_setopt(
        easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_configuration.maximumResponseLength));

    const auto& method = request.httpMethod;
    // A body on GET or HEAD is left out. POST goes out with an empty body when it has none, while
    // other methods then send no body at all.
    bool sendsBody = method != "GET" && method != "HEAD" && request.httpBody;
    if (method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (method == "POST" || sendsBody) {
        // curl does not copy what CURLOPT_POSTFIELDS points to, so the Transfer holds the bytes.
        // The size is set because a body may contain null bytes.
        transfer->requestBody = request.httpBody.value_or(Foundation::Data {});
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(
            easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->requestBody.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->requestBody.data());
        if (method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, receiveBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, receiveHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());

    if (curl_multi_add_handle(m_multi, easy) != CURLM_OK)
        return fail(URLError::unknown, "The request could not be started.");
    // Moving the unique_ptr leaves the Transfer where it is, so the pointers given to curl stay
    // right. The handle is the key because curl's messages name a finished transfer by it.
    m_transfers.emplace(easy, std::move(transfer));
}

void URLSessionEngine::finishTransfer(CURL* easy, int curlResult)
{
    auto found = m_transfers.find(easy);
    if (found == m_transfers.end())
        return;
    // The Transfer frees its easy handle when this method returns, so the handle has to leave
    // m_multi before that.
    auto transfer = std::move(found->second);
    m_transfers.erase(found);
    curl_multi_remove_handle(m_multi, easy);

    auto result = static_cast<CURLcode>(curlResult);
    if (result != CURLE_OK) {
        auto error = transfer->tooLarge
            ? URLError::make(URLError::dataLengthExceedsMaximum, "resource exceeds maximum size")
            : errorForCurlResult(result);
        transfer->task->complete(std::nullopt, std::nullopt, std::move(error));
        return;
    }
    // For curl any complete answer is a success, so a status such as 404 or 500 reaches the
    // completion in the response and not as an error.
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    char* effectiveURL = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effectiveURL);
    transfer->response.statusCode = static_cast<int>(status);
    transfer->response.url = effectiveURL ? Foundation::URL::fromString(effectiveURL) : std::nullopt;
    // Without a readable final URL the response carries the request's own, so it always has one.
    if (!transfer->response.url)
        transfer->response.url = transfer->task->originalRequest().url;
    transfer->task->complete(std::move(transfer->responseBody), std::move(transfer->response), std::nullopt);
}

void URLSessionEngine::cancelTransfer(const std::shared_ptr<URLSessionTask>& task)
{
    for (auto it = m_transfers.begin(); it != m_transfers.end(); ++it) {
        if (it->second->task == task) {
            // Moved out before the erase, so that the handle leaves m_multi before the Transfer
            // frees it. The loop must end here, as the iterator is no longer valid.
            auto transfer = std::move(it->second);
            m_transfers.erase(it);
            curl_multi_remove_handle(m_multi, transfer->easy);
            break;
        }
    }
    // Also reached when the task has no transfer in the map.
    task->complete(std::nullopt, std::nullopt, URLError::make(URLError::cancelled, "cancelled"));
}

} // namespace Cloud
