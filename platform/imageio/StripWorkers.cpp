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
    std::map<std::uint8_t*, int> slabs;
    {
        std::lock_guard lock(m_blockMutex);
        if (--m_encodes > 0)
            return;
        // Every block is back once no encode runs.
        m_spareBlocks.clear();
        slabs.swap(m_slabs);
    }
    for (auto& slab : slabs)
        LargeMemory::release(slab.first, LargeMemory::hugePageSize);
}

std::uint8_t* StripWorkers::slabOf(std::uint8_t* block)
{
    // Slabs are huge pages, aligned to their size.
    return reinterpret_cast<std::uint8_t*>(
        reinterpret_cast<std::uintptr_t>(block) / LargeMemory::hugePageSize * LargeMemory::hugePageSize);
}

std::uint8_t* StripWorkers::takeBlock()
{
    std::lock_guard lock(m_blockMutex);
    if (m_spareBlocks.empty()) {
        auto* slab = static_cast<std::uint8_t*>(LargeMemory::allocate(LargeMemory::hugePageSize));
        if (!slab)
            return nullptr;
        try {
            m_spareBlocks.reserve(blocksPerSlab * (m_slabs.size() + 1));
            m_slabs.emplace(slab, blocksPerSlab);
        } catch (...) {
            LargeMemory::release(slab, LargeMemory::hugePageSize);
            return nullptr;
        }
        for (auto offset = LargeMemory::hugePageSize; offset >= blockSize; offset -= blockSize)
            m_spareBlocks.push_back(slab + offset - blockSize);
    }
    auto* block = m_spareBlocks.back();
    m_spareBlocks.pop_back();
    --m_slabs.at(slabOf(block));
    return block;
}

void StripWorkers::giveBack(std::uint8_t* block)
{
    std::uint8_t* emptied = nullptr;
    {
        std::lock_guard lock(m_blockMutex);
        auto slab = m_slabs.find(slabOf(block));
        if (slab == m_slabs.end())
            return;
        // Room was reserved for every block of every slab when the slab was made.
        m_spareBlocks.push_back(block);
        if (++slab->second < blocksPerSlab || m_spareBlocks.size() < 2 * blocksPerSlab)
            return;
        emptied = slab->first;
        m_slabs.erase(slab);
        std::erase_if(m_spareBlocks, [emptied](std::uint8_t* spare) { return slabOf(spare) == emptied; });
    }
    LargeMemory::release(emptied, LargeMemory::hugePageSize);
}

std::size_t StripWorkers::slabCount() const
{
    std::lock_guard lock(m_blockMutex);
    return m_slabs.size();
}

} // namespace ImageIO
