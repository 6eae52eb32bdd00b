/*
 * Steps through UTF-8 text by whole code points, strips control characters, and keeps a per-thread
 * flag that a ForcedResignation raises for its own scope. UITextField reads the flag while
 * resigning.
 */
#include "platform/uikit/Text/UITextEditing.h"

namespace UIKit::TextEditing {

namespace {

thread_local bool forcing = false;

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

std::size_t previousCharacter(const std::string& text, std::size_t offset)
{
    if (offset == 0 || text.empty())
        return 0;
    // An offset past the end is pulled back first. In "aé" (3 bytes), 3 steps to 2, a continuation
    // byte, then to 1.
    offset = std::min(offset, text.size()) - 1;
    while (offset > 0 && isContinuation(static_cast<unsigned char>(text[offset])))
        --offset;
    return offset;
}

std::size_t nextCharacter(const std::string& text, std::size_t offset)
{
    if (offset >= text.size())
        return text.size();
    ++offset;
    while (offset < text.size() && isContinuation(static_cast<unsigned char>(text[offset])))
        ++offset;
    return offset;
}

std::string printable(const std::string& text, bool keepLineBreaks)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        // Unsigned, so that UTF-8 bytes from 0x80 up don't compare as below 0x20.
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            if (keepLineBreaks && (c == '\n' || c == '\t'))
                result.push_back(c);
            continue;
        }
        result.push_back(c);
    }
    return result;
}

bool isForcingResignation()
{
    return forcing;
}

ForcedResignation::ForcedResignation()
    : m_previous(forcing)
{
    forcing = true;
}

ForcedResignation::~ForcedResignation()
{
    // Restoring the earlier value keeps an outer scope in force when a nested one ends.
    forcing = m_previous;
}

} // namespace UIKit::TextEditing
