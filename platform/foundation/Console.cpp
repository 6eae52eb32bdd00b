#include "platform/foundation/Console.h"

#include <algorithm>
#include <cstdio>

namespace Foundation {

namespace {
std::mutex s_consoleMutex;
// Live captures, newest last. Any capture may end first, so one that ends is taken out wherever it
// stands: the newest still alive gets the lines, never one already gone.
std::vector<ConsoleCapture*> s_captures;
} // namespace

void print(std::string_view line)
{
    std::lock_guard lock(s_consoleMutex);
    if (!s_captures.empty()) {
        auto* capture = s_captures.back();
        std::lock_guard captureLock(capture->m_mutex);
        capture->m_lines.emplace_back(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

ConsoleCapture::ConsoleCapture()
{
    std::lock_guard lock(s_consoleMutex);
    s_captures.push_back(this);
}

ConsoleCapture::~ConsoleCapture()
{
    std::lock_guard lock(s_consoleMutex);
    s_captures.erase(std::remove(s_captures.begin(), s_captures.end(), this), s_captures.end());
}

std::vector<std::string> ConsoleCapture::lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

bool ConsoleCapture::contains(std::string_view text) const
{
    std::lock_guard lock(m_mutex);
    for (auto& line : m_lines) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace Foundation
