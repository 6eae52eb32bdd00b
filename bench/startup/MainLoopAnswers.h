#pragma once

// How the window's main loop answers a user, timed inside the application's own process: wheel
// steps over the photo drawer's albums and taps on one arrive at a steady pace from another thread, as
// synthetic window events, and each is timed from its arrival to the end of the main-loop turn that handled
// (and drew) it; blocks posted to the main queue are timed to when they run.
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

union SDL_Event;

namespace Shell {
class SDLScreen;
}

namespace StartupBench {

struct Answers {
    std::vector<double> wheelSteps;
    std::vector<double> taps;
    std::vector<double> mainQueue;
};

// Quantile q (0...1) of the values, in milliseconds; 0 without values.
double milliseconds(std::vector<double> seconds, double quantile);

class MainLoopAnswers {
public:
    // Starts feeding the window's events; answers go to `phase` until it is changed.
    MainLoopAnswers(Shell::SDLScreen&, Answers* phase);
    ~MainLoopAnswers();

    // One turn of the window's main loop, then the answers it gave.
    void step();
    void setPhase(Answers*);

private:
    enum class Kind { none, wheelStep, tap };
    struct Sent {
        double at;
        Kind kind;
    };
    void feed();
    void send(SDL_Event&, Kind);

    Shell::SDLScreen& m_screen;
    std::mutex m_mutex;
    std::vector<Sent> m_sent;
    std::size_t m_answered { 0 };
    Answers* m_phase;
    std::atomic<bool> m_stopping { false };
    std::thread m_feeder;
};

} // namespace StartupBench
