/*
 * Starts a program with posix_spawnp, optionally collects its standard output through a pipe, and
 * blocks until it ends. Input and errors are tied to /dev/null. The order matters: spawn, close
 * the write end, drain the pipe, then wait for the child.
 */
#include "platform/shell/DesktopProcess.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Shell {

std::optional<ProcessResult> runProcess(const std::vector<std::string>& arguments, bool captureOutput)
{
    if (arguments.empty())
        return std::nullopt;
    int pipeFds[2] = { -1, -1 };
    // Close-on-exec keeps the pipe's own descriptors out of the child; the copy that dup2 places
    // on standard output does not carry the flag and stays open.
    if (captureOutput && ::pipe2(pipeFds, O_CLOEXEC) != 0)
        return std::nullopt;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (captureOutput)
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<char*> argv;
    // The pointers borrow from arguments, which outlives the spawn call.
    for (auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held a write end, read would never report end of file and the loop below
    // would hang.
    if (captureOutput)
        ::close(pipeFds[1]);
    if (spawned != 0) {
        if (captureOutput)
            ::close(pipeFds[0]);
        return std::nullopt;
    }
    ProcessResult result;
    // Drained before waiting, because a child that fills the pipe blocks until someone reads and
    // would never exit.
    if (captureOutput) {
        char buffer[4096];
        for (;;) {
            ssize_t count = ::read(pipeFds[0], buffer, sizeof buffer);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            result.output.append(buffer, static_cast<std::size_t>(count));
        }
        ::close(pipeFds[0]);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return std::nullopt;
    }
    // A program ended by a signal has no exit code and gives -1.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // A spawned program that is not found exits with 127.
    if (result.exitStatus == 127)
        return std::nullopt;
    return result;
}

} // namespace Shell
