#pragma once

// The one way the program writes to the console, so tests can read what was printed.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Foundation {

// Prints one line (a newline is added) to standard output, or to the active capture.
void print(std::string_view line);

// While alive, collects every printed line instead of writing it out. Captures nest; the newest still alive wins.
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(std::string_view text) const;

private:
    friend void print(std::string_view line);
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

} // namespace Foundation
