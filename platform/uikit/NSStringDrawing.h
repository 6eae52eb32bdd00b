#pragma once

// Measuring and drawing strings directly, outside any label: sizes are exact (not rounded), text
// without a font is set in the system font at 12 points and without a colour in black.
#include "platform/uikit/NSAttributedString.h"

#include <string>

namespace UIKit {

class NSStringDrawing {
public:
    // The size of the text on lines broken only at its newlines.
    static CGSize size(const std::string& text, const TextAttributes& attributes);
    static CGSize size(const NSAttributedString& text);
    // The size of the text wrapped to `size.width` (lines that fit `size.height` when it is above 0).
    static CGRect boundingRect(const NSAttributedString& text, CGSize size);

    // Into the current graphics context: wrapped to the rectangle's width, lines that do not fit its
    // height are left out, aligned by the paragraph style.
    static void draw(const std::string& text, const CGRect& rect, const TextAttributes& attributes);
    static void draw(const NSAttributedString& text, const CGRect& rect);
    // On lines broken only at newlines, from the point as the top-left corner.
    static void draw(const std::string& text, CGPoint point, const TextAttributes& attributes);
};

} // namespace UIKit
