/*
 * Prepares everything a crash needs at installation, so the signal handler only formats text into
 * an open descriptor. install() first sorts the files left by earlier runs, using file locks to
 * tell dead runs from live ones, then opens and locks its own file, fills the static buffers and
 * only then sets the handlers. A crash leaves text in that file; the next install() moves it to
 * the pending folder, from which sendPendingReports() uploads it. A file is deleted only after the
 * server accepts it, when it is empty, or when too many are pending.
 */
#include "platform/cloud/CrashReporter.h"

#include "platform/cloud/URLSession.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Sandbox.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Cloud {

namespace fs = std::filesystem;

namespace {

constexpr int s_fatalSignals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP };
constexpr std::size_t s_maximumFrames = 128;

// Everything the handler touches is prepared beforehand and lives in static storage.
int s_reportDescriptor = -1;
char s_header[1024];
std::size_t s_headerLength = 0;
// Set by the first thread to enter the handler and not cleared again, since the process is about
// to end.
std::atomic<bool> s_handling { false };
std::atomic<long> s_handlingThread { 0 };
alignas(16) char s_alternateStack[64 * 1024];
std::mutex s_installMutex;
bool s_installed = false;

// A signal handler may only use atomics that take no lock: a lock held by the interrupted code
// would never be released.
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<long>::is_always_lock_free);

// write() may take only part of the text, so the loop continues from where it stopped. A result of
// zero or less gives up on the rest, which keeps the handler from looping on a full disk.
void writeText(int descriptor, const char* text, std::size_t length)
{
    while (length > 0) {
        auto written = ::write(descriptor, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

void writeText(int descriptor, const char* text)
{
    writeText(descriptor, text, std::strlen(text));
}

// Formats without the C or C++ library's formatting, which is not async-signal-safe. Remainders
// come out last digit first and are then reversed: 139 is collected as 9, 3, 1 and written as 139.
// The do loop makes zero print as "0". A 64-bit value needs at most 20 decimal or 16 hexadecimal
// digits, so 32 characters are enough.
void writeNumber(int descriptor, unsigned long long value, int base = 10)
{
    char digits[32];
    int count = 0;
    do {
        digits[count++] = "0123456789abcdef"[value % static_cast<unsigned>(base)];
        value /= static_cast<unsigned>(base);
    } while (value > 0);
    char text[32];
    for (int i = 0; i < count; ++i)
        text[i] = digits[count - 1 - i];
    writeText(descriptor, text, static_cast<std::size_t>(count));
}

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    case SIGTRAP:
        return "SIGTRAP";
    default:
        return "signal";
    }
}

// Ends the process of `signal` with its default action, even from inside its own handler.
[[noreturn]] void endWith(int signal)
{
    struct sigaction defaultAction { };
    defaultAction.sa_handler = SIG_DFL;
    ::sigemptyset(&defaultAction.sa_mask);
    ::sigaction(signal, &defaultAction, nullptr);
    // A signal is blocked while its own handler runs, so without unblocking it raise() would leave
    // it pending and return. The _exit() is the fallback should the process survive, with the
    // shell's code for a death by signal, such as 139 for signal 11.
    sigset_t unblocked;
    ::sigemptyset(&unblocked);
    ::sigaddset(&unblocked, signal);
    ::sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

void handleFatalSignal(int signal, siginfo_t* info, void*)
{
    auto thread = static_cast<long>(::syscall(SYS_gettid));
    // exchange() returns the old value, so exactly one thread sees false and writes the report.
    if (s_handling.exchange(true)) {
        // A second fatal signal while a report is being written. On another thread, the writer
        // gets a moment to finish; on the writer's own thread the report can never be finished.
        // Either way the process ends: it must never hang.
        if (s_handlingThread.load() != thread) {
            // Twenty waits of 100 ms, about two seconds in all. If the writer finishes sooner, its
            // own raised signal ends the process during the wait.
            timespec moment { 0, 100'000'000 };
            for (int wait = 0; wait < 20; ++wait)
                ::nanosleep(&moment, nullptr);
        }
        endWith(signal);
    }
    // A thread that arrives between the exchange and this store reads 0, which is no thread's id,
    // and so waits like any other second thread.
    s_handlingThread = thread;
    // Should writing the report itself get stuck, the alarm ends the process.
    struct sigaction alarmAction { };
    // The default action is set first because a handler the application had for SIGALRM, or a
    // setting to ignore it, would defeat the alarm.
    alarmAction.sa_handler = SIG_DFL;
    ::sigemptyset(&alarmAction.sa_mask);
    ::sigaction(SIGALRM, &alarmAction, nullptr);
    ::alarm(10);
    int descriptor = s_reportDescriptor;
    if (descriptor >= 0) {
        writeText(descriptor, s_header, s_headerLength);
        writeText(descriptor, "Signal: ");
        writeText(descriptor, signalName(signal));
        writeText(descriptor, " (");
        writeNumber(descriptor, static_cast<unsigned>(signal));
        writeText(descriptor, ")\n");
        // The fault address has meaning for these signals only; an abort, for example, comes from
        // a call and has no address to show.
        if (info && (signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE)) {
            writeText(descriptor, "Fault address: 0x");
            writeNumber(descriptor, reinterpret_cast<std::uintptr_t>(info->si_addr), 16);
            writeText(descriptor, "\n");
        }
        writeText(descriptor, "Process: ");
        writeNumber(descriptor, static_cast<unsigned long long>(::getpid()));
        writeText(descriptor, "\nThread: ");
        writeNumber(descriptor, static_cast<unsigned long long>(::syscall(SYS_gettid)));
        timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        writeText(descriptor, "\nTime: ");
        writeNumber(descriptor, static_cast<unsigned long long>(now.tv_sec));
        writeText(descriptor, "\nBacktrace:\n");
        // The array takes 1 KiB with 8-byte pointers, a small part of the 64 KiB alternate stack.
        // backtrace_symbols_fd() writes straight to the descriptor, whereas backtrace_symbols()
        // would call malloc(), which may be the very thing that crashed.
        void* frames[s_maximumFrames];
        int count = ::backtrace(frames, static_cast<int>(s_maximumFrames));
        ::backtrace_symbols_fd(frames, count, descriptor);
        // A report that lacks this line was cut off while it was being written.
        writeText(descriptor, "End of report\n");
        ::fsync(descriptor);
    }
    // The default action must be back before raise(), or the signal would enter this handler
    // again.
    struct sigaction defaultAction { };
    defaultAction.sa_handler = SIG_DFL;
    ::sigemptyset(&defaultAction.sa_mask);
    ::sigaction(signal, &defaultAction, nullptr);
    // Delivered once the handler returns (the signal is blocked while it runs); a fault caused by an
    // instruction also happens again on return, now with the default action.
    ::raise(signal);
}

bool isReportFile(const fs::path& path)
{
    return path.extension() == ".crash";
}

// Moves the files of earlier runs aside: empty ones (runs that ended normally) are removed, the others
// become pending. A file still locked belongs to a run that is alive and stays where it is.
void collectEarlierRuns(const fs::path& directory)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory, error)) {
        if (!entry.is_regular_file() || !isReportFile(entry.path()))
            continue;
        int descriptor = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        // The kernel drops a run's lock when its process ends, however it ends, so getting the
        // lock shows that the run is over. LOCK_NB makes the attempt fail at once for a live run
        // instead of waiting for it.
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            std::error_code ignored;
            // On failure file_size() returns the largest value, not 0, so a file whose size cannot
            // be read is moved rather than deleted.
            if (fs::file_size(entry.path(), ignored) == 0)
                fs::remove(entry.path(), ignored);
            else
                fs::rename(entry.path(), directory / "pending" / entry.path().filename(), ignored);
        }
        ::close(descriptor);
    }
    // The list is sorted oldest first, so the front goes first: with 23 pending, the 3 oldest are
    // removed. Entries leave the list even if the deletion fails, so the loop ends.
    auto pending = CrashReporter::pendingReports(directory);
    while (pending.size() > CrashReporter::maximumPendingReports) {
        fs::remove(pending.front(), error);
        pending.erase(pending.begin());
    }
}

} // namespace

fs::path CrashReporter::defaultDirectory()
{
    return Foundation::Sandbox::library() / "CrashReports";
}

bool CrashReporter::isInstalled()
{
    std::lock_guard lock(s_installMutex);
    return s_installed;
}

bool CrashReporter::install(const fs::path& directory, const std::string& applicationDescription)
{
    std::lock_guard lock(s_installMutex);
    if (s_installed)
        return false;
    // Must exist before the earlier runs are collected, since their files are renamed into it.
    Foundation::FileManager::defaultManager().createDirectory(directory / "pending");
    collectEarlierRuns(directory);

    auto name = "run-" + std::to_string(::time(nullptr)) + "-" + std::to_string(::getpid()) + ".crash";
    // O_EXCL refuses to share a file that already exists. O_CLOEXEC keeps programs started by this
    // process from inheriting the descriptor, which would hold the lock beyond this run's end. The
    // mode lets only the owner read the report.
    int descriptor
        = ::open((directory / name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        Foundation::print("CrashReporter: cannot open a report file in " + directory.string() + ": "
            + std::strerror(errno));
        return false;
    }
    ::flock(descriptor, LOCK_EX | LOCK_NB);
    s_reportDescriptor = descriptor;

    auto header = "Crash report\nApplication: " + applicationDescription + "\n";
    // Cut to the buffer's 1024 bytes. The handler goes by the stored length, so no terminating
    // zero is needed.
    s_headerLength = std::min(header.size(), sizeof s_header);
    std::memcpy(s_header, header.data(), s_headerLength);

    // The first call of backtrace() loads the unwinder, which a signal handler must not have to do.
    void* warmUp[4];
    ::backtrace(warmUp, 4);

    // A stack of its own lets the handler run after a stack overflow (for the thread that installs it).
    stack_t alternate {};
    alternate.ss_sp = s_alternateStack;
    alternate.ss_size = sizeof s_alternateStack;
    ::sigaltstack(&alternate, nullptr);

    struct sigaction action { };
    action.sa_sigaction = handleFatalSignal;
    // SA_ONSTACK makes the handler use the alternate stack; SA_SIGINFO supplies the fault address.
    // The empty mask leaves other fatal signals deliverable during the handler, which is the case
    // s_handling catches.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    ::sigemptyset(&action.sa_mask);
    // Comes after the descriptor, header and stack are set, because the handler may run from the
    // first of these calls on.
    for (int signal : s_fatalSignals)
        ::sigaction(signal, &action, nullptr);
    s_installed = true;
    return true;
}

std::vector<fs::path> CrashReporter::pendingReports(const fs::path& directory)
{
    std::vector<fs::path> reports;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory / "pending", error)) {
        if (entry.is_regular_file() && isReportFile(entry.path()))
            reports.push_back(entry.path());
    }
    // Names begin with the run's start time, so name order is age order (for runs of the same age, any).
    std::sort(reports.begin(), reports.end(), [](const fs::path& a, const fs::path& b) {
        // Skips the four characters of "run-" and reads the digits up to the next hyphen.
        // Comparing numbers puts run-900-7 before run-1000-7, which plain text order would
        // reverse. A name without digits there counts as 0 and sorts as oldest.
        auto timeOf = [](const fs::path& path) {
            auto name = path.filename().string();
            return std::strtoll(name.c_str() + std::min<std::size_t>(4, name.size()), nullptr, 10);
        };
        return std::pair(timeOf(a), a.filename()) < std::pair(timeOf(b), b.filename());
    });
    return reports;
}

void CrashReporter::sendPendingReports(const fs::path& directory,
    const std::optional<ServiceEndpoint>& endpoint,
    std::function<void(int delivered, int remaining)> completion)
{
    auto reports = pendingReports(directory);
    if (!endpoint || reports.empty()) {
        if (completion)
            completion(0, static_cast<int>(reports.size()));
        return;
    }
    // Shared by the callbacks of all uploads, since this function returns before they finish; the
    // last callback to go releases it.
    struct Progress {
        std::mutex mutex;
        int delivered { 0 };
        int remaining { 0 };
        std::size_t outstanding { 0 };
        std::function<void(int, int)> completion;
    };
    auto progress = std::make_shared<Progress>();
    // Set to the full number before any upload starts, so an early answer cannot bring the count
    // to zero while others are still to be sent.
    progress->outstanding = reports.size();
    progress->completion = std::move(completion);

    auto session = URLSession::create(URLSessionConfiguration::ephemeral());
    for (const auto& report : reports) {
        std::error_code error;
        auto size = fs::file_size(report, error);
        Foundation::Data body;
        if (FILE* file = std::fopen(report.c_str(), "rb")) {
            body.resize(error ? 0 : size);
            // Shrinks the body to what was actually read, in case the file gave fewer bytes than
            // its size promised.
            body.resize(std::fread(body.data(), 1, body.size(), file));
            std::fclose(file);
        }
        URLRequest request(endpoint->url, 60);
        request.httpMethod = "POST";
        request.setValue("text/plain; charset=utf-8", "Content-Type");
        if (endpoint->accessToken)
            request.setValue("Bearer " + *endpoint->accessToken, "Authorization");
        session
            ->uploadTask(request, std::move(body),
                [progress, report](auto, auto response, auto error) {
                    bool accepted
                        = !error && response && response->statusCode >= 200 && response->statusCode < 300;
                    if (accepted) {
                        std::error_code ignored;
                        fs::remove(report, ignored);
                    }
                    std::function<void(int, int)> finished;
                    int delivered = 0, remaining = 0;
                    {
                        std::lock_guard lock(progress->mutex);
                        (accepted ? progress->delivered : progress->remaining)++;
                        // The last callback takes the completion out under the lock but calls it
                        // after the lock is released, so the caller's code does not run with the
                        // mutex held. With three reports answered 200, 200 and 500, it gets 2
                        // delivered and 1 remaining.
                        if (--progress->outstanding == 0) {
                            finished = std::move(progress->completion);
                            delivered = progress->delivered;
                            remaining = progress->remaining;
                        }
                    }
                    if (finished)
                        finished(delivered, remaining);
                })
            ->resume();
    }
}

} // namespace Cloud
