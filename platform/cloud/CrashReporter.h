#pragma once

// Writes a report with a backtrace when the process dies of a fatal signal, and hands the reports of
// earlier runs to the configured endpoint at the next start.
//
// Each run keeps one report file open and locked from the start (Library/CrashReports/<run>.crash), so
// the signal handler only has to write() to a descriptor it already holds: it stays async-signal-safe
// and works when memory or descriptors have run out. After writing, the handler puts the default
// action back and raises the signal again, so the process still dies of it (and the parent sees so).
// The handler never hangs: a second fatal signal while the report is written ends the process (after a
// moment's grace when another thread caught it), and so does an alarm when writing takes too long.
// At the next start, files of runs that ended normally are empty and are removed; the others become
// pending reports.
#include "platform/cloud/ServiceEndpoint.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Cloud {

class CrashReporter {
public:
    // Collects the reports of earlier runs, opens this run's file and installs the handlers of SIGSEGV,
    // SIGBUS, SIGILL, SIGFPE, SIGABRT and SIGTRAP. `applicationDescription` heads every report. Later
    // calls do nothing and return false.
    static bool install(const std::filesystem::path& directory, const std::string& applicationDescription);
    static bool isInstalled();
    static std::filesystem::path defaultDirectory();

    // Reports of earlier runs not yet handed over, oldest first.
    static std::vector<std::filesystem::path> pendingReports(const std::filesystem::path& directory);

    // Posts each pending report (text/plain) to the endpoint and deletes the ones the server accepted
    // (status 2xx); the others wait for the next start. Without an endpoint the reports stay. The
    // completion gets the number delivered and the number still pending, on a session thread (or at
    // once, on the caller's, when nothing is sent).
    static void sendPendingReports(const std::filesystem::path& directory,
        const std::optional<ServiceEndpoint>& endpoint,
        std::function<void(int delivered, int remaining)> completion = nullptr);

    // The oldest pending reports beyond this many are deleted, so the folder stays small.
    static constexpr std::size_t maximumPendingReports = 20;
};

} // namespace Cloud
