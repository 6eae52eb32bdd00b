/*
 * Builds one pango layout in the constructor and answers sizes, caret positions, hits and drawing
 * from it; the public methods leave it unchanged. The constructor's order matters: text,
 * attributes and wrapping settle the lines, limitLines then decides how many are shown, and
 * measureShownLines turns those into m_size, which manual alignment and clipping read. Lengths are
 * points outside and pango units inside, converted at each call. Text offsets are UTF-8 bytes, not
 * characters.
 */
#include "platform/uikit/TextLayout.h"

#include "platform/uikit/FontRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <pango/pangocairo.h>

namespace UIKit {

namespace {

constexpr double scale = PANGO_SCALE;

// Rounds to the nearest of pango's 1024 units per point: 12.5 points give 12800.
int toPango(CGFloat points)
{
    return static_cast<int>(std::lround(points * scale));
}

// Clamped first so a component outside 0 to 1 cannot wrap round in 16 bits: 0.5 gives 32768 and
// 1.2 gives 65535.
guint16 channel(CGFloat value)
{
    return static_cast<guint16>(std::lround(std::clamp(value, 0.0, 1.0) * 65535));
}

bool truncates(NSLineBreakMode mode)
{
    return mode == NSLineBreakMode::byTruncatingHead || mode == NSLineBreakMode::byTruncatingTail
        || mode == NSLineBreakMode::byTruncatingMiddle;
}

PangoEllipsizeMode ellipsizeMode(NSLineBreakMode mode)
{
    switch (mode) {
    case NSLineBreakMode::byTruncatingHead:
        return PANGO_ELLIPSIZE_START;
    case NSLineBreakMode::byTruncatingMiddle:
        return PANGO_ELLIPSIZE_MIDDLE;
    case NSLineBreakMode::byTruncatingTail:
        return PANGO_ELLIPSIZE_END;
    default:
        return PANGO_ELLIPSIZE_NONE;
    }
}

// Limits the attribute to the run's bytes, the end excluded. The list takes ownership of the
// attribute, so callers must not free it.
void insert(PangoAttrList* list, PangoAttribute* attribute, const NSAttributedString::Run& run)
{
    attribute->start_index = static_cast<guint>(run.start);
    attribute->end_index = static_cast<guint>(run.start + run.length);
    pango_attr_list_insert(list, attribute);
}

} // namespace

TextLayout::TextLayout(const NSAttributedString& text, const TextLayoutOptions& options)
{
    m_alignment = options.alignment;
    auto paragraph = text.paragraphStyle();
    // A paragraph style in the text replaces the options' line breaking, alignment and spacing
    // together; they are not merged.
    NSLineBreakMode lineBreakMode = paragraph ? paragraph->lineBreakMode : options.lineBreakMode;
    if (paragraph)
        m_alignment = paragraph->alignment;
    CGFloat lineSpacing = paragraph ? paragraph->lineSpacing : options.lineSpacing;
    if (options.textColor)
        m_textColor = options.textColor->cgColor();

    m_layout = pango_layout_new(FontRegistry::context());
    auto font = options.font ? options.font : UIFont::systemFont(12);
    PangoFontDescription* description = font->createPangoDescription();
    pango_layout_set_font_description(m_layout, description);
    // Pango keeps its own copy of the description, so this one is freed here.
    pango_font_description_free(description);
    pango_layout_set_text(m_layout, text.string().c_str(), static_cast<int>(text.string().size()));
    applyAttributes(text, options);

    bool singleLine = options.numberOfLines == 1;
    // With one line allowed, line breaks in the text no longer start new paragraphs.
    pango_layout_set_single_paragraph_mode(m_layout, singleLine);
    // Wrapping by word still breaks inside a word that is too long for a line of its own.
    pango_layout_set_wrap(
        m_layout, lineBreakMode == NSLineBreakMode::byCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    pango_layout_set_spacing(m_layout, toPango(lineSpacing));

    bool ellipsize = truncates(lineBreakMode);
    // A single line that does not truncate gets no width, because pango would wrap it at one. It
    // may run past options.width and is aligned by hand instead.
    bool wraps = !singleLine || ellipsize;
    if (options.width > 0 && wraps) {
        pango_layout_set_width(m_layout, toPango(options.width));
        switch (m_alignment) {
        case NSTextAlignment::center:
            pango_layout_set_alignment(m_layout, PANGO_ALIGN_CENTER);
            break;
        case NSTextAlignment::right:
            pango_layout_set_alignment(m_layout, PANGO_ALIGN_RIGHT);
            break;
        case NSTextAlignment::justified:
            pango_layout_set_justify(m_layout, TRUE);
            break;
        default:
            break;
        }
    } else {
        m_manualAlignWidth = options.width;
    }
    // An ellipsizing layout keeps one line per paragraph unless given a height, so several lines
    // are counted first and ellipsized only when they have to be cut (see limitLines).
    m_ellipsizeMode = ellipsize && options.width > 0 ? ellipsizeMode(lineBreakMode) : PANGO_ELLIPSIZE_NONE;
    if (singleLine)
        pango_layout_set_ellipsize(m_layout, m_ellipsizeMode);
    limitLines(options);
    measureShownLines();
    // Pango gives empty text the height of a line; here it takes no room, and draw returns early
    // for it.
    if (text.empty())
        m_size = {};
    // A single line cut by its ellipsis passes limitLines as one line of one, so pango has to be
    // asked as well.
    m_truncated = m_truncated || pango_layout_is_ellipsized(m_layout);
}

TextLayout::~TextLayout()
{
    if (m_layout)
        g_object_unref(m_layout);
}

void TextLayout::applyAttributes(const NSAttributedString& text, const TextLayoutOptions& options)
{
    PangoAttrList* list = pango_attr_list_new();
    // Lines are as high as the font says, not as its face's own metrics say (see UIFont).
    auto font = options.font ? options.font : UIFont::systemFont(12);
    // Without a range this covers the whole text. It goes in first so that a run's own line
    // height, inserted later, overrides it.
    pango_attr_list_insert(list, pango_attr_line_height_new_absolute(toPango(font->lineHeight())));
    for (const auto& run : text.runs()) {
        const auto& attributes = run.attributes;
        if (attributes.font) {
            PangoFontDescription* description = attributes.font->createPangoDescription();
            insert(list, pango_attr_font_desc_new(description), run);
            pango_font_description_free(description);
            insert(list, pango_attr_line_height_new_absolute(toPango(attributes.font->lineHeight())), run);
        }
        if (attributes.foregroundColor) {
            auto color = attributes.foregroundColor->cgColor();
            insert(list,
                pango_attr_foreground_new(channel(color.red), channel(color.green), channel(color.blue)),
                run);
            // Pango's renderer reads an alpha of 0 as not set and would draw the colour opaque, so
            // a clear colour gets 1 of 65535 instead.
            insert(list, pango_attr_foreground_alpha_new(std::max<guint16>(channel(color.alpha), 1)), run);
        }
        if (attributes.backgroundColor) {
            auto color = attributes.backgroundColor->cgColor();
            insert(list,
                pango_attr_background_new(channel(color.red), channel(color.green), channel(color.blue)),
                run);
            insert(list, pango_attr_background_alpha_new(std::max<guint16>(channel(color.alpha), 1)), run);
        }
        if (attributes.kern)
            insert(list, pango_attr_letter_spacing_new(toPango(*attributes.kern)), run);
    }
    pango_layout_set_attributes(m_layout, list);
    // The layout holds its own reference to the list.
    pango_attr_list_unref(list);
}

void TextLayout::limitLines(const TextLayoutOptions& options)
{
    int total = pango_layout_get_line_count(m_layout);
    // A limit of 3 on five lines allows 3, and on two lines allows 2.
    int allowed = options.numberOfLines > 0 ? std::min(options.numberOfLines, total) : total;
    if (options.maximumHeight > 0) {
        // Lines whose bottom lies within the height are shown; the first line always is.
        PangoLayoutIter* iterator = pango_layout_get_iter(m_layout);
        int fitting = 0;
        do {
            PangoRectangle logical {};
            pango_layout_iter_get_line_extents(iterator, nullptr, &logical);
            // The 0.01 absorbs rounding to pango units: two lines of 14.4 points come to 29492
            // units, about 28.801 points, and still fit a limit of 28.8.
            if (fitting > 0 && (logical.y + logical.height) / scale > options.maximumHeight + 0.01)
                break;
            ++fitting;
        } while (pango_layout_iter_next_line(iterator));
        pango_layout_iter_free(iterator);
        allowed = std::min(allowed, std::max(fitting, 1));
    }
    m_shownLines = allowed;
    if (allowed >= total)
        return;
    m_truncated = true;
    if (m_ellipsizeMode != PANGO_ELLIPSIZE_NONE) {
        // Pango keeps the lines that fit in a positive height and ends the last with an ellipsis.
        PangoLayoutIter* iterator = pango_layout_get_iter(m_layout);
        // Ends up as the bottom of the last allowed line, in pango units from the top of the
        // layout.
        int bottom = 0;
        for (int line = 0; line < allowed; ++line) {
            PangoRectangle logical {};
            pango_layout_iter_get_line_extents(iterator, nullptr, &logical);
            bottom = logical.y + logical.height;
            pango_layout_iter_next_line(iterator);
        }
        pango_layout_iter_free(iterator);
        pango_layout_set_ellipsize(m_layout, m_ellipsizeMode);
        // One unit more than the bottom, so the last allowed line counts as fitting. The height
        // must be positive, as pango reads a negative one as a number of lines.
        pango_layout_set_height(m_layout, bottom + 1);
        // Counted again because ellipsizing lays the text out anew and may leave fewer lines.
        m_shownLines = std::min(allowed, pango_layout_get_line_count(m_layout));
    } else {
        // The layout keeps the extra lines; draw hides them by clipping to m_size.height.
        m_clipLines = true;
    }
}

void TextLayout::measureShownLines()
{
    PangoLayoutIter* iterator = pango_layout_get_iter(m_layout);
    double width = 0;
    double bottom = 0;
    int line = 0;
    do {
        // Relies on limitLines having set m_shownLines.
        if (line >= m_shownLines)
            break;
        PangoRectangle logical {};
        pango_layout_iter_get_line_extents(iterator, nullptr, &logical);
        PangoLayoutLine* layoutLine = pango_layout_iter_get_line_readonly(iterator);
        PangoRectangle lineLogical {};
        pango_layout_line_get_extents(layoutLine, nullptr, &lineLogical);
        width = std::max(width, lineLogical.width / scale);
        // Replaced on each line, not added up: the iterator's y is measured from the top of the
        // layout, so spacing is already in it. The line's own extents, used for the width, count y
        // from its baseline instead.
        bottom = (logical.y + logical.height) / scale;
        ++line;
    } while (pango_layout_iter_next_line(iterator));
    pango_layout_iter_free(iterator);
    m_size = { width, bottom };
}

CGFloat TextLayout::firstBaseline() const
{
    return pango_layout_get_baseline(m_layout) / scale;
}

CGFloat TextLayout::manualAlignmentOffset() const
{
    // Nothing to shift when pango does the aligning or no width was given.
    if (m_manualAlignWidth <= 0)
        return 0;
    // A 40-point line in 100 moves 30 when centred and 60 when right aligned. The spare is
    // negative for wider text: 120 points right aligned moves by -20 and runs over on the left.
    CGFloat spare = m_manualAlignWidth - m_size.width;
    if (m_alignment == NSTextAlignment::center)
        return spare / 2;
    if (m_alignment == NSTextAlignment::right)
        return spare;
    return 0;
}

CGRect TextLayout::caretRect(std::size_t offset) const
{
    const char* text = pango_layout_get_text(m_layout);
    // An offset past the end gives the caret after the last character.
    int index = static_cast<int>(std::min(offset, std::strlen(text)));
    PangoRectangle strong {};
    // Where left-to-right and right-to-left text meet, pango has two caret positions; the strong
    // one is used.
    pango_layout_get_cursor_pos(m_layout, index, &strong, nullptr);
    return { strong.x / scale + manualAlignmentOffset(), strong.y / scale, 0, strong.height / scale };
}

std::size_t TextLayout::offsetAt(CGPoint point) const
{
    const char* text = pango_layout_get_text(m_layout);
    std::size_t length = std::strlen(text);
    int index = 0;
    int trailing = 0;
    // Takes off the shift that caretRect adds, so a point taken from a caret leads back to the
    // same place in the text.
    pango_layout_xy_to_index(m_layout, toPango(point.x - manualAlignmentOffset()), toPango(point.y), &index,
        &trailing);
    // `trailing` counts the characters after `index` the point lies beyond (0 or 1, or more for a cluster).
    const char* position = text + std::min<std::size_t>(static_cast<std::size_t>(std::max(index, 0)), length);
    // Steps by whole characters, never into the middle of one. In "café" the last letter starts at
    // byte 3 and takes two; a point on its right half gives index 3 and trailing 1, so the result
    // is 5.
    for (int i = 0; i < trailing && *position; ++i)
        position = g_utf8_next_char(position);
    return static_cast<std::size_t>(position - text);
}

std::vector<CGRect> TextLayout::selectionRects(std::size_t start, std::size_t end) const
{
    std::vector<CGRect> rects;
    if (end <= start)
        return rects;
    CGFloat shift = manualAlignmentOffset();
    PangoLayoutIter* iterator = pango_layout_get_iter(m_layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iterator);
        auto lineStart = static_cast<std::size_t>(line->start_index);
        auto lineEnd = lineStart + static_cast<std::size_t>(line->length);
        // `continue` goes to the loop's condition, which still moves on to the next line. A line
        // the range merely touches passes this test but yields no rectangle, as its width is zero.
        if (end < lineStart || start > lineEnd)
            continue;
        PangoRectangle logical {};
        pango_layout_iter_get_line_extents(iterator, nullptr, &logical);
        int* ranges = nullptr;
        int count = 0;
        pango_layout_line_get_x_ranges(line, static_cast<int>(std::max(start, lineStart)),
            static_cast<int>(std::min(end, lineEnd)), &ranges, &count);
        for (int i = 0; i < count; ++i) {
            if (ranges[2 * i + 1] > ranges[2 * i])
                rects.push_back({ ranges[2 * i] / scale + shift, logical.y / scale,
                    (ranges[2 * i + 1] - ranges[2 * i]) / scale, logical.height / scale });
        }
        g_free(ranges);
    } while (pango_layout_iter_next_line(iterator));
    pango_layout_iter_free(iterator);
    return rects;
}

void TextLayout::draw(cairo_t* cr, CGPoint origin) const
{
    if (m_size.width <= 0 && m_size.height <= 0)
        return;
    cairo_save(cr);
    CGFloat x = origin.x + manualAlignmentOffset();
    if (m_clipLines) {
        // Far wider than the text on both sides, so only the height cuts and a long line may still
        // run past the layout width.
        cairo_rectangle(cr, origin.x - 1e5, origin.y, 2e5, m_size.height);
        cairo_clip(cr);
    }
    // Used for text without a foreground colour of its own; a run's colour attribute overrides it.
    cairo_set_source_rgba(cr, m_textColor.red, m_textColor.green, m_textColor.blue, m_textColor.alpha);
    cairo_move_to(cr, x, origin.y);
    pango_cairo_show_layout(cr, m_layout);
    cairo_restore(cr);
}

} // namespace UIKit
