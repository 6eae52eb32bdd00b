/*
 * Spawns a program with a merged environment and holds its pid until it is stopped. A waitpid in
 * isRunning or stop collects the ended child, and record turns the result into one number. Once
 * that number is kept, the pid is not waited for or signalled again, since the system may reuse
 * it.
 */
#include "tests/window/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace WindowTest {

std::optional<ChildProcess> ChildProcess::start(const std::vector<std::string>& arguments,
    const std::map<std::string, std::string>& environment, const std::string& outputFile)
{
    if (arguments.empty())
        return std::nullopt;
    // A name has one value here, so the caller's entries replace inherited ones.
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        std::string line(*entry);
        auto equals = line.find('=');
        if (equals != std::string::npos)
            merged[line.substr(0, equals)] = line.substr(equals + 1);
    }
    for (auto& [name, value] : environment)
        merged[name] = value;
    std::vector<std::string> lines;
    for (auto& [name, value] : merged)
        lines.push_back(name + "=" + value);
    // These pointers reach into strings that must outlive the spawn; a null pointer ends each
    // array.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& line : lines)
        envp.push_back(const_cast<char*>(line.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Descriptor 1 is already the output file here, so errors land in it too.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return std::nullopt;
    return ChildProcess(pid);
}

// The source is left with pid -1, so its destructor stops nothing.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : m_pid(std::exchange(other.m_pid, -1))
    , m_status(other.m_status)
{ }

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    if (this != &other) {
        // The child held so far is ended first, as overwriting its pid would lose track of it.
        if (m_pid > 0)
            stop();
        m_pid = std::exchange(other.m_pid, -1);
        m_status = other.m_status;
    }
    return *this;
}

ChildProcess::~ChildProcess()
{
    if (m_pid > 0)
        stop();
}

void ChildProcess::record(int waitStatus)
{
    // An exit with 3 gives 3; an end by SIGTERM (15) gives 143.
    m_status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

bool ChildProcess::isRunning()
{
    if (m_pid <= 0 || m_status)
        return false;
    int waitStatus = 0;
    // With WNOHANG the call returns 0 at once while the child still runs.
    if (::waitpid(m_pid, &waitStatus, WNOHANG) == m_pid) {
        record(waitStatus);
        return false;
    }
    return true;
}

int ChildProcess::stop(double seconds)
{
    if (isRunning()) {
        ::kill(m_pid, SIGTERM);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (isRunning() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (isRunning()) {
            ::kill(m_pid, SIGKILL);
            int waitStatus = 0;
            if (::waitpid(m_pid, &waitStatus, 0) == m_pid)
                record(waitStatus);
        }
    }
    // A later call skips the signals and returns the kept status.
    m_pid = -1;
    return m_status.value_or(-1);
}

} // namespace WindowTest
