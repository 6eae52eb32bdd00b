/*
 * Starts Xvfb as a ChildProcess and learns its display number through a pipe. The server inherits
 * the write end, the test reads the other, and the number becomes the name clients connect to. The
 * returned object owns the process, so the display lasts as long as it does.
 */
#include "tests/window/VirtualDisplay.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <sstream>
#include <unistd.h>

namespace WindowTest {

bool VirtualDisplay::isAvailable()
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // Empty PATH entries are skipped, and the file must be executable by this user.
        if (!folder.empty() && ::access((std::filesystem::path(folder) / "Xvfb").c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

std::unique_ptr<VirtualDisplay> VirtualDisplay::start(
    int width, int height, const std::string& logFile, std::string& error)
{
    // The server writes the display number it found free to this pipe once it accepts clients.
    int ends[2];
    if (::pipe(ends) != 0) {
        error = "no pipe for the display number";
        return nullptr;
    }
    auto server = ChildProcess::start(
        { "Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0",
            std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp", "-noreset" },
        {}, logFile);
    ::close(ends[1]);
    if (!server) {
        ::close(ends[0]);
        error = "Xvfb could not be started";
        return nullptr;
    }
    std::string number;
    pollfd readable { ends[0], POLLIN, 0 };
    // This process has closed its write end, so a server that dies early ends the read with 0
    // instead of using up the 20 seconds each wait allows.
    while (::poll(&readable, 1, 20000) > 0) {
        char buffer[16];
        ssize_t count = ::read(ends[0], buffer, sizeof buffer);
        if (count <= 0)
            break;
        number.append(buffer, static_cast<std::size_t>(count));
        if (number.find('\n') != std::string::npos)
            break;
    }
    ::close(ends[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' '))
        number.pop_back();
    if (number.empty()) {
        error = "Xvfb did not report a display (see " + logFile + ")";
        return nullptr;
    }
    // A reply of "99" and a newline becomes ":99".
    return std::unique_ptr<VirtualDisplay>(new VirtualDisplay(std::move(*server), ":" + number));
}

} // namespace WindowTest
