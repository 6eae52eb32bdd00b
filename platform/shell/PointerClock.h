#pragma once

// When the pointer really moved, on the main run loop's clock. The window reads its events after
// each frame is drawn: stamped with the time they are read, the moves made during a long frame
// would all carry one time, and a release that followed them at once would look like one made
// after a pause, so a drag released while still moving would measure no speed. The display server
// stamps each pointer event as it happens; the clock keeps the least delay seen between those
// stamps and the run loop's time and places every event by it.
#include <cstdint>
#include <optional>

union SDL_Event;

namespace Shell {

class PointerClock {
public:
    // The display server's millisecond stamp of the pointer event that a window-system event
    // carries (X11 motion and button events); nil for any other event or window system.
    static std::optional<std::uint32_t> serverTimeOf(const SDL_Event&);

    // Remembers the server's stamp of the pointer event about to be delivered.
    void noteServerTime(std::uint32_t milliseconds) { m_pending = milliseconds; }
    // The run loop's time of the pointer event being delivered now, read at `now`: when the
    // server stamped it, else `now`. Each stamp is used once.
    double timeOfDelivery(double now);

private:
    std::optional<std::uint32_t> m_pending;
    std::optional<std::uint32_t> m_lastStamp;
    // The stamps in seconds, continued across the 32-bit wrap.
    double m_serverSeconds { 0 };
    std::optional<double> m_offset;
};

} // namespace Shell
