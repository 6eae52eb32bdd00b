#pragma once

// The usage-analytics event logger: an event is a name and a dictionary of parameters, appended as one
// JSON line to the sandbox (Library/Analytics/events.jsonl) by a thread of the logger's own, so that
// logging never waits. Nothing is logged before the cloud bootstrap starts the logger.
//
// Names (of events and parameters) are 1 to 40 ASCII letters, digits and underscores, beginning with a
// letter; at most 25 parameters; texts are cut at 100 characters; numbers must be finite. An event
// with a bad name is dropped, a bad parameter is left out; each with one console line.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace Cloud {

// Text, integer, real number, Boolean, or a list of texts.
using AnalyticsValue = std::variant<std::string, long long, double, bool, std::vector<std::string>>;
using AnalyticsParameters = std::map<std::string, AnalyticsValue>;

struct AnalyticsEvent {
    std::string name;
    AnalyticsParameters parameters;
    double timestamp { 0 }; // seconds since 1970, when it was logged
};

class Analytics {
public:
    static void logEvent(const std::string& name, const AnalyticsParameters& parameters = {});

    // Started by the cloud bootstrap. While disabled, events are dropped without a word.
    static void start(bool enabled);
    static bool isStarted();
    // Waits until every event logged so far is in the file.
    static void flush();
    static std::filesystem::path eventsFile();
    // Every event in the file(s), oldest first, once the queue is flushed.
    static std::vector<AnalyticsEvent> loggedEvents();

    static constexpr std::size_t maximumNameLength = 40;
    static constexpr std::size_t maximumParameterCount = 25;
    static constexpr std::size_t maximumTextLength = 100;
    // Past this size the file is moved aside (replacing the one moved aside before), so it stays bounded.
    static constexpr std::uintmax_t maximumFileSize = 4 * 1024 * 1024;

    ~Analytics();

private:
    static Analytics& shared();
    Analytics() = default;
    void enqueue(std::string line);
    void writeLoop();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::string> m_pending;
    bool m_started { false };
    bool m_enabled { false };
    bool m_writing { false };
    bool m_stopping { false };
    std::thread m_writer;
};

} // namespace Cloud
