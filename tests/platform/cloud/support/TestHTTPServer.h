/*
 * Gives tests a real network peer. The constructor picks a port and starts the thread, which polls
 * the listener and a wake pipe and sees one connection through before it accepts the next. The
 * test's handler runs on that thread. A request is recorded after the handler returns and before
 * the answer goes out, so a client that has its answer will find its request in the list. The
 * destructor wakes the thread, joins it, and only then closes the sockets.
 */
#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for tests: an ephemeral port, one thread, one request per
// connection. Every request is recorded; the handler decides the answer.
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace CloudTest {

// Filled from the request's head by `parseHead`; `handle` adds the body afterwards.
struct HTTPRequest {
    std::string method;
    std::string target; // path and query as sent
    std::string path;
    std::string query;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;

    // The name must be given in lower case. A missing header and an empty one both give an empty
    // string.
    std::string header(const std::string& lowerCaseName) const
    {
        auto it = headers.find(lowerCaseName);
        return it == headers.end() ? std::string() : it->second;
    }
};

// Tests fill this with braces in member order: status, headers, body. `Content-Length` and
// `Connection` are added when the answer is sent and do not belong in `headers`.
struct HTTPResponse {
    int status { 200 };
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Accept the request and never answer (the connection stays open until the server stops).
    bool hang { false };

    static HTTPResponse hanging()
    {
        HTTPResponse response;
        response.hang = true;
        return response;
    }
};

// Whatever the handler captures by reference is used on the server's thread, so it has to outlive
// the server.
class TestHTTPServer {
public:
    using Handler = std::function<HTTPResponse(const HTTPRequest&)>;

    // On the loopback address, or on every address of the machine.
    explicit TestHTTPServer(Handler handler, bool everyAddress = false)
        : m_handler(std::move(handler))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int yes = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(everyAddress ? INADDR_ANY : INADDR_LOOPBACK);
        // Port 0 lets the system pick a free one, which `getsockname` reads back below.
        address.sin_port = 0;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 128);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        ::pipe2(m_wakePipe, O_CLOEXEC);
        // Started last, when the listener and the pipe that the thread polls exist.
        m_thread = std::thread([this] { serve(); });
    }

    ~TestHTTPServer()
    {
        // The flag is set before the byte is written, and the byte ends a poll that has no
        // timeout. A connection being handled is finished first. `m_hanging` belongs to the thread
        // until the join.
        m_stopping = true;
        char byte = 0;
        (void)!::write(m_wakePipe[1], &byte, 1);
        m_thread.join();
        for (int connection : m_hanging)
            ::close(connection);
        ::close(m_listener);
        ::close(m_wakePipe[0]);
        ::close(m_wakePipe[1]);
    }

    int port() const { return m_port; }
    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    // Returns a copy, so the caller can go through it while further requests arrive.
    std::vector<HTTPRequest> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

    // Returns true once at least `count` requests are recorded, and false if the time runs out.
    bool waitForRequests(
        std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const
    {
        std::unique_lock lock(m_mutex);
        return m_received.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
    }

private:
    void serve()
    {
        for (;;) {
            pollfd fds[2] = { { m_listener, POLLIN, 0 }, { m_wakePipe[0], POLLIN, 0 } };
            // An interrupted poll is simply repeated.
            if (::poll(fds, 2, -1) < 0)
                continue;
            // Checked before accepting, so connections still queued at shutdown are not served.
            if (m_stopping || (fds[1].revents & POLLIN))
                return;
            if (fds[0].revents & POLLIN) {
                int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (connection >= 0)
                    handle(connection);
            }
        }
    }

    void handle(int connection)
    {
        // Each read waits at most five seconds. A silent client would otherwise hold up the only
        // thread, and with it the destructor.
        timeval limit { 5, 0 };
        ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        std::string received;
        char buffer[4096];
        std::size_t headerEnd = std::string::npos;
        while (headerEnd == std::string::npos) {
            auto count = ::recv(connection, buffer, sizeof buffer, 0);
            // A client that leaves or falls silent before its head is complete gets no answer and
            // is not recorded.
            if (count <= 0)
                return (void)::close(connection);
            received.append(buffer, static_cast<std::size_t>(count));
            headerEnd = received.find("\r\n\r\n");
        }
        HTTPRequest request = parseHead(received.substr(0, headerEnd));
        std::size_t contentLength = 0;
        if (auto length = request.header("content-length"); !length.empty())
            contentLength = std::stoul(length);
        // The reads above may have fetched part of the body already. With a length of 10 and 4
        // bytes here, the loop reads 6 more. Without a `Content-Length` nothing more is read.
        request.body = received.substr(headerEnd + 4);
        while (request.body.size() < contentLength) {
            auto count = ::recv(connection, buffer, sizeof buffer, 0);
            if (count <= 0)
                break;
            request.body.append(buffer, static_cast<std::size_t>(count));
        }
        // Without a handler the answer is an empty 200. The lock is not held here, so a handler
        // may call `requests()`.
        HTTPResponse response = m_handler ? m_handler(request) : HTTPResponse {};
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
        }
        m_received.notify_all();
        if (response.hang) {
            m_hanging.push_back(connection);
            return;
        }
        std::string out = "HTTP/1.1 " + std::to_string(response.status) + " Status\r\n";
        out += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n";
        for (const auto& [name, value] : response.headers)
            out += name + ": " + value + "\r\n";
        out += "\r\n";
        // An answer to HEAD still states the body's length but leaves the body out.
        if (request.method != "HEAD")
            out += response.body;
        std::size_t sent = 0;
        while (sent < out.size()) {
            // `send` may take only part of the data. The flag turns a connection closed by the
            // client into an error instead of a signal that would end the test process.
            auto count = ::send(connection, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (count <= 0)
                break;
            sent += static_cast<std::size_t>(count);
        }
        ::close(connection);
    }

    // Expects the head without its closing blank line, so the last header has no line end, and
    // that stops the loop. "GET /a?b=1 HTTP/1.1" gives target "/a?b=1", path "/a" and query "b=1".
    static HTTPRequest parseHead(const std::string& head)
    {
        HTTPRequest request;
        std::size_t lineEnd = head.find("\r\n");
        std::string requestLine = head.substr(0, lineEnd);
        auto firstSpace = requestLine.find(' ');
        auto secondSpace = requestLine.find(' ', firstSpace + 1);
        request.method = requestLine.substr(0, firstSpace);
        request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        auto question = request.target.find('?');
        request.path = request.target.substr(0, question);
        request.query = question == std::string::npos ? std::string() : request.target.substr(question + 1);
        while (lineEnd != std::string::npos) {
            auto start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            std::string line
                = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
            auto colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            std::string name = line.substr(0, colon);
            for (auto& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            auto value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ')
                value.erase(value.begin());
            // If a name is repeated, the last value wins.
            request.headers[name] = value;
        }
        return request;
    }

    Handler m_handler;
    int m_listener { -1 };
    int m_port { 0 };
    // Read end first, write end second.
    int m_wakePipe[2] { -1, -1 };
    std::atomic<bool> m_stopping { false };
    std::thread m_thread;
    // Needs no lock: the server's thread fills it, and the destructor reads it after the join.
    std::vector<int> m_hanging;
    // Guards `m_requests`; mutable because the const readers lock it too.
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_received;
    std::vector<HTTPRequest> m_requests;
};

} // namespace CloudTest
