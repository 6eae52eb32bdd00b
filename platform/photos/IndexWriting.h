#pragma once

// Index writes made on a thread of their own, in the order given, while the caller goes on reading
// files and making their records: a large first index costs the time of the slower of the two, not
// of both. Every write goes into the one transaction the caller opened; after a failure nothing
// more is written, and the caller rolls back.
#include "platform/photos/LibraryRecords.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace Photos {

class LibraryIndex;

class IndexWriting {
public:
    // The index is used by this thread alone until `finish`.
    explicit IndexWriting(LibraryIndex&);
    ~IndexWriting();
    IndexWriting(const IndexWriting&) = delete;
    IndexWriting& operator=(const IndexWriting&) = delete;

    void save(AssetPointer);
    void remove(std::string localIdentifier);
    // Waits for every write given; false when one failed.
    bool finish();

private:
    // A record to save, or the identifier of one to remove.
    using Write = std::variant<AssetPointer, std::string>;

    void give(Write);
    void run();

    LibraryIndex& m_index;
    std::mutex m_mutex;
    std::condition_variable m_given;
    std::vector<Write> m_waiting;
    bool m_finishing { false };
    bool m_failed { false };
    std::thread m_thread;
};

} // namespace Photos
