#pragma once

// Faults of the file system's calls, for the whole test program: flushes (fsync, fdatasync) that
// fail with EIO as a failing disk reports them, and a kill (SIGKILL, no clean-up of any kind) at an
// exact call. A file is chosen by a part of its path. Without a fault set, the calls do what the
// system's own do.
#include <string>

namespace TestSupport {

class FileCallFaults {
public:
    // While the object lives, every flush of a file whose path contains `pathPart` fails, after the
    // first `passing` of them.
    explicit FileCallFaults(std::string pathPart, int passing = 0);
    ~FileCallFaults();
    FileCallFaults(const FileCallFaults&) = delete;
    FileCallFaults& operator=(const FileCallFaults&) = delete;
    static int failedFlushes();

    // From this call on, the process kills itself at the `occurrence`th call (counted from 1) of
    // `call` ("flush" or "link") on a path containing `pathPart`, before the call or just after it,
    // as the environment variable below says: "call:before|after:occurrence:pathPart". Nothing
    // without the variable.
    static void armKillPoint();
    static constexpr const char* killVariable = "KASELS_TEST_KILL_AT";
};

} // namespace TestSupport
