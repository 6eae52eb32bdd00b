#include "platform/imageio/ReadBufferPool.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LargeMemory.h"

#include <algorithm>
#include <iterator>
#include <thread>

namespace ImageIO {

namespace {

// Only buffers worth a mapping of their own are kept, one per processor and none larger than a
// big photo's file.
constexpr std::size_t largestKept = 64u << 20;

std::size_t mostSpares()
{
    return std::max(2u, std::thread::hardware_concurrency());
}

} // namespace

ReadBufferPool& ReadBufferPool::shared()
{
    // Never destroyed: a release may still be scheduled when the program ends.
    static auto* pool = new ReadBufferPool;
    return *pool;
}

std::shared_ptr<Foundation::Data> ReadBufferPool::take(std::size_t size)
{
    Foundation::Data buffer;
    {
        std::lock_guard lock(m_mutex);
        ++m_out;
        // The smallest spare that holds the file, so a small file does not keep a big buffer busy.
        auto roomy = m_spares.end();
        for (auto spare = m_spares.begin(); spare != m_spares.end(); ++spare) {
            auto capacity = spare->buffer.capacity();
            if (capacity >= size && (roomy == m_spares.end() || capacity < roomy->buffer.capacity()))
                roomy = spare;
        }
        if (roomy != m_spares.end()) {
            buffer = std::move(roomy->buffer);
            m_spares.erase(roomy);
        }
    }
    // Within the capacity: no new memory, and only bytes past the last file's length are cleared.
    buffer.resize(size);
    return std::shared_ptr<Foundation::Data>(new Foundation::Data(std::move(buffer)),
        [this](Foundation::Data* used) { giveBack(used); });
}

void ReadBufferPool::giveBack(Foundation::Data* buffer)
{
    std::unique_ptr<Foundation::Data> owned(buffer);
    std::vector<Spare> released;
    std::lock_guard lock(m_mutex);
    // The burst is over: its spares go back to the kernel (after the lock is let go), and so does
    // this buffer.
    if (--m_out == 0) {
        released.swap(m_spares);
        return;
    }
    auto capacity = buffer->capacity();
    if (capacity >= Foundation::LargeMemory::threshold && capacity <= largestKept && m_spares.size() < mostSpares()) {
        m_spares.push_back({ std::move(*buffer), Clock::now() });
        scheduleRelease();
    }
}

void ReadBufferPool::scheduleRelease()
{
    if (m_releaseScheduled)
        return;
    m_releaseScheduled = true;
    Foundation::DispatchQueue::global(Foundation::QualityOfService::background)
        .asyncAfter(std::chrono::duration<double>(keepTime).count(), [this] {
            {
                std::lock_guard lock(m_mutex);
                m_releaseScheduled = false;
            }
            releaseSparesUsedBefore(Clock::now() - keepTime);
        });
}

void ReadBufferPool::releaseSparesUsedBefore(Clock::time_point time)
{
    std::vector<Spare> released;
    std::lock_guard lock(m_mutex);
    auto stale = std::stable_partition(
        m_spares.begin(), m_spares.end(), [&](const Spare& spare) { return spare.lastUsed >= time; });
    std::move(stale, m_spares.end(), std::back_inserter(released));
    m_spares.erase(stale, m_spares.end());
    if (!m_spares.empty())
        scheduleRelease();
}

std::size_t ReadBufferPool::spareCount() const
{
    std::lock_guard lock(m_mutex);
    return m_spares.size();
}

} // namespace ImageIO
