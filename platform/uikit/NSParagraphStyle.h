#pragma once

// How paragraphs of text are set: alignment, line breaking and truncation, extra space between lines.
#include "platform/uikit/UIGeometry.h"

namespace UIKit {

enum class NSTextAlignment {
    left,
    center,
    right,
    justified,
    // Left for the left-to-right languages this system shows.
    natural,
};

enum class NSLineBreakMode {
    byWordWrapping,
    byCharWrapping,
    byClipping,
    byTruncatingHead,
    byTruncatingTail,
    byTruncatingMiddle,
};

struct NSParagraphStyle {
    NSTextAlignment alignment { NSTextAlignment::natural };
    NSLineBreakMode lineBreakMode { NSLineBreakMode::byWordWrapping };
    // Added between lines, in points.
    CGFloat lineSpacing { 0 };

    bool operator==(const NSParagraphStyle&) const = default;
};

} // namespace UIKit
