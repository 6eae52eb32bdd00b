/*
 * Holds text as one string plus runs of byte ranges that follow each other in text order.
 * Appending moves the added runs behind the existing text, and attribute changes touch the runs
 * without splitting or merging them.
 */
#include "platform/uikit/NSAttributedString.h"

namespace UIKit {

NSAttributedString::NSAttributedString(std::string string, TextAttributes attributes)
    : m_string(std::move(string))
{
    // Empty text gets no run, so its attributes are dropped and paragraphStyle() has none to
    // return.
    if (!m_string.empty())
        m_runs.push_back({ 0, m_string.size(), std::move(attributes) });
}

void NSAttributedString::append(const NSAttributedString& other)
{
    // Taken before the string grows: appending "cd" to "ab" moves its run from 0 to 2.
    std::size_t offset = m_string.size();
    m_string += other.m_string;
    for (Run run : other.m_runs) {
        run.start += offset;
        m_runs.push_back(std::move(run));
    }
}

void NSAttributedString::addAttributes(const TextAttributes& attributes)
{
    for (auto& run : m_runs) {
        if (attributes.font)
            run.attributes.font = attributes.font;
        if (attributes.foregroundColor)
            run.attributes.foregroundColor = attributes.foregroundColor;
        if (attributes.backgroundColor)
            run.attributes.backgroundColor = attributes.backgroundColor;
        if (attributes.kern)
            run.attributes.kern = attributes.kern;
        if (attributes.paragraphStyle)
            run.attributes.paragraphStyle = attributes.paragraphStyle;
    }
}

std::optional<NSParagraphStyle> NSAttributedString::paragraphStyle() const
{
    return m_runs.empty() ? std::nullopt : m_runs.front().attributes.paragraphStyle;
}

} // namespace UIKit
