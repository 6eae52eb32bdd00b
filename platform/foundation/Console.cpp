#include "platform/foundation/Console.h"

#include <cstdio>

namespace Foundation {

namespace {
std::mutex s_consoleMutex;
ConsoleCapture* s_activeCapture = nullptr;
} // namespace

void print(std::string_view line)
{
    std::lock_guard lock(s_consoleMutex);
    if (s_activeCapture) {
        std::lock_guard captureLock(s_activeCapture->m_mutex);
        s_activeCapture->m_lines.emplace_back(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

ConsoleCapture::ConsoleCapture()
{
    std::lock_guard lock(s_consoleMutex);
    m_previous = s_activeCapture;
    s_activeCapture = this;
}

ConsoleCapture::~ConsoleCapture()
{
    std::lock_guard lock(s_consoleMutex);
    if (s_activeCapture == this)
        s_activeCapture = m_previous;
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
