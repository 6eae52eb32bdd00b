/*
 * Finds known warning texts in lines of output and redirects standard error to a log file in the
 * test sandbox. The redirection works on the descriptor, so output that bypasses stdio is caught
 * too; each new capture empties the same file.
 */
#include "tests/support/ConsoleWarnings.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace TestSupport {

std::vector<std::string> warningLines(const std::vector<std::string>& lines)
{
    // The layout engine's conflicts, and GLib's form for the warnings of librsvg, cairo and the like.
    static const char* const marks[] = { "Unable to simultaneously satisfy constraints", "-WARNING **",
        "-CRITICAL **", "InvalidMatrix" };
    std::vector<std::string> found;
    for (auto& line : lines) {
        for (auto* mark : marks) {
            if (line.find(mark) != std::string::npos) {
                found.push_back(line);
                // One mark is enough; without this, a line with two would be listed twice.
                break;
            }
        }
    }
    return found;
}

std::vector<std::string> fileLines(const std::filesystem::path& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

StandardErrorCapture::StandardErrorCapture()
    : m_file(std::filesystem::path(std::getenv("KASELS_TEST_SANDBOX")) / "stderr.log")
{
    // Text still buffered belongs to the old target and must leave before the switch.
    std::fflush(stderr);
    int file = ::open(m_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (file < 0)
        return;
    m_savedDescriptor = ::dup(STDERR_FILENO);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
}

StandardErrorCapture::~StandardErrorCapture()
{
    // The file could not be opened, so nothing was redirected.
    if (m_savedDescriptor < 0)
        return;
    std::fflush(stderr);
    ::dup2(m_savedDescriptor, STDERR_FILENO);
    ::close(m_savedDescriptor);
}

std::vector<std::string> StandardErrorCapture::lines() const
{
    std::fflush(stderr);
    return fileLines(m_file);
}

} // namespace TestSupport
