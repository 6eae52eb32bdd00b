#include "bench/support/BenchLibrary.h"

#include "platform/foundation/RunLoop.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/photos/PHScriptedSystemPolicy.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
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
    return Foundation::RunLoop::main().runUntil([&] { return answered.load(); }, seconds)
        && PHPhotoLibrary::sharedPhotoLibrary()->waitUntilOpen(seconds);
}

int inChildProcess(const std::map<std::string, std::string>& environment, const std::function<int()>& work)
{
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        for (auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        int result = work();
        std::fflush(stdout);
        std::_Exit(result);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace BenchSupport
