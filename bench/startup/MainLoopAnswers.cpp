#include "bench/startup/MainLoopAnswers.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/shell/SDLScreen.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>

namespace StartupBench {

namespace {

// A user scrolling the drawer's albums: a wheel step every 1/30 s, ten down then ten up so the
// albums stay in reach, and a tap on an album every half second; the main queue is asked as often.
constexpr auto feedInterval = std::chrono::microseconds(33333);
constexpr int stepsPerTap = 15;
constexpr auto tapHold = std::chrono::milliseconds(50);
// Window pixels (the window is shown at scale 1): the album grid of the drawer as it rests, and the
// first album in it.
constexpr int wheelX = 195, wheelY = 640;
constexpr int tapX = 60, tapY = 600;

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

double milliseconds(std::vector<double> seconds, double quantile)
{
    if (seconds.empty())
        return 0;
    std::sort(seconds.begin(), seconds.end());
    auto index = static_cast<std::size_t>(quantile * static_cast<double>(seconds.size() - 1) + 0.5);
    return seconds[index] * 1000;
}

MainLoopAnswers::MainLoopAnswers(Shell::SDLScreen& screen, Answers* phase)
    : m_screen(screen)
    , m_phase(phase)
{
    m_feeder = std::thread([this] { feed(); });
}

MainLoopAnswers::~MainLoopAnswers()
{
    m_stopping = true;
    m_feeder.join();
}

void MainLoopAnswers::setPhase(Answers* phase)
{
    m_phase = phase;
}

// Pushed and noted under one lock, so the notes keep the order of the window's event queue.
void MainLoopAnswers::send(SDL_Event& event, Kind kind)
{
    std::lock_guard lock(m_mutex);
    if (SDL_PushEvent(&event) == 1)
        m_sent.push_back({ now(), kind });
}

void MainLoopAnswers::feed()
{
    auto next = std::chrono::steady_clock::now();
    for (int step = 0; !m_stopping; ++step) {
        next += feedInterval;
        std::this_thread::sleep_until(next);

        SDL_Event wheel {};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.y = step / 10 % 2 ? 1 : -1;
        wheel.wheel.preciseY = static_cast<float>(wheel.wheel.y);
        wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        wheel.wheel.mouseX = wheelX;
        wheel.wheel.mouseY = wheelY;
        send(wheel, Kind::wheelStep);

        double posted = now();
        Foundation::DispatchQueue::main().async(
            [this, posted] { m_phase->mainQueue.push_back(now() - posted); });

        if (step % stepsPerTap == 0) {
            SDL_Event press {};
            press.type = SDL_MOUSEBUTTONDOWN;
            press.button.button = SDL_BUTTON_LEFT;
            press.button.state = SDL_PRESSED;
            press.button.clicks = 1;
            press.button.x = tapX;
            press.button.y = tapY;
            send(press, Kind::none);
            std::this_thread::sleep_for(tapHold);
            SDL_Event release = press;
            release.type = SDL_MOUSEBUTTONUP;
            release.button.state = SDL_RELEASED;
            send(release, Kind::tap);
        }
    }
}

void MainLoopAnswers::step()
{
    m_screen.step(0.05);
    std::lock_guard lock(m_mutex);
    int waiting = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEWHEEL);
    std::size_t handled = m_sent.size() - static_cast<std::size_t>(std::max(waiting, 0));
    double answeredAt = now();
    for (; m_answered < handled; ++m_answered) {
        auto& sent = m_sent[m_answered];
        if (sent.kind == Kind::wheelStep)
            m_phase->wheelSteps.push_back(answeredAt - sent.at);
        else if (sent.kind == Kind::tap)
            m_phase->taps.push_back(answeredAt - sent.at);
    }
}

} // namespace StartupBench
