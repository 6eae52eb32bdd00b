/*
 * Maps large buffers directly from the kernel and gives advice on address ranges. allocate and
 * release share one rounding rule, so a caller need only remember the size it asked for. The two
 * advice functions round inwards instead, to leave neighbouring memory alone.
 */
#include "platform/foundation/LargeMemory.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace Foundation::LargeMemory {

namespace {

std::uintptr_t roundUp(std::uintptr_t value, std::uintptr_t step)
{
    return (value + step - 1) / step * step;
}

} // namespace

void* allocate(std::size_t size)
{
    if (size == 0)
        return nullptr;
    auto length = roundUp(size, hugePageSize);
    // Mapped with a huge page of slack, then trimmed, so the buffer starts on a huge-page boundary.
    auto mapped = ::mmap(nullptr, length + hugePageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    auto start = reinterpret_cast<std::uintptr_t>(mapped);
    // For 3 MiB mapped at address 3 MiB, length is 4 MiB and the mapping spans 3 to 9 MiB. The
    // buffer starts at 4 MiB, and 1 MiB is unmapped at each end.
    auto aligned = roundUp(start, hugePageSize);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    auto tail = start + length + hugePageSize - (aligned + length);
    if (tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + length), tail);
    auto* memory = reinterpret_cast<void*>(aligned);
    ::madvise(memory, length, MADV_HUGEPAGE);
    return memory;
}

void release(void* memory, std::size_t size)
{
    // Rounded as in allocate; the bare size would leave the end of the last huge page mapped.
    if (memory)
        ::munmap(memory, roundUp(size, hugePageSize));
}

void adviseHugePages(const void* memory, std::size_t size)
{
    auto start = roundUp(reinterpret_cast<std::uintptr_t>(memory), hugePageSize);
    auto end = (reinterpret_cast<std::uintptr_t>(memory) + size) / hugePageSize * hugePageSize;
    // A range holding no whole block gives an end at or below start, and the unsigned difference
    // would wrap round.
    if (end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

void discard(void* memory, std::size_t size)
{
    static const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // With 4096-byte pages, 10000 bytes at address 5000 give back only 8192 to 12288. Pages shared
    // with other data must stay, since MADV_DONTNEED drops their contents.
    auto start = roundUp(reinterpret_cast<std::uintptr_t>(memory), pageSize);
    auto end = (reinterpret_cast<std::uintptr_t>(memory) + size) / pageSize * pageSize;
    if (end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}

} // namespace Foundation::LargeMemory
