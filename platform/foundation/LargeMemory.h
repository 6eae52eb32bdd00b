#pragma once

// Memory for big buffers (bitmaps, encoded pictures) taken straight from the kernel, 2 MiB aligned
// and advised to huge pages. On virtual machines the first touch of every small page is costly
// (tens of microseconds); a huge page costs about as much as one small page and covers 512.
#include <cstddef>

namespace Foundation::LargeMemory {

// Buffers from this size up are worth a mapping of their own: filling 1 MiB of small pages costs
// hundreds of first touches, a huge page one.
constexpr std::size_t threshold = 1u << 20;
constexpr std::size_t hugePageSize = 2u << 20;

// Zero-filled pages, not touched yet; null when the kernel refuses.
void* allocate(std::size_t size);
// `size` as given to allocate.
void release(void* memory, std::size_t size);
// Asks for huge pages for the whole 2 MiB blocks inside memory allocated elsewhere (a reserved
// vector), before it is first written. Does nothing where the kernel does not offer them.
void adviseHugePages(const void* memory, std::size_t size);
// Gives the whole small pages inside [memory, memory + size) back to the kernel: a buffer's unused
// tail stops counting against the process, and reads as zeros if touched again.
void discard(void* memory, std::size_t size);

} // namespace Foundation::LargeMemory
