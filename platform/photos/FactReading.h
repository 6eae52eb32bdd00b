#pragma once

// The facts of many files read on every core and handed back in their order as soon as each is
// read, so the caller can index the first files while the last are still being read.
#include "platform/photos/FileFacts.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Photos {

class FactReading {
public:
    struct Result {
        std::optional<FileFacts> facts;
        // Why the file is no readable picture, when it is not.
        std::string reason;
    };

    // The files' paths as text: each is made a path on the thread that reads it.
    explicit FactReading(std::vector<std::string> files);
    ~FactReading();
    FactReading(const FactReading&) = delete;
    FactReading& operator=(const FactReading&) = delete;

    // Waits for the file at `index` (reading others meanwhile when any are left).
    const Result& result(std::size_t index);

private:
    struct Slot {
        Result result;
        std::atomic<bool> done { false };
    };

    // Reads the next file nobody has taken; false when none is left.
    bool readNext();

    std::vector<std::string> m_files;
    std::unique_ptr<Slot[]> m_slots;
    std::atomic<std::size_t> m_next { 0 };
    std::mutex m_mutex;
    std::condition_variable m_read;
    std::vector<std::thread> m_workers;
};

} // namespace Photos
