#pragma once

// Text with attributes over its parts: font, colour, letter spacing and paragraph style.
#include "platform/uikit/NSParagraphStyle.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace UIKit {

// The attributes of a stretch of text. Absent values take the defaults of whoever draws the text
// (a label's font and colour, or the system font at 12 points and black, as the platform does).
struct TextAttributes {
    std::shared_ptr<UIFont> font {};
    std::shared_ptr<UIColor> foregroundColor {};
    std::shared_ptr<UIColor> backgroundColor {};
    // Extra space after each character, in points.
    std::optional<CGFloat> kern {};
    std::optional<NSParagraphStyle> paragraphStyle {};
};

class NSAttributedString {
public:
    struct Run {
        // Byte offsets into the UTF-8 text.
        std::size_t start { 0 };
        std::size_t length { 0 };
        TextAttributes attributes;
    };

    NSAttributedString() = default;
    explicit NSAttributedString(std::string string, TextAttributes attributes = {});

    const std::string& string() const { return m_string; }
    bool empty() const { return m_string.empty(); }
    const std::vector<Run>& runs() const { return m_runs; }

    void append(const NSAttributedString&);
    // Sets, on the whole text, every attribute that `attributes` has; others stay.
    void addAttributes(const TextAttributes& attributes);
    // The paragraph style of the first run: paragraphs here share one style.
    std::optional<NSParagraphStyle> paragraphStyle() const;

private:
    std::string m_string;
    std::vector<Run> m_runs;
};

using NSMutableAttributedString = NSAttributedString;

} // namespace UIKit
