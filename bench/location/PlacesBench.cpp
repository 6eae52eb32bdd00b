// The gazetteer as the application uses it, each figure beside a plain bound measured in the same run
// on the same files, alternating, so ratios can be read on a noisy machine:
// - the index's build at the first start of a fresh sandbox, beside reading the packages' files,
//   checking their JSON and folding every name of the dump: work no build can skip;
// - the first search after a later start (the index read from the caches), beside reading the index
//   file into memory;
// - searches once loaded, beside a plain scan of every folded name for the words the query begins;
// - the index's memory once loaded, beside the size of its file; the build's peak beside its inputs.
// Processor times (all threads) are compared, the best of a few rounds each: they are the work done,
// which the machine's other load can only add to. Ends with status 1 when a ratio passes its bound.
//
// Run by hand: build/bench/location/location_bench (uses a fresh sandbox in the temporary folder).
#include "bench/support/BenchRun.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/location/AlternateNames.h"
#include "platform/location/GazetteerDataSource.h"
#include "platform/location/GazetteerIndex.h"
#include "platform/location/PlaceText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Location;
using BenchSupport::Run;
namespace fs = std::filesystem;

namespace {

bool withinBounds = true;
// Where the plain scan's counts go, so the compiler cannot drop the scan.
volatile size_t scanned = 0;

std::string contents(const fs::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (text.empty()) {
        std::fprintf(stderr, "%s cannot be read (run scripts/setup)\n", file.c_str());
        std::exit(1);
    }
    return text;
}

// Calls `visit` with every name of every line of the dump: its name, ASCII name and alternate names.
void forEachDumpName(std::string_view dump, const std::function<void(std::string_view)>& visit)
{
    auto next = [](std::string_view& text, char separator) {
        size_t end = std::min(text.find(separator), text.size());
        auto piece = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        return piece;
    };
    while (!dump.empty()) {
        auto line = next(dump, '\n');
        next(line, '\t');
        visit(next(line, '\t'));
        visit(next(line, '\t'));
        for (auto alternates = next(line, '\t'); !alternates.empty();)
            visit(next(alternates, ','));
    }
}

void compare(const char* what, const Run& ours, const Run& bound, double limit)
{
    double ratio = ours.processor / bound.processor;
    bool ok = ratio <= limit;
    withinBounds = withinBounds && ok;
    std::printf("%-44s %9.2f ms  bound %9.2f ms  ratio %6.2f (at most %.2f)%s\n", what, ours.processor * 1e3,
        bound.processor * 1e3, ratio, limit, ok ? "" : "  FAIL");
}

void compareSizes(const char* what, double ours, double bound, double limit)
{
    bool ok = ours / bound <= limit;
    withinBounds = withinBounds && ok;
    std::printf("%-44s %9.1f MB  bound %9.1f MB  ratio %6.2f (at most %.2f)%s\n", what, ours, bound,
        ours / bound, limit, ok ? "" : "  FAIL");
}

// The fastest of the runs, with the highest peak among them.
Run best(const std::vector<Run>& runs)
{
    Run result = runs.front();
    for (const auto& run : runs) {
        result.wall = std::min(result.wall, run.wall);
        result.processor = std::min(result.processor, run.processor);
        result.peakMB = std::max(result.peakMB, run.peakMB);
    }
    return result;
}

Run bestOf(int rounds, const std::function<void()>& work)
{
    std::vector<Run> runs;
    for (int i = 0; i < rounds; ++i)
        runs.push_back(BenchSupport::measure(work));
    return best(runs);
}

} // namespace

int main()
{
    auto sandbox = fs::temp_directory_path() / ("kasels-location-bench-" + std::to_string(::getpid()));
    fs::create_directories(sandbox);
    ::setenv("KASELS_HOME", sandbox.c_str(), 1);
    ::setenv("LANGUAGE", "en", 1);
    auto package = GazetteerDataSource::defaultPackageFolder();
    auto dumpFile = package.parent_path() / AlternateNames::packageName / AlternateNames::dumpFile;
    auto caches = sandbox / "Library" / "Caches" / "Places";
    std::vector<fs::path> inputs { package / GazetteerIndex::placesFile,
        package / GazetteerIndex::regionsFile, package / GazetteerIndex::districtsFile, dumpFile };
    double inputMegabytes = 0;
    for (const auto& input : inputs)
        inputMegabytes += double(contents(input).size()) / (1 << 20);

    // The build, at the first start of a fresh sandbox.
    std::vector<Run> built, read;
    for (int round = 0; round < 3; ++round) {
        fs::remove_all(caches);
        built.push_back(BenchSupport::measure([] {
            if (auto error = GazetteerDataSource::create()->load()) {
                std::fprintf(stderr, "%s\n", error->description().c_str());
                std::exit(1);
            }
        }));
        read.push_back(BenchSupport::measure([&] {
            size_t folded = 0;
            for (const auto& input : inputs) {
                auto text = contents(input);
                if (input.extension() == ".json" && !Foundation::JSON::accept(text))
                    std::exit(1);
                if (input == dumpFile)
                    forEachDumpName(
                        text, [&](std::string_view name) { folded += PlaceText::folded(name).size(); });
            }
            if (folded == 0)
                std::exit(1);
        }));
    }
    auto build = best(built), buildBound = best(read);
    std::printf("index build, wall %.0f ms (bound %.0f ms)\n", build.wall * 1e3, buildBound.wall * 1e3);
    compare("index build (fresh sandbox)", build, buildBound, 4.0);
    compareSizes("index build, peak memory vs its inputs", build.peakMB, inputMegabytes, 3.0);

    // The first search after a later start: the index read from the caches.
    auto indexFiles = std::vector<fs::path>(fs::directory_iterator(caches), fs::directory_iterator());
    if (indexFiles.size() != 1)
        return 1;
    std::vector<Run> starts, fileReads;
    for (int round = 0; round < 5; ++round) {
        starts.push_back(BenchSupport::measure([] {
            if (GazetteerDataSource::create()->search("Pari", 15).placemarks.empty())
                std::exit(1);
        }));
        fileReads.push_back(BenchSupport::measure([&] {
            if (!Foundation::FileManager::defaultManager().contents(indexFiles[0]))
                std::exit(1);
        }));
    }
    auto start = best(starts), startBound = best(fileReads);
    std::printf(
        "first search after start, wall %.1f ms (bound %.1f ms)\n", start.wall * 1e3, startBound.wall * 1e3);
    compare("first search after start (index cached)", start, startBound, 5.0);

    // The index's memory once loaded: what stays resident, and the peak while the file is read.
    std::shared_ptr<GazetteerDataSource> source;
    malloc_trim(0);
    double residentBefore = BenchSupport::statusMegabytes("VmRSS");
    double loadPeak = BenchSupport::measure([&] {
        source = GazetteerDataSource::create();
        source->load();
    }).peakMB;
    malloc_trim(0);
    double indexFileMegabytes = double(fs::file_size(indexFiles[0])) / (1 << 20);
    compareSizes("index resident vs its file", BenchSupport::statusMegabytes("VmRSS") - residentBefore,
        indexFileMegabytes, 1.5);
    // Each part of the index lies on whole huge pages (2 MiB), which the peak counts; a second copy
    // of the file held while reading would show as more than twice its size.
    compareSizes("index loading, peak memory vs its file", loadPeak, indexFileMegabytes, 2.0);

    // Searches once loaded, beside a scan of every folded name of today's places and of the dump.
    std::string names;
    forEachDumpName(
        contents(dumpFile), [&](std::string_view name) { names += PlaceText::folded(name) + '\0'; });
    auto places = Foundation::JSON::parse(contents(package / GazetteerIndex::placesFile));
    for (const auto& place : places)
        names += PlaceText::folded(place.value("name", "")) + '\0';
    auto scan = [&](const std::string& folded) {
        size_t found = 0;
        for (size_t at = names.find(folded); at != std::string::npos; at = names.find(folded, at + 1))
            found += at == 0 || names[at - 1] == ' ' || names[at - 1] == '\0';
        return found;
    };
    Run searches {}, scans {};
    constexpr int rounds = 20;
    for (const char* query : { "pa", "Pari", "New Yo", "Zurich", "東京", "Москва", "Cologne", "Sao Paulo",
             "Krakow", "Paris, Île-de-France, France" }) {
        auto folded = PlaceText::folded(query);
        auto ours = bestOf(3, [&] {
            for (int i = 0; i < rounds; ++i)
                source->search(query, 15);
        });
        auto bound = bestOf(3, [&] {
            for (int i = 0; i < rounds; ++i)
                scanned = scanned + scan(PlaceText::folded(query).substr(0, folded.find(' ')));
        });
        std::printf("  search \"%s\": %.3f ms, scan %.3f ms\n", query, ours.processor * 1e3 / rounds,
            bound.processor * 1e3 / rounds);
        searches.processor += ours.processor / rounds;
        scans.processor += bound.processor / rounds;
    }
    compare("searches once loaded, all queries", searches, scans, 0.25);

    std::printf("load average: ");
    std::fflush(stdout);
    std::system("cut -d' ' -f1-3 /proc/loadavg");
    std::error_code ignored;
    fs::remove_all(sandbox, ignored);
    return withinBounds ? 0 : 1;
}
