#include "bench/support/TurboJPEGSplitBound.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <turbojpeg.h>

namespace BenchSupport {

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

double encodeSplitWithTurboJPEG(const unsigned char* photo, std::size_t size, int tiles,
    const std::function<void(std::size_t index, const unsigned char* bytes, std::size_t size)>& finished)
{
    auto start = std::chrono::steady_clock::now();
    auto decompressor = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    tjDecompressHeader3(decompressor, photo, static_cast<unsigned long>(size), &width, &height, &subsampling,
        &colorspace);
    auto pitch = static_cast<std::size_t>(width) * 4;
    auto* pixels = static_cast<unsigned char*>(std::malloc(pitch * height));
    tjDecompress2(decompressor, photo, static_cast<unsigned long>(size), pixels, width, static_cast<int>(pitch),
        height, TJPF_BGRA, 0);
    tjDestroy(decompressor);
    auto decode = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::vector<std::pair<int, int>> parts { { 0, width } };
    for (auto column : tileColumns(width, tiles))
        parts.push_back(column);
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        threads.emplace_back([&, k] {
            auto compressor = tjInitCompress();
            unsigned char* buffer = nullptr;
            unsigned long encodedSize = 0;
            tjCompress2(compressor, pixels + static_cast<std::size_t>(parts[k].first) * 4, parts[k].second,
                static_cast<int>(pitch), height, TJPF_BGRA, &buffer, &encodedSize, TJSAMP_444, 100, 0);
            finished(k, buffer, encodedSize);
            tjFree(buffer);
            tjDestroy(compressor);
        });
    }
    for (auto& thread : threads)
        thread.join();
    std::free(pixels);
    return decode;
}

} // namespace BenchSupport
