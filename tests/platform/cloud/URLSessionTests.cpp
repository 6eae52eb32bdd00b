/*
 * Exercises the URL session over real sockets, against in-process HTTP servers and, for TLS, an
 * `openssl` process started by the test. A task's completion stores what it delivers in an
 * `Outcome`, which passes it from the session's thread to the test's. Tests wait on the outcome
 * first and read its fields afterwards. What the server recorded then shows what was really sent,
 * or that nothing was.
 */
#include "platform/cloud/URLError.h"
#include "platform/cloud/URLSession.h"
#include "tests/platform/cloud/support/TestHTTPServer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// POSIX leaves it to the program to declare this. It is handed to spawned processes so that they
// inherit the environment, including the search path.
extern char** environ;

using namespace Cloud;
using CloudTest::HTTPRequest;
using CloudTest::HTTPResponse;
using CloudTest::TestHTTPServer;

namespace {

// What a task's completion delivered, and how often it was called.
struct Outcome {
    // Held while the completion writes the fields below. Tests read them without it, which relies
    // on having waited for the one completion first.
    std::mutex mutex;
    std::condition_variable called;
    // A count and not a flag, so that a second completion shows up.
    int calls { 0 };
    std::optional<Foundation::Data> data;
    std::optional<HTTPURLResponse> response;
    std::optional<Foundation::Error> error;
    std::thread::id thread;

    // The returned handler points at this object, so the outcome has to live until the task has
    // completed.
    URLSessionTask::CompletionHandler handler()
    {
        return [this](auto data, auto response, auto error) {
            std::lock_guard lock(mutex);
            ++calls;
            this->data = std::move(data);
            this->response = std::move(response);
            this->error = std::move(error);
            thread = std::this_thread::get_id();
            // Notified with the lock still held: a waiting test cannot return, and destroy the
            // condition variable, in the middle of this call.
            called.notify_all();
        };
    }

    // Returns false if no completion came in time. Because the count is tested and not just the
    // signal, a completion that ran before this call is seen too.
    bool wait(std::chrono::seconds timeout = std::chrono::seconds(10))
    {
        std::unique_lock lock(mutex);
        return called.wait_for(lock, timeout, [&] { return calls > 0; });
    }

    // Missing data and empty data both give an empty string; look at `data` to tell them apart.
    std::string body() const { return data ? std::string(data->begin(), data->end()) : std::string(); }
};

URLRequest requestFor(const std::string& text, double timeout = 60)
{
    auto url = Foundation::URL::fromString(text);
    EXPECT_TRUE(url) << text;
    return URLRequest(*url, timeout);
}

Foundation::Data bytes(std::string_view text)
{
    return Foundation::Data(text.begin(), text.end());
}

} // namespace

TEST(URLSession, UploadTaskPostsBodyAndHeadersAndCompletesOnTheSessionThread)
{
    TestHTTPServer server([](const HTTPRequest&) {
        return HTTPResponse { 200, { { "X-Answer", "yes" } }, "ok" };
    });
    auto session = URLSession::create(URLSessionConfiguration::ephemeral());
    auto request = requestFor(server.baseURL() + "/hooks/abc", 60);
    request.httpMethod = "POST";
    request.addValue("application/json", "Content-Type");
    Outcome outcome;
    auto task = session->uploadTask(request, bytes(R"({"text":"a@b.c : hello"})"), outcome.handler());
    // A new task does nothing until it is resumed.
    EXPECT_EQ(task->state(), URLSessionTask::State::suspended);
    task->resume();
    ASSERT_TRUE(outcome.wait());

    auto received = server.requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].path, "/hooks/abc");
    EXPECT_EQ(received[0].header("content-type"), "application/json");
    EXPECT_EQ(received[0].body, R"({"text":"a@b.c : hello"})");
    EXPECT_EQ(received[0].header("cookie"), "");

    EXPECT_FALSE(outcome.error);
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->statusCode, 200);
    EXPECT_EQ(outcome.response->valueForHTTPHeaderField("x-answer"), "yes");
    EXPECT_EQ(outcome.body(), "ok");
    // The completion must not run on the thread that created the task.
    EXPECT_NE(outcome.thread, std::this_thread::get_id());
    // Read right after the completion has signalled, so the state has to change before the handler
    // is called for this to hold reliably.
    EXPECT_EQ(task->state(), URLSessionTask::State::completed);
}

// A plain-http request to this machine stays on it: a redirect to another machine is not followed,
// so the body never leaves unencrypted; a redirect to this machine still is.
TEST(URLSession, PlainHTTPOnLoopbackFollowsNoRedirectOffIt)
{
    std::string elsewhere;
    ifaddrs* interfaces = nullptr;
    ::getifaddrs(&interfaces);
    for (auto* entry = interfaces; entry && elsewhere.empty(); entry = entry->ifa_next) {
        // Interfaces without an address have a null `ifa_addr`, which has to be ruled out before
        // the family is read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        char text[INET_ADDRSTRLEN];
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr, text, sizeof text);
        if (std::string(text).rfind("127.", 0) != 0)
            elsewhere = text;
    }
    ::freeifaddrs(interfaces);
    if (elsewhere.empty())
        GTEST_SKIP() << "this machine has no address but its loopback";
    // Listens on every address, so the target could really be reached through `elsewhere`.
    // Otherwise a redirect that was followed would fail as well, and the test would prove nothing.
    TestHTTPServer target([](const HTTPRequest&) { return HTTPResponse { 200, {}, "reached" }; }, true);
    std::string location;
    // Status 307 makes a client repeat the same method and body at the new place, which is how the
    // posted text could travel on. The handler reads `location` when a request arrives, so `post`
    // sets it before sending.
    TestHTTPServer webhook([&](const HTTPRequest&) { return HTTPResponse { 307, { { "Location", location } }, "" }; });
    auto session = URLSession::create(URLSessionConfiguration::ephemeral());
    auto post = [&](const std::string& to) {
        location = to;
        auto request = requestFor(webhook.baseURL() + "/services/T0/B0/secret");
        request.httpMethod = "POST";
        // Shared because the outcome is returned to the caller, and its mutex keeps it from being
        // copied or moved.
        auto outcome = std::make_shared<Outcome>();
        session->uploadTask(request, bytes(R"({"text":"a@b.c : hello"})"), outcome->handler())->resume();
        EXPECT_TRUE(outcome->wait());
        return outcome;
    };
    // The refusal arrives as an error without a response, so the 307 itself is not passed on as an
    // answer.
    auto refused = post("http://" + elsewhere + ":" + std::to_string(target.port()) + "/collect");
    EXPECT_TRUE(refused->error);
    EXPECT_FALSE(refused->response);
    EXPECT_TRUE(target.requests().empty());
    // Both the host name and the port differ from the first request here, but the name still means
    // this machine, so the POST is repeated with its body.
    auto followed = post("http://localhost:" + std::to_string(target.port()) + "/local");
    EXPECT_FALSE(followed->error);
    EXPECT_EQ(followed->body(), "reached");
    ASSERT_EQ(target.requests().size(), 1u);
    EXPECT_EQ(target.requests()[0].body, R"({"text":"a@b.c : hello"})");
}

TEST(URLSession, ErrorStatusesAreAnswersNotErrors)
{
    // Any status the server sends is delivered as a response with its body; judging it is left to
    // the caller.
    for (int status : { 201, 404, 500 }) {
        TestHTTPServer server([status](const HTTPRequest&) { return HTTPResponse { status, {}, "body" }; });
        auto session = URLSession::create();
        Outcome outcome;
        session->dataTask(requestFor(server.baseURL() + "/x"), outcome.handler())->resume();
        ASSERT_TRUE(outcome.wait());
        EXPECT_FALSE(outcome.error) << status;
        ASSERT_TRUE(outcome.response);
        EXPECT_EQ(outcome.response->statusCode, status);
        EXPECT_EQ(outcome.body(), "body");
    }
}

TEST(URLSession, FailuresComeBackAsErrorsWithoutDataOrResponse)
{
    // A port that nobody listens on: bind one, then let it go.
    int port = 0;
    {
        TestHTTPServer closed(nullptr);
        port = closed.port();
    }
    TestHTTPServer hanging([](const HTTPRequest&) { return HTTPResponse::hanging(); });
    // The body of 4096 bytes is four times the limit of 1024 that its case sets below.
    TestHTTPServer huge([](const HTTPRequest&) { return HTTPResponse { 200, {}, std::string(4096, 'x') }; });

    struct Case {
        std::string url;
        double timeout;
        std::size_t maximumLength;
        int code;
    };
    // Each case breaks one thing and leaves the other settings generous. The hanging server gets a
    // timeout of 1, so the session gives up well before the outcome's own ten-second wait does.
    std::vector<Case> cases {
        { "http://127.0.0.1:" + std::to_string(port) + "/", 60, 1 << 20, URLError::cannotConnectToHost },
        { hanging.baseURL() + "/slow", 1, 1 << 20, URLError::timedOut },
        { huge.baseURL() + "/big", 60, 1024, URLError::dataLengthExceedsMaximum },
        { "ftp://127.0.0.1/file", 60, 1 << 20, URLError::unsupportedURL },
    };
    for (const auto& c : cases) {
        auto configuration = URLSessionConfiguration::ephemeral();
        configuration.maximumResponseLength = c.maximumLength;
        auto session = URLSession::create(configuration);
        Outcome outcome;
        session->dataTask(requestFor(c.url, c.timeout), outcome.handler())->resume();
        ASSERT_TRUE(outcome.wait()) << c.url;
        ASSERT_TRUE(outcome.error) << c.url;
        EXPECT_EQ(outcome.error->domain, "URLError");
        EXPECT_EQ(outcome.error->code, c.code) << c.url << ": " << outcome.error->localizedDescription;
        // Error descriptions must not reveal the address that was requested.
        EXPECT_EQ(outcome.error->description().find("127.0.0.1"), std::string::npos);
        // This also holds for the oversized answer, whose status and first bytes may have arrived
        // before the limit was hit: nothing partial is handed over.
        EXPECT_FALSE(outcome.data);
        EXPECT_FALSE(outcome.response);
    }
}

TEST(URLSession, HeaderFieldsThatWouldSplitTheRequestAreRefused)
{
    TestHTTPServer server([](const HTTPRequest&) { return HTTPResponse {}; });
    auto session = URLSession::create();
    auto request = requestFor(server.baseURL() + "/");
    // Sent as it stands, the line break would end this field and turn the rest into a header of
    // its own. Setting the value raises nothing here; the error comes through the task's
    // completion, and the server sees no request.
    request.setValue("1\r\nX-Injected: yes", "X-Value");
    Outcome outcome;
    session->dataTask(request, outcome.handler())->resume();
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, URLError::badURL);
    EXPECT_TRUE(server.requests().empty());
}

TEST(URLSession, CancelCompletesOnceWithCancelledEvenForATaskNeverResumed)
{
    TestHTTPServer hanging([](const HTTPRequest&) { return HTTPResponse::hanging(); });
    auto session = URLSession::create();

    Outcome running;
    auto task = session->dataTask(requestFor(hanging.baseURL() + "/"), running.handler());
    task->resume();
    // Makes sure the request is under way, so that the cancel below hits a running task and not
    // one still starting.
    ASSERT_TRUE(hanging.waitForRequests(1));
    task->cancel();
    // The second cancel must have no effect.
    task->cancel();
    ASSERT_TRUE(running.wait());

    Outcome suspended;
    auto never = session->dataTask(requestFor(hanging.baseURL() + "/"), suspended.handler());
    // Cancelling must complete a task that was never started, and the resume after it must not
    // start it any more.
    never->cancel();
    never->resume();
    ASSERT_TRUE(suspended.wait());

    for (auto* outcome : { &running, &suspended }) {
        ASSERT_TRUE(outcome->error);
        EXPECT_EQ(outcome->error->code, URLError::cancelled);
    }
    // Leaves time for a stray second completion or a late request to turn up before they are
    // counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(running.calls, 1);
    EXPECT_EQ(suspended.calls, 1);
    // The one request belongs to the running task; the cancelled one never reached the server.
    EXPECT_EQ(hanging.requests().size(), 1u);
}

TEST(URLSession, ATaskFinishesAfterItsSessionIsReleased)
{
    TestHTTPServer server([](const HTTPRequest&) { return HTTPResponse { 200, {}, "late" }; });
    Outcome outcome;
    {
        auto session = URLSession::create();
        // Neither the session nor the task is kept beyond this block, so a started task has to
        // keep alive whatever it needs to finish.
        session->dataTask(requestFor(server.baseURL() + "/"), outcome.handler())->resume();
    }
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.body(), "late");
}

namespace {

// Runs a program with its output discarded; returns its exit status, or 0 at once when `background`
// receives the process id instead.
int runQuietly(std::vector<std::string> arguments, pid_t* background = nullptr)
{
    // The pointers refer to the strings in `arguments`, which is the function's own copy and lives
    // until the program has been started. The list must end with a null pointer.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // `posix_spawnp` returns its error number directly. A program that cannot be started gives -1,
    // as does one ended by a signal further down.
    if (spawned != 0)
        return -1;
    // Whoever asks for the process id also has to stop the process and wait for it.
    if (background) {
        *background = pid;
        return 0;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Connects to the loopback address and hangs up at once, just to learn whether something listens
// on the port yet.
bool canConnect(int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

} // namespace

TEST(URLSession, AServerWithAnUntrustedCertificateIsRefused)
{
    // The variable has to name a writable folder, since the key and the certificate are put there.
    std::string folder = std::getenv("KASELS_TEST_SANDBOX");
    std::string key = folder + "/key.pem", certificate = folder + "/certificate.pem";
    if (runQuietly({ "openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
            "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", certificate })
        != 0)
        GTEST_SKIP() << "openssl is not available to make a self-signed certificate";
    int port = 0;
    {
        TestHTTPServer probe(nullptr);
        port = probe.port();
    }
    pid_t serverProcess = 0;
    // Zero only says that the process was started, not that it listens already.
    ASSERT_EQ(runQuietly({ "openssl", "s_server", "-accept", "127.0.0.1:" + std::to_string(port), "-cert",
                             certificate, "-key", key, "-www", "-quiet" },
                  &serverProcess),
        0);
    // Waits up to 100 times 50 ms, about five seconds, for the server to accept connections.
    for (int attempt = 0; attempt < 100 && !canConnect(port); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));

    auto session = URLSession::create();
    Outcome outcome;
    session->dataTask(requestFor("https://127.0.0.1:" + std::to_string(port) + "/"), outcome.handler())
        ->resume();
    // Kept for later because a failed `ASSERT` leaves the test at once, and the server process
    // must be stopped and reaped first.
    bool finished = outcome.wait();
    ::kill(serverProcess, SIGTERM);
    ::waitpid(serverProcess, nullptr, 0);
    ASSERT_TRUE(finished);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, URLError::serverCertificateUntrusted)
        << outcome.error->localizedDescription;
    EXPECT_FALSE(outcome.response);
}
