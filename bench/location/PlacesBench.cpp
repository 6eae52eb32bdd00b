// Times the gazetteer: the first reverse geocode of a fresh sandbox (index built from the package's
// JSON), the first of a later start (index read from the caches), then single reverse geocodes and
// name searches once loaded. Run by hand: build/bench/location/location_bench. Uses a fresh sandbox.
#include "platform/location/GazetteerDataSource.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

using namespace Location;
using Clock = std::chrono::steady_clock;

namespace {

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void report(const char* what, double milliseconds)
{
    std::printf("%-60s %10.4f ms\n", what, milliseconds);
}

} // namespace

int main()
{
    auto sandbox
        = std::filesystem::temp_directory_path() / ("kasels-location-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(sandbox);
    ::setenv("KASELS_HOME", sandbox.c_str(), 1);
    ::setenv("LANGUAGE", "en", 1);

    CLLocation eiffelTower(48.8584, 2.2945);
    auto start = Clock::now();
    auto first = GazetteerDataSource::create()->reverseGeocode(eiffelTower);
    report("first reverse geocode, index built from JSON", millisecondsSince(start));
    if (first.error) {
        std::printf("%s\n", first.error->description().c_str());
        return 1;
    }

    start = Clock::now();
    auto source = GazetteerDataSource::create();
    source->reverseGeocode(eiffelTower);
    report("first reverse geocode, index read from caches", millisecondsSince(start));

    constexpr int lookups = 100000;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> latitude(-60, 70), longitude(-180, 180);
    std::vector<CLLocation> locations;
    for (int i = 0; i < lookups; ++i)
        locations.emplace_back(latitude(random), longitude(random));
    start = Clock::now();
    size_t found = 0;
    for (const auto& location : locations)
        found += source->reverseGeocode(location).placemarks.size();
    report("reverse geocode, random points, mean of 100,000", millisecondsSince(start) / lookups);
    std::printf(
        "  (%zu of them within %.0f km of a place)\n", found, GazetteerDataSource::maximumDistance / 1000);

    for (const char* query : { "zur", "paris", "new york", "Paris, Île-de-France, France", "sankt p" }) {
        start = Clock::now();
        constexpr int rounds = 20;
        for (int i = 0; i < rounds; ++i)
            source->search(query, 15);
        std::string label = std::string("search \"") + query + "\", mean of 20";
        report(label.c_str(), millisecondsSince(start) / rounds);
    }

    std::error_code ignored;
    std::filesystem::remove_all(sandbox, ignored);
    return 0;
}
