/*
 * Defines fsync, fdatasync and linkat for the whole program, in front of the system's own, which
 * are looked up with dlsym and RTLD_NEXT. Each call works out the path it acts on, tests it
 * against the kill point and, for flushes, against the failing path, and otherwise passes through.
 * The failing path is global: a second FileCallFaults replaces the first, and the end of either
 * clears it.
 */
#include "tests/support/FileCallFaults.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

namespace TestSupport {

namespace {

std::mutex s_mutex;
std::optional<std::string> s_failingPath;
std::atomic<int> s_failures { 0 };
int s_passing = 0;

struct KillPoint {
    std::string call;
    bool after { false };
    int occurrence { 0 };
    std::string pathPart;
    std::atomic<int> seen { 0 };
};

std::atomic<bool> s_killArmed { false };

KillPoint* killPoint()
{
    if (!s_killArmed)
        return nullptr;
    // Parsed once, at the first call after arming, so later changes of the variable have no
    // effect. `link:after:2:.jpg` gives call link, after true, occurrence 2 and path part .jpg;
    // the path part may itself hold colons.
    static KillPoint* point = [] () -> KillPoint* {
        const char* setting = std::getenv(FileCallFaults::killVariable);
        if (!setting || !*setting)
            return nullptr;
        std::string text = setting;
        auto first = text.find(':'), second = text.find(':', first + 1), third = text.find(':', second + 1);
        if (third == std::string::npos)
            return nullptr;
        auto* parsed = new KillPoint();
        parsed->call = text.substr(0, first);
        parsed->after = text.substr(first + 1, second - first - 1) == "after";
        parsed->occurrence = std::atoi(text.substr(second + 1, third - second - 1).c_str());
        parsed->pathPart = text.substr(third + 1);
        return parsed;
    }();
    return point;
}

std::string pathOf(int descriptor)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    char target[4096];
    auto length = ::readlink(link, target, sizeof target - 1);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

// True when this call is the one to die at.
bool isKillPoint(const char* call, const std::string& path)
{
    auto* point = killPoint();
    if (!point || point->call != call || path.find(point->pathPart) == std::string::npos)
        return false;
    // Counts the call as well as testing it, so it must run once per intercepted call.
    return ++point->seen == point->occurrence;
}

int flush(const char* name, int descriptor)
{
    auto path = pathOf(descriptor);
    bool kill = isKillPoint("flush", path);
    if (kill && !static_cast<bool>(killPoint()->after))
        ::raise(SIGKILL);
    {
        std::lock_guard lock(s_mutex);
        // The decrement comes last, so only flushes of matching paths use up `s_passing`. With 1,
        // the first sees 1 and passes, the second sees 0 and fails.
        if (s_failingPath && path.find(*s_failingPath) != std::string::npos && s_passing-- <= 0) {
            ++s_failures;
            errno = EIO;
            return -1;
        }
    }
    auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, name));
    int result = real(descriptor);
    if (kill)
        ::raise(SIGKILL);
    return result;
}

} // namespace

FileCallFaults::FileCallFaults(std::string pathPart, int passing)
{
    std::lock_guard lock(s_mutex);
    s_failingPath = std::move(pathPart);
    s_passing = passing;
    s_failures = 0;
}

FileCallFaults::~FileCallFaults()
{
    std::lock_guard lock(s_mutex);
    s_failingPath.reset();
}

void FileCallFaults::armKillPoint()
{
    // The flag must be set first, as killPoint() returns null until then.
    s_killArmed = true;
    killPoint();
}

// The count outlives the object and goes back to 0 when the next one is made.
int FileCallFaults::failedFlushes()
{
    return s_failures;
}

} // namespace TestSupport

extern "C" int fsync(int descriptor)
{
    return TestSupport::flush("fsync", descriptor);
}

extern "C" int fdatasync(int descriptor)
{
    return TestSupport::flush("fdatasync", descriptor);
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags)
{
    // Names the new link, which need not exist yet, by its folder's path.
    auto path = TestSupport::pathOf(toFolder) + "/" + to;
    bool kill = TestSupport::isKillPoint("link", path);
    if (kill && !TestSupport::killPoint()->after)
        ::raise(SIGKILL);
    auto real = reinterpret_cast<int (*)(int, const char*, int, const char*, int)>(::dlsym(RTLD_NEXT, "linkat"));
    int result = real(fromFolder, from, toFolder, to, flags);
    if (kill)
        ::raise(SIGKILL);
    return result;
}
