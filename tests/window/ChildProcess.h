#pragma once

// A program the test starts and owns: it runs beside the test with the given extra environment and
// is ended (asked, then made) when the owner goes, so no run leaves one behind.
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace WindowTest {

class ChildProcess {
public:
    // Nil when the program cannot be started. Its output goes to `outputFile`; descriptors the test
    // holds open without close-on-exec are the child's too.
    static std::optional<ChildProcess> start(const std::vector<std::string>& arguments,
        const std::map<std::string, std::string>& environment, const std::string& outputFile);
    ChildProcess(ChildProcess&&) noexcept;
    ChildProcess& operator=(ChildProcess&&) noexcept;
    ~ChildProcess();

    pid_t pid() const { return m_pid; }
    // False once the program has ended; its exit status (or 128 + signal) is then kept.
    bool isRunning();
    std::optional<int> exitStatus() const { return m_status; }
    // Asks the program to end, waits up to `seconds`, then kills it. Its exit status.
    int stop(double seconds = 5);

private:
    explicit ChildProcess(pid_t pid)
        : m_pid(pid)
    { }
    void record(int waitStatus);

    pid_t m_pid { -1 };
    std::optional<int> m_status;
};

} // namespace WindowTest
