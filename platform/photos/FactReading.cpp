#include "platform/photos/FactReading.h"

#include <algorithm>

namespace Photos {

FactReading::FactReading(std::vector<std::string> files)
    : m_files(std::move(files))
    , m_slots(std::make_unique<Slot[]>(m_files.size()))
{
    // A few files are read by the caller alone; starting threads would cost more. One core is left
    // to the caller, which indexes what is read (and reads too while it waits).
    constexpr std::size_t filesPerThread = 4;
    auto cores = std::max(2u, std::thread::hardware_concurrency());
    auto threads = std::min<std::size_t>({ cores - 1, 8, m_files.size() / filesPerThread });
    for (std::size_t index = 0; index < threads; ++index)
        m_workers.emplace_back([this] {
            while (readNext()) { }
        });
}

FactReading::~FactReading()
{
    m_next = m_files.size();
    for (auto& worker : m_workers)
        worker.join();
}

bool FactReading::readNext()
{
    auto index = m_next++;
    if (index >= m_files.size())
        return false;
    auto& slot = m_slots[index];
    slot.result.facts = readFileFacts(std::filesystem::path(m_files[index]), &slot.result.reason);
    {
        std::lock_guard lock(m_mutex);
        slot.done.store(true, std::memory_order_release);
    }
    m_read.notify_all();
    return true;
}

const FactReading::Result& FactReading::result(std::size_t index)
{
    auto& slot = m_slots[index];
    while (!slot.done.load(std::memory_order_acquire)) {
        if (readNext())
            continue;
        std::unique_lock lock(m_mutex);
        m_read.wait(lock, [&] { return slot.done.load(std::memory_order_acquire); });
    }
    return slot.result;
}

} // namespace Photos
