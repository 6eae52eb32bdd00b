#include "platform/imageio/StripWorkers.h"

#include "platform/coregraphics/LargeMemory.h"

#include <algorithm>
#include <thread>

namespace ImageIO {

namespace LargeMemory = CoreGraphics::LargeMemory;

StripWorkers& StripWorkers::shared()
{
    static auto* workers = new StripWorkers;
    return *workers;
}

StripWorkers::StripWorkers()
    : m_width(static_cast<int>(std::max(2u, std::thread::hardware_concurrency())))
{ }

void StripWorkers::submit(std::uint64_t order, std::function<void()> work)
{
    std::lock_guard lock(m_mutex);
    m_tasks.push(Task { order, m_sequence++, std::move(work) });
    // Threads start on first need, so a process that never encodes a large picture has none.
    if (m_threads < m_width && static_cast<int>(m_tasks.size()) > 0) {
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
    std::vector<std::uint8_t*> spare;
    {
        std::lock_guard lock(m_blockMutex);
        if (--m_encodes > 0)
            return;
        spare.swap(m_spareBlocks);
    }
    for (auto* block : spare)
        LargeMemory::release(block, blockSize);
}

std::uint8_t* StripWorkers::takeBlock()
{
    {
        std::lock_guard lock(m_blockMutex);
        if (!m_spareBlocks.empty()) {
            auto* block = m_spareBlocks.back();
            m_spareBlocks.pop_back();
            return block;
        }
    }
    return static_cast<std::uint8_t*>(LargeMemory::allocate(blockSize));
}

void StripWorkers::giveBack(std::uint8_t* block)
{
    std::lock_guard lock(m_blockMutex);
    m_spareBlocks.push_back(block);
}

} // namespace ImageIO
