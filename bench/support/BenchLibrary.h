#pragma once

// What benchmarks of the photo library need around it: the cache folder of the generated libraries,
// full photo access given as a user would give it, and a measurement in a fresh process.
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace BenchSupport {

// Where the generated photo libraries are kept between runs: $XDG_CACHE_HOME, else ~/.cache,
// /kasels-photos-bench.
std::filesystem::path generatedLibrariesCache();

// Asks the photo library for full access, answered yes by a scripted system policy, and waits until
// the library has opened with it; false when that takes longer than `seconds`.
bool grantPhotoAccess(double seconds);

// Drops the clean pages of every file under `folder` from the page cache (posix_fadvise on each file,
// after its dirty pages are written), so the next read comes from the disk as after a restart; the
// rest of the machine keeps its cache.
void evictFromPageCache(const std::filesystem::path& folder);

// Runs `work` in a forked child with `environment` set; the child's exit status (1 when it died).
int inChildProcess(const std::map<std::string, std::string>& environment, const std::function<int()>& work);

} // namespace BenchSupport
