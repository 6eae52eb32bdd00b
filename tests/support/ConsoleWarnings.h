#pragma once

// What a person reading the application's console would take for a fault: a layout conflict the
// engine had to break, or a warning of a library under the renderer. A normal run prints none.
#include <filesystem>
#include <string>
#include <vector>

namespace TestSupport {

// The lines among `lines` that read as such a fault.
std::vector<std::string> warningLines(const std::vector<std::string>& lines);

// The lines of a text file, such as a program's log.
std::vector<std::string> fileLines(const std::filesystem::path&);

// While alive, what the process writes to its standard error (libraries' own warnings among it) goes
// to a file instead; `lines` reads it back.
class StandardErrorCapture {
public:
    StandardErrorCapture();
    ~StandardErrorCapture();
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    std::vector<std::string> lines() const;

private:
    std::filesystem::path m_file;
    int m_savedDescriptor { -1 };
};

} // namespace TestSupport
