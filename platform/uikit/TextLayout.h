#pragma once

// Lays attributed text out with pango, in points: wrapping to a width, limiting the number of lines,
// truncating with an ellipsis, aligning, and drawing into a cairo context at any scale. Labels,
// buttons and string drawing all measure and draw through it, so what is measured is what is drawn.
#include "platform/uikit/NSAttributedString.h"

#include <cairo.h>
#include <pango/pango.h>
#include <vector>

namespace UIKit {

struct TextLayoutOptions {
    // The width lines wrap and align to; 0 or less for no limit.
    CGFloat width { 0 };
    // The most lines shown; 0 for no limit.
    int numberOfLines { 0 };
    // The height the shown lines must fit in; 0 or less for no limit.
    CGFloat maximumHeight { 0 };
    NSLineBreakMode lineBreakMode { NSLineBreakMode::byWordWrapping };
    NSTextAlignment alignment { NSTextAlignment::natural };
    CGFloat lineSpacing { 0 };
    // For text without a font or colour of its own.
    std::shared_ptr<UIFont> font {};
    std::shared_ptr<UIColor> textColor {};
};

class TextLayout {
public:
    TextLayout(const NSAttributedString&, const TextLayoutOptions&);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // The size of the shown lines (not rounded): the widest line by their total height.
    CGSize size() const { return m_size; }
    int lineCount() const { return m_shownLines; }
    // True when text was cut off, by an ellipsis or by the line limit.
    bool isTruncated() const { return m_truncated; }
    // Distance from the top of the layout to the first line's baseline.
    CGFloat firstBaseline() const;

    // Where the caret goes before the byte at `offset`, in the space `draw` is given its origin in:
    // its x, the top of its line, no width, the line's height.
    CGRect caretRect(std::size_t offset) const;
    // The byte offset of the character boundary nearest `point`.
    std::size_t offsetAt(CGPoint point) const;
    // What a selection of a byte range covers: a rectangle on each line it touches.
    std::vector<CGRect> selectionRects(std::size_t start, std::size_t end) const;

    // Draws the shown lines with their box's top-left corner at `origin`; lines are aligned within
    // the layout width (or the text's own width when the layout has none).
    void draw(cairo_t*, CGPoint origin) const;

private:
    void applyAttributes(const NSAttributedString&, const TextLayoutOptions&);
    void limitLines(const TextLayoutOptions&);
    void measureShownLines();
    // How far lines move right when aligned by hand.
    CGFloat manualAlignmentOffset() const;

    PangoLayout* m_layout { nullptr };
    CGSize m_size;
    int m_shownLines { 0 };
    bool m_truncated { false };
    bool m_clipLines { false };
    // Set when pango does not align (no width given to it): the width to align in by hand.
    CGFloat m_manualAlignWidth { 0 };
    NSTextAlignment m_alignment { NSTextAlignment::natural };
    PangoEllipsizeMode m_ellipsizeMode { PANGO_ELLIPSIZE_NONE };
    CoreGraphics::CGColor m_textColor { CoreGraphics::CGColor::black() };
};

} // namespace UIKit
