/*
 * Hands text to and from whichever clipboard is connected through m_storage, falling back to
 * m_text in the process. Each direction checks its own function, so Storage should be given both.
 */
#include "platform/uikit/Text/UIPasteboard.h"

namespace UIKit {

const std::shared_ptr<UIPasteboard>& UIPasteboard::general()
{
    static const auto pasteboard = std::make_shared<UIPasteboard>();
    return pasteboard;
}

std::optional<std::string> UIPasteboard::string() const
{
    if (m_storage.read)
        return m_storage.read();
    return m_text;
}

void UIPasteboard::setString(const std::string& text)
{
    if (m_storage.write)
        m_storage.write(text);
    else
        m_text = text;
}

void UIPasteboard::setStorage(Storage storage)
{
    m_storage = std::move(storage);
}

} // namespace UIKit
