/*
 * Pulls the server's stamp out of X11 pointer events and converts it to run loop time. A stamp is
 * noted first and then used up by the next timeOfDelivery.
 */
#include "platform/shell/PointerClock.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <algorithm>

namespace Shell {

std::optional<std::uint32_t> PointerClock::serverTimeOf(const SDL_Event& event)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    switch (x.type) {
    case MotionNotify:
        return static_cast<std::uint32_t>(x.xmotion.time);
    case ButtonPress:
    case ButtonRelease:
        return static_cast<std::uint32_t>(x.xbutton.time);
    default:
        return std::nullopt;
    }
#else
    (void)event;
    return std::nullopt;
#endif
}

double PointerClock::timeOfDelivery(double now)
{
    auto stamp = m_pending;
    m_pending.reset();
    if (!stamp)
        return now;
    // The unsigned difference read as signed survives the wrap: from 4294967290 to 10 is 16 ms.
    if (m_lastStamp)
        m_serverSeconds += static_cast<std::int32_t>(*stamp - *m_lastStamp) / 1000.0;
    m_lastStamp = stamp;
    // The event read soonest after it happened shows how the two clocks lie; later ones were read
    // late, not made late.
    double offset = now - m_serverSeconds;
    m_offset = m_offset ? std::min(*m_offset, offset) : offset;
    // With a least offset of 100.004, a stamp at 0.032 read at 100.050 is placed at 100.036.
    return std::min(now, m_serverSeconds + *m_offset);
}

} // namespace Shell
