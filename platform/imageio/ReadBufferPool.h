#pragma once

// Buffers that image files are read into, kept for the next file while files are being read. A
// burst of reads on several threads (a grid of thumbnails made from whole files) then fills memory
// that is already mapped, instead of having the kernel map and clear fresh pages for every file and
// take them back after it: on a virtual machine that costs a few percent of a small picture's
// decode. Once no buffer is out, the spares are given back, so nothing stays held after a burst.
#include "platform/foundation/Data.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace ImageIO {

class ReadBufferPool {
public:
    static ReadBufferPool& shared();

    // A buffer of `size` bytes, their values unspecified; it comes back to the pool when the last
    // reference to it goes, unless its bytes were moved out.
    std::shared_ptr<Foundation::Data> take(std::size_t size);

    // Spares held now (for tests).
    std::size_t spareCount() const;

private:
    void giveBack(Foundation::Data* buffer);

    mutable std::mutex m_mutex;
    std::vector<Foundation::Data> m_spares;
    std::size_t m_out { 0 };
};

} // namespace ImageIO
