#include "platform/imageio/StripWorkers.h"

#include "platform/foundation/LargeMemory.h"

#include <algorithm>
#include <thread>

namespace ImageIO {

namespace LargeMemory = Foundation::LargeMemory;

StripWorkers& StripWorkers::shared()
{
    static auto* workers = new StripWorkers;
    return *workers;
}

// One core is left to the thread that produces the rows (a decoder), which is the critical path:
// the encoders keep up with it on the others.
StripWorkers::StripWorkers()
    : m_width(static_cast<int>(std::max(3u, std::thread::hardware_concurrency()) - 1))
{ }

void StripWorkers::submit(std::uint64_t order, std::function<void()> work)
{
    std::lock_guard lock(m_mutex);
    m_tasks.push(Task { order, m_sequence++, std::move(work) });
    // Threads start on first need, so a process that never encodes a large picture has none.
    if (m_threads < m_width) {
        ++m_threads;
        std::thread([this] { workerLoop(); }).detach();
    }
    m_wakeUp.notify_one();
}

void StripWorkers::workerLoop()
{
    while (true) {
        std::function<void()> work;
        {
            std::unique_lock lock(m_mutex);
            m_wakeUp.wait(lock, [this] { return !m_tasks.empty(); });
            work = std::move(const_cast<Task&>(m_tasks.top()).work);
            m_tasks.pop();
        }
        work();
    }
}

void StripWorkers::beginEncode()
{
    std::lock_guard lock(m_blockMutex);
    ++m_encodes;
}

void StripWorkers::endEncode()
{
    std::vector<std::uint8_t*> slabs;
    {
        std::lock_guard lock(m_blockMutex);
        if (--m_encodes > 0)
            return;
        // Every block is back once no encode runs.
        m_spareBlocks.clear();
        slabs.swap(m_slabs);
    }
    for (auto* slab : slabs)
        LargeMemory::release(slab, LargeMemory::hugePageSize);
}

std::uint8_t* StripWorkers::takeBlock()
{
    std::lock_guard lock(m_blockMutex);
    if (m_spareBlocks.empty()) {
        auto* slab = static_cast<std::uint8_t*>(LargeMemory::allocate(LargeMemory::hugePageSize));
        if (!slab)
            return nullptr;
        try {
            m_slabs.push_back(slab);
        } catch (...) {
            LargeMemory::release(slab, LargeMemory::hugePageSize);
            return nullptr;
        }
        try {
            for (auto offset = LargeMemory::hugePageSize; offset >= blockSize; offset -= blockSize)
                m_spareBlocks.push_back(slab + offset - blockSize);
        } catch (...) { }
        if (m_spareBlocks.empty())
            return nullptr;
    }
    auto* block = m_spareBlocks.back();
    m_spareBlocks.pop_back();
    return block;
}

void StripWorkers::giveBack(std::uint8_t* block)
{
    std::lock_guard lock(m_blockMutex);
    m_spareBlocks.push_back(block);
}

} // namespace ImageIO
