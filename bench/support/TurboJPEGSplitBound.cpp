/*
 * Decodes a photo into one BGRA bitmap, then encodes the whole picture and each tile from that
 * bitmap on threads of their own. The threads only read the shared pixels, which are released
 * after the last join. The memory mode decides who allocates the outputs, and each buffer must go
 * back the way it came.
 */
#include "bench/support/TurboJPEGSplitBound.h"

#include "platform/foundation/LargeMemory.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <turbojpeg.h>

namespace BenchSupport {

namespace LargeMemory = Foundation::LargeMemory;

// Rounds the left edge down and the right edge up, so neighbours can overlap by a pixel column but
// leave no gap. Width 100 in 3 gives x 0, 33 and 66, each 34 wide.
std::vector<std::pair<int, int>> tileColumns(int width, int count)
{
    std::vector<std::pair<int, int>> columns;
    for (int column = 0; column < count; ++column) {
        int x0 = static_cast<int>(std::floor(column * static_cast<double>(width) / count));
        int x1 = std::min(width, static_cast<int>(std::ceil((column + 1) * static_cast<double>(width) / count)));
        columns.emplace_back(x0, x1 - x0);
    }
    return columns;
}

double encodeSplitWithTurboJPEG(const unsigned char* photo, std::size_t size, int tiles, BoundMemory memory,
    const std::function<void(std::size_t index, const unsigned char* bytes, std::size_t size)>& finished)
{
    bool huge = memory == BoundMemory::hugePages;
    auto start = std::chrono::steady_clock::now();
    auto decompressor = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    tjDecompressHeader3(decompressor, photo, static_cast<unsigned long>(size), &width, &height, &subsampling,
        &colorspace);
    auto pitch = static_cast<std::size_t>(width) * 4;
    auto bitmapSize = pitch * static_cast<std::size_t>(height);
    auto* pixels = static_cast<unsigned char*>(huge ? LargeMemory::allocate(bitmapSize) : std::malloc(bitmapSize));
    tjDecompress2(decompressor, photo, static_cast<unsigned long>(size), pixels, width, static_cast<int>(pitch),
        height, TJPF_BGRA, 0);
    tjDestroy(decompressor);
    // The decode time includes reading the header and allocating the bitmap, but none of the
    // encoding.
    auto decode = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::vector<std::pair<int, int>> parts { { 0, width } };
    for (auto column : tileColumns(width, tiles))
        parts.push_back(column);
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        // The index is captured by value because the loop moves on while the thread runs; the rest
        // is by reference and outlives the joins.
        threads.emplace_back([&, k] {
            auto compressor = tjInitCompress();
            unsigned char* buffer = nullptr;
            unsigned long capacity = 0;
            int flags = 0;
            if (huge) {
                // With reallocation forbidden, the buffer must hold the largest possible output
                // for this part.
                capacity = tjBufSize(parts[k].second, height, TJSAMP_444);
                buffer = static_cast<unsigned char*>(LargeMemory::allocate(capacity));
                flags = TJFLAG_NOREALLOC;
            }
            unsigned long encodedSize = capacity;
            // A tile is encoded in place: the pointer moves to its first column, while the pitch
            // stays that of the full bitmap.
            tjCompress2(compressor, pixels + static_cast<std::size_t>(parts[k].first) * 4, parts[k].second,
                static_cast<int>(pitch), height, TJPF_BGRA, &buffer, &encodedSize, TJSAMP_444, 100, flags);
            // Calls may overlap on different threads, and the bytes are valid only until the
            // callback returns.
            finished(k, buffer, encodedSize);
            if (huge)
                LargeMemory::release(buffer, capacity);
            else
                tjFree(buffer);
            tjDestroy(compressor);
        });
    }
    for (auto& thread : threads)
        thread.join();
    if (huge)
        LargeMemory::release(pixels, bitmapSize);
    else
        std::free(pixels);
    return decode;
}

} // namespace BenchSupport
