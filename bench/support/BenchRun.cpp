/*
 * Takes a run's figures as differences between kernel counters read before and after the work, so
 * what the process used earlier is not charged to the run. Repeated runs are then reduced to
 * medians, and benchmark inputs are written to disk through a helper that exits on failure.
 */
#include "bench/support/BenchRun.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/LargeMemory.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <string>
#include <string_view>

namespace BenchSupport {

namespace {

// Takes its own copy to sort and needs at least one value. An even count gives the upper middle
// value: 1, 2, 3, 4 picks index 2, which is 3.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double processorSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double statusMegabytes(std::string_view key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The colon must follow the key directly, so a key that is only the start of a longer name
        // does not match.
        if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == ':')
            return std::atof(line.c_str() + key.size() + 1) / 1024;
    }
    return 0;
}

Run measure(const std::function<void()>& work)
{
    malloc_trim(0);
    // The temporary stream is flushed and closed at the end of this statement, so the peak is
    // reset before the memory figure below is read.
    std::ofstream("/proc/self/clear_refs") << "5";
    auto before = statusMegabytes("VmRSS");
    auto processorStart = processorSeconds();
    auto start = std::chrono::steady_clock::now();
    work();
    Run run;
    run.wall = secondsSince(start);
    run.processor = processorSeconds() - processorStart;
    run.peakMB = statusMegabytes("VmHWM") - before;
    return run;
}

void warmFreeMemory(std::size_t bytes)
{
    // Volatile keeps the compiler from dropping writes that nothing reads back.
    auto* memory = static_cast<volatile unsigned char*>(Foundation::LargeMemory::allocate(bytes));
    if (!memory)
        return;
    for (std::size_t offset = 0; offset < bytes; offset += 4096)
        memory[offset] = 1;
    Foundation::LargeMemory::release(const_cast<unsigned char*>(memory), bytes);
}

Run medianRun(const std::vector<Run>& runs)
{
    std::vector<double> wall, processor, peak;
    for (auto& run : runs)
        wall.push_back(run.wall), processor.push_back(run.processor), peak.push_back(run.peakMB);
    return { median(wall), median(processor), median(peak) };
}

void writeFile(const std::filesystem::path& path, const unsigned char* bytes, std::size_t size)
{
    auto failure = Foundation::FileManager::defaultManager().writeAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes), size));
    if (failure) {
        std::fprintf(stderr, "%s cannot be written: %s\n", path.c_str(), failure->localizedDescription.c_str());
        std::exit(1);
    }
}

} // namespace BenchSupport
