#include "bench/support/BenchRun.h"

#include "platform/foundation/FileManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <string>
#include <string_view>

namespace BenchSupport {

namespace {

double processorSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// kB of a line of /proc/self/status ("VmRSS", "VmHWM").
double statusKB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::atof(line.c_str() + std::strlen(key) + 1);
    }
    return 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

Run measure(const std::function<void()>& work)
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    auto before = statusKB("VmRSS");
    auto processorStart = processorSeconds();
    auto start = std::chrono::steady_clock::now();
    work();
    Run run;
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.processor = processorSeconds() - processorStart;
    run.peakMB = (statusKB("VmHWM") - before) / 1024;
    return run;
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
