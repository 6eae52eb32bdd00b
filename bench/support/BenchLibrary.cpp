/*
 * Sets the stage for benchmarks: locates the generated libraries, grants photo access, drops files
 * from the page cache and runs work in a forked child. The child has its own environment and
 * memory, so a policy or variable set there never reaches the caller; only its exit status and
 * outside effects such as written files do.
 */
#include "bench/support/BenchLibrary.h"

#include "platform/foundation/RunLoop.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/photos/PHScriptedSystemPolicy.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace BenchSupport {

std::filesystem::path generatedLibrariesCache()
{
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    std::filesystem::path base = cacheHome && *cacheHome
        ? std::filesystem::path(cacheHome)
        : std::filesystem::path(home && *home ? home : "/tmp") / ".cache";
    return base / "kasels-photos-bench";
}

bool grantPhotoAccess(double seconds)
{
    using namespace Photos;
    auto policy = PHScriptedSystemPolicy::create();
    policy->setAuthorizationAnswer({ PHAuthorizationStatus::authorized, {} });
    PHPhotoLibrary::setSystemPolicy(policy);
    std::atomic<bool> answered { false };
    PHPhotoLibrary::requestAuthorizationForAccessLevel(
        PHAccessLevel::readWrite, [&](PHAuthorizationStatus) { answered = true; });
    // Each wait gets the full time, so with 60 seconds the call may take about 120.
    return Foundation::RunLoop::main().runUntil([&] { return answered.load(); }, seconds)
        && PHPhotoLibrary::sharedPhotoLibrary()->waitUntilOpen(seconds);
}

void evictFromPageCache(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::end(it); it.increment(error)) {
        if (!it->is_regular_file(error))
            continue;
        // Dirty pages survive POSIX_FADV_DONTNEED, hence the sync first; length 0 reaches to the
        // file's end.
        int descriptor = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        ::fdatasync(descriptor);
        ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
        ::close(descriptor);
    }
}

int inChildProcess(const std::map<std::string, std::string>& environment, const std::function<int()>& work)
{
    // Text still buffered at the fork would be printed by both processes.
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        for (auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        int result = work();
        std::fflush(stdout);
        // Skips exit handlers and static destructors inherited from the parent, and may not flush
        // stdio, hence the flush before it.
        std::_Exit(result);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace BenchSupport
