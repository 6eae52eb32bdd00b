#pragma once

// The desktop's clipboard, as the text inputs copy to and paste from it. The window connects it to
// the desktop's own clipboard; without a window (headless, in tests) it is kept in the process.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace UIKit {

class UIPasteboard {
public:
    static const std::shared_ptr<UIPasteboard>& general();

    // Nil when the clipboard holds no text.
    std::optional<std::string> string() const;
    void setString(const std::string&);

    // Where the text is kept: the screen's clipboard, or nothing set for the in-process one.
    struct Storage {
        std::function<std::optional<std::string>()> read;
        std::function<void(const std::string&)> write;
    };
    void setStorage(Storage);

private:
    Storage m_storage;
    std::optional<std::string> m_text;
};

} // namespace UIKit
