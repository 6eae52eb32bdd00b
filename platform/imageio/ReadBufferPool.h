#pragma once

// Buffers that image files are read into, kept for the next file while files are being read. A
// burst of reads on several threads (a grid of thumbnails made from whole files) then fills memory
// that is already mapped, instead of having the kernel map and clear fresh pages for every file and
// take them back after it: on a virtual machine that costs a few percent of a small picture's
// decode. Nothing stays held after a burst: the spares are given back once no buffer is out, and
// in any case a second after they were last used (a source kept open for a long time, as an editor
// keeps its photo, must not hold the spares of every file read meanwhile).
#include "platform/foundation/Data.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace ImageIO {

class ReadBufferPool {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto keepTime = std::chrono::seconds(1);

    static ReadBufferPool& shared();

    // A buffer of `size` bytes, their values unspecified; it comes back to the pool when the last
    // reference to it goes, unless its bytes were moved out.
    std::shared_ptr<Foundation::Data> take(std::size_t size);

    // Gives back the spares last used before `time`; the pool does it keepTime after a buffer comes
    // back.
    void releaseSparesUsedBefore(Clock::time_point time);
    // Spares held now (for tests).
    std::size_t spareCount() const;

private:
    struct Spare {
        Foundation::Data buffer;
        Clock::time_point lastUsed;
    };

    void giveBack(Foundation::Data* buffer);
    void scheduleRelease();

    mutable std::mutex m_mutex;
    std::vector<Spare> m_spares;
    std::size_t m_out { 0 };
    bool m_releaseScheduled { false };
};

} // namespace ImageIO
