/*
 * Queues saves and removals under a mutex and runs them on a writer thread, a batch at a time.
 * finish(), which the destructor also calls, lets that thread drain the list, joins it and tells
 * whether the writes succeeded.
 */
#include "platform/photos/IndexWriting.h"

#include "platform/photos/LibraryIndex.h"

namespace Photos {

// m_thread is declared last, so the mutex, condition and list exist before run() starts.
IndexWriting::IndexWriting(LibraryIndex& index)
    : m_index(index)
    , m_thread([this] { run(); })
{ }

IndexWriting::~IndexWriting()
{
    finish();
}

void IndexWriting::save(AssetPointer record)
{
    give(std::move(record));
}

void IndexWriting::remove(std::string localIdentifier)
{
    give(std::move(localIdentifier));
}

void IndexWriting::give(Write write)
{
    bool wasEmpty;
    {
        std::lock_guard lock(m_mutex);
        wasEmpty = m_waiting.empty();
        m_waiting.push_back(std::move(write));
    }
    // The writer sleeps only on an empty list.
    if (wasEmpty)
        m_given.notify_one();
}

bool IndexWriting::finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_finishing = true;
    }
    m_given.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    // The thread sets m_failed before it ends, so no lock is needed after the join.
    return !m_failed;
}

void IndexWriting::run()
{
    std::vector<Write> batch;
    bool failed = false;
    while (true) {
        {
            std::unique_lock lock(m_mutex);
            m_given.wait(lock, [&] { return !m_waiting.empty() || m_finishing; });
            if (m_waiting.empty()) {
                m_failed = failed;
                return;
            }
            // The swap empties the shared list, so callers can go on adding while the batch is
            // written unlocked.
            batch.swap(m_waiting);
        }
        for (auto& write : batch) {
            if (failed)
                break;
            if (auto record = std::get_if<AssetPointer>(&write))
                failed = !m_index.saveAsset(**record);
            else
                failed = !m_index.removeAsset(std::get<std::string>(write));
        }
        batch.clear();
    }
}

} // namespace Photos
