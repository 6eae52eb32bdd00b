#pragma once

// The plain libjpeg-turbo bound that the split's image benchmarks compare with: the photo decoded
// once, then the whole picture and every tile of a 1 by n grid encoded at once, each on its own
// thread, quality 100 with 4:4:4 colour and no metadata.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace BenchSupport {

// How the bound takes its memory.
enum class BoundMemory {
    // As the application does: the bitmap and every output in mappings of their own advised to huge
    // pages, each output sized up front for the worst case and never moved. The bound the goals
    // are set against.
    hugePages,
    // malloc for the bitmap and TurboJPEG's own outputs, grown by realloc: the earlier bound, whose
    // time moves with the kernel's cost of a small-page fault as much as with the work.
    plain,
};

// x and width of each column of a 1 by `count` grid over `width` pixels, cut as the split cuts them.
std::vector<std::pair<int, int>> tileColumns(int width, int count);

// Each output goes to `finished` on the thread that encoded it, by index: 0 the whole picture, then
// the tiles left to right. Returns the seconds the decode took.
double encodeSplitWithTurboJPEG(const unsigned char* photo, std::size_t size, int tiles, BoundMemory memory,
    const std::function<void(std::size_t index, const unsigned char* bytes, std::size_t size)>& finished);

} // namespace BenchSupport
