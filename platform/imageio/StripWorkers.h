#pragma once

// The threads that encode JPEG strips, one per core but one, shared by every picture being encoded in the
// process, and the output blocks they write into. Work is taken in the order of the source rows it
// needs, so the workers follow a picture that is still being decoded band by band. Blocks are
// reused from strip to strip (their pages are touched once). A slab whose blocks are all spare goes
// back to the system once another slab's worth is spare too: strips that waited for their file's
// head, joined all at once, leave the memory they took while waiting. Every block goes back when no
// encode is running.
#include "platform/foundation/LargeMemory.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <queue>
#include <vector>

namespace ImageIO {

class StripWorkers {
public:
    // Never destroyed: the threads are detached and outlive every caller.
    static StripWorkers& shared();

    // Small against a strip's output (a narrow tile's strips can be 100 KB), so the part of its last
    // block a strip leaves unused is small too: strips waiting for their file's head hold little more
    // than their bytes.
    static constexpr std::size_t blockSize = 16u << 10;
    static constexpr int blocksPerSlab = static_cast<int>(Foundation::LargeMemory::hugePageSize / blockSize);

    // Runs `work` on a worker; lower `order` first, ties first come first served.
    void submit(std::uint64_t order, std::function<void()> work);
    int width() const { return m_width; }

    // An encode holds the pool open while it runs; the last one to end frees the spare blocks.
    void beginEncode();
    void endEncode();
    // A block of `blockSize` bytes, or null when memory runs out.
    std::uint8_t* takeBlock();
    void giveBack(std::uint8_t* block);
    // Slabs held now (for tests).
    std::size_t slabCount() const;

private:
    StripWorkers();
    void workerLoop();
    // The slab a block was cut from.
    static std::uint8_t* slabOf(std::uint8_t* block);

    struct Task {
        std::uint64_t order;
        std::uint64_t sequence;
        std::function<void()> work;
        bool operator>(const Task& other) const
        {
            return order != other.order ? order > other.order : sequence > other.sequence;
        }
    };

    const int m_width;
    std::mutex m_mutex;
    std::condition_variable m_wakeUp;
    std::priority_queue<Task, std::vector<Task>, std::greater<Task>> m_tasks;
    std::uint64_t m_sequence { 0 };
    int m_threads { 0 };

    mutable std::mutex m_blockMutex;
    // Huge pages, each cut into blocks, so a strip's unused tail wastes little; with the count of
    // their blocks that are spare.
    std::map<std::uint8_t*, int> m_slabs;
    std::vector<std::uint8_t*> m_spareBlocks;
    int m_encodes { 0 };
};

} // namespace ImageIO
