#pragma once

// Measuring one run of a benchmark: wall time, processor time of all threads, and peak memory above
// what the process held before (the kernel's high-water mark, reset first); and the median of runs.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace BenchSupport {

struct Run {
    double wall { 0 };
    double processor { 0 };
    double peakMB { 0 };
};

// Wall seconds since `start`.
double secondsSince(std::chrono::steady_clock::time_point start);
// Processor seconds the whole process has used, every thread together: the work done, which other
// programs on the machine disturb far less than the elapsed time.
double processorSeconds();
// A memory figure of /proc/self/status in megabytes: "VmHWM" the peak, "VmRSS" the current.
double statusMegabytes(std::string_view key);

// Gives memory back first, so each run starts from the same floor.
Run measure(const std::function<void()>& work);
// Touches `bytes` of fresh memory on huge pages and gives it back. On a virtual machine the first
// touch of memory the host has not backed yet costs far more than the kernel's own work (a quarter
// of a gigabyte: 0.4 s cold, 0.02 s warm), so a run that happens to get such memory is slowed by the
// machine, not by its code; after this every run of a comparison gets memory alike.
void warmFreeMemory(std::size_t bytes);
// Each figure's median on its own.
Run medianRun(const std::vector<Run>& runs);

// Writes the file or ends the program with a message: a benchmark cannot go on without it.
void writeFile(const std::filesystem::path&, const unsigned char* bytes, std::size_t size);

} // namespace BenchSupport
