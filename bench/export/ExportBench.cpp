// The split's export on a panorama, the application's own path beside the plain libjpeg-turbo
// bound, in this one process, at 9, 24, 64 and 128 megapixels. Each output set is the whole picture
// and a 1 by 5 grid of tiles at quality 1.0 (4:4:4), written to files.
//
// - The application's path: the source file read from the image file cache, decoded, sliced
//   without copying, the export image writer with the source's metadata edited for the split (its
//   completion on the main queue), and every file written as the album saver writes it.
// - The bound: the same file read, decoded once with TurboJPEG, and every output encoded with
//   TurboJPEG on its own thread at once, without metadata, each file written as it is done; on the
//   application's memory strategy (huge pages, every output sized up front). The goals are ratios to
//   this bound.
// - The plain bound, the same with malloc and TurboJPEG's realloc-grown outputs, as a second column.
//
// Rounds alternate between the two (which goes first alternates too); the median of each is
// printed: wall time, processor time of all threads, and peak memory above what the process held
// before the run (the kernel's high-water mark, reset before each run). Every run is made in a
// fresh child of this process: memory the allocator keeps after one run (the tops of its thread
// arenas, which trimming does not reach) would otherwise be counted in the next run's floor and
// reused by it without showing, whichever path ran before. The first round checks that
// both decode to the same pixels. Files go to a folder in memory (/dev/shm when there is one), so
// a disk's flush time does not blur the comparison.
//
// Run: build/bench/export/export_bench [megapixels...] [--rounds N]
#include "bench/support/BenchLibrary.h"
#include "bench/support/BenchRun.h"
#include "bench/support/ExportWriterPath.h"
#include "bench/support/PanoramaPhoto.h"
#include "bench/support/TurboJPEGSplitBound.h"
#include "core/Metadata/ExportImageWriter.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/imageio/CGImageSource.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <turbojpeg.h>
#include <unistd.h>
#include <vector>

using namespace Kasels;
using BenchSupport::measure;
using BenchSupport::medianRun;
using BenchSupport::Run;
using BenchSupport::writeFile;
namespace fs = std::filesystem;

namespace {

constexpr int tiles = 5;

void boundPath(const fs::path& cacheFile, const fs::path& folder, BenchSupport::BoundMemory memory)
{
    std::ifstream file(cacheFile, std::ios::binary | std::ios::ate);
    std::vector<unsigned char> photo(static_cast<std::size_t>(file.tellg()));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(photo.data()), static_cast<std::streamsize>(photo.size()));
    BenchSupport::encodeSplitWithTurboJPEG(photo.data(), photo.size(), tiles, memory,
        [&](std::size_t index, const unsigned char* bytes, std::size_t size) {
            writeFile(folder / ("bound-" + std::to_string(index) + ".jpg"), bytes, size);
        });
}

std::vector<unsigned char> decodedPixels(const fs::path& path, int& width, int& height)
{
    auto bytes = Foundation::FileManager::defaultManager().contents(path).value_or(Foundation::Data {});
    auto handle = tjInitDecompress();
    int subsampling = 0, colorspace = 0;
    std::vector<unsigned char> pixels;
    if (tjDecompressHeader3(handle, bytes.data(), bytes.size(), &width, &height, &subsampling, &colorspace) == 0) {
        pixels.resize(static_cast<std::size_t>(width) * height * 3);
        if (tjDecompress2(handle, bytes.data(), bytes.size(), pixels.data(), width, 0, height, TJPF_RGB, 0) != 0)
            pixels.clear();
    }
    tjDestroy(handle);
    return pixels;
}

bool samePixels(const fs::path& folder)
{
    for (int k = 0; k <= tiles; ++k) {
        int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
        auto ours = decodedPixels(folder / "app" / (std::to_string(k) + ".jpg"), w1, h1);
        auto theirs = decodedPixels(folder / ("bound-" + std::to_string(k) + ".jpg"), w2, h2);
        if (ours.empty() || w1 != w2 || h1 != h2 || ours != theirs)
            return false;
    }
    return true;
}

std::uintmax_t folderBytes(const fs::path& folder, const std::string& prefix)
{
    std::uintmax_t total = 0;
    for (auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            total += entry.file_size();
    }
    return total;
}

// `work` measured in a child process, so each run starts from the same floor.
Run measureApart(const std::function<void()>& work)
{
    int channel[2];
    if (::pipe(channel) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    auto status = BenchSupport::inChildProcess({}, [&] {
        auto run = measure(work);
        return ::write(channel[1], &run, sizeof run) == sizeof run ? 0 : 1;
    });
    Run run;
    auto received = ::read(channel[0], &run, sizeof run);
    ::close(channel[0]);
    ::close(channel[1]);
    if (status != 0 || received != sizeof run) {
        std::fprintf(stderr, "a measured run failed\n");
        std::exit(1);
    }
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<double> sizes;
    int rounds = 5;
    for (int k = 1; k < argc; ++k) {
        if (std::string(argv[k]) == "--rounds" && k + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++k]));
        else
            sizes.push_back(std::atof(argv[k]));
    }
    if (sizes.empty())
        sizes = { 9, 24, 64, 128 };

    auto folder = fs::path(fs::exists("/dev/shm") ? "/dev/shm" : fs::temp_directory_path())
        / ("kasels-export-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    auto kasel = Kasel::create();
    kasel->setTitle("The coast at dusk");
    kasel->setBody("From the lighthouse");
    kasel->setKeywords("coast,dusk,panorama");
    std::printf("%u hardware threads; files in %s; %d rounds each, medians\n\n",
        std::thread::hardware_concurrency(), folder.c_str(), rounds);
    std::printf("%6s %-6s %9s %11s %9s   %s\n", "MP", "path", "wall s", "processor s", "peak MB", "output");

    for (auto megapixels : sizes) {
        auto width = static_cast<int>(std::lround(std::sqrt(megapixels * 1e6 * 4)));
        auto height = width / 4;
        auto cacheFile = folder / "source.png";
        auto photo = BenchSupport::makePanoramaPhoto(width, height);
        writeFile(cacheFile, photo.data(), photo.size());
        photo = {};

        std::vector<Run> app, bound, plain;
        bool identical = true;
        for (int round = 0; round < rounds; ++round) {
            std::function<void()> runs[] = {
                [&] {
                    app.push_back(measureApart(
                        [&] { BenchSupport::writeSplitWithExportWriter(cacheFile, kasel, tiles, folder / "app"); }));
                },
                [&] {
                    bound.push_back(measureApart(
                        [&] { boundPath(cacheFile, folder, BenchSupport::BoundMemory::hugePages); }));
                },
                [&] {
                    plain.push_back(
                        measureApart([&] { boundPath(cacheFile, folder, BenchSupport::BoundMemory::plain); }));
                },
            };
            for (int k = 0; k < 3; ++k)
                runs[(k + round) % 3]();
            if (round == 0)
                identical = samePixels(folder);
        }
        auto ours = medianRun(app), theirs = medianRun(bound), old = medianRun(plain);
        std::printf("%6.1f %-6s %9.3f %11.3f %9.0f   %.1f MB in 6 files, %d x %d\n", width * double(height) / 1e6,
            "app", ours.wall, ours.processor, ours.peakMB, folderBytes(folder / "app", "") / 1e6, width, height);
        std::printf("%6s %-6s %9.3f %11.3f %9.0f   %.1f MB in 6 files\n", "", "bound", theirs.wall, theirs.processor,
            theirs.peakMB, folderBytes(folder, "bound-") / 1e6);
        std::printf("%6s %-6s %9.3f %11.3f %9.0f\n", "", "plain", old.wall, old.processor, old.peakMB);
        std::printf("%6s %-6s %9.2f %11.2f %9.2f   app / bound; pixels %s\n", "", "ratio", ours.wall / theirs.wall,
            ours.processor / theirs.processor, ours.peakMB / theirs.peakMB, identical ? "identical" : "DIFFERENT");
        std::printf("%6s %-6s %9.2f %11.2f %9.2f   app / plain bound\n\n", "", "", ours.wall / old.wall,
            ours.processor / old.processor, ours.peakMB / old.peakMB);
        std::fflush(stdout);
    }
    fs::remove_all(folder);
    return 0;
}
