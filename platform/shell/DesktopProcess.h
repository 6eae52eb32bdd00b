#pragma once

// Runs a desktop helper program (xdg-open, xdg-mime) directly, without a shell, so no text given to
// it is ever interpreted as a command.
#include <optional>
#include <string>
#include <vector>

namespace Shell {

struct ProcessResult {
    int exitStatus { -1 };
    std::string output;
};

// Nil when the program cannot be started (not installed). Waits for it to end.
std::optional<ProcessResult> runProcess(const std::vector<std::string>& arguments, bool captureOutput);

} // namespace Shell
