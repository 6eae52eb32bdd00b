/*
 * Measures and draws text through layouts built afresh for each request from the label's current
 * settings. Setters store a value and then invalidate what depends on it: the drawing, the
 * intrinsic size or both. The plain string mirrors any attributed text, so the checks for
 * emptiness look at it alone. Drawing picks a font first, shrunk if that is asked for, and then
 * lays the text out in the rectangle.
 */
#include "platform/uikit/UILabel.h"

#include "platform/uikit/TextLayout.h"
#include "platform/uikit/UIGraphicsContext.h"

#include <cmath>

namespace UIKit {

std::shared_ptr<UILabel> UILabel::create(const CGRect& frame)
{
    return std::shared_ptr<UILabel>(new UILabel(frame));
}

UILabel::UILabel(const CGRect& frame)
    : UIView(frame)
    , m_font(UIFont::systemFont(UIFont::labelFontSize()))
    , m_textColor(UIColor::label())
{
    isUserInteractionEnabled = false;
    // The text depends on the bounds, so a resize has to lay it out again instead of stretching
    // the old drawing.
    contentMode = UIViewContentMode::redraw;
}

void UILabel::textChanged()
{
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void UILabel::setText(std::string text)
{
    m_text = std::move(text);
    // Without this, attributedText() and drawText() would go on preferring the old attributed
    // string.
    m_attributedText.reset();
    textChanged();
}

NSAttributedString UILabel::attributedText() const
{
    if (m_attributedText)
        return *m_attributedText;
    return NSAttributedString(m_text, { .font = m_font, .foregroundColor = m_textColor });
}

void UILabel::setAttributedText(std::optional<NSAttributedString> text)
{
    m_attributedText = std::move(text);
    // Passing none empties the label; an earlier plain text does not come back.
    m_text = m_attributedText ? m_attributedText->string() : std::string();
    textChanged();
}

void UILabel::setFont(std::shared_ptr<UIFont> font)
{
    m_font = font ? std::move(font) : UIFont::systemFont(UIFont::labelFontSize());
    textChanged();
}

void UILabel::setTextColor(std::shared_ptr<UIColor> color)
{
    m_textColor = color ? std::move(color) : UIColor::label();
    setNeedsDisplay();
}

void UILabel::setTextAlignment(NSTextAlignment alignment)
{
    m_textAlignment = alignment;
    setNeedsDisplay();
}

void UILabel::setNumberOfLines(int lines)
{
    // Negative counts become 0, which means no limit.
    m_numberOfLines = std::max(lines, 0);
    textChanged();
}

void UILabel::setLineBreakMode(NSLineBreakMode mode)
{
    m_lineBreakMode = mode;
    textChanged();
}

void UILabel::setPreferredMaxLayoutWidth(CGFloat width)
{
    if (m_preferredMaxLayoutWidth == width)
        return;
    m_preferredMaxLayoutWidth = width;
    // No redraw is requested, since this width only enters measuring; drawing wraps at the width
    // of its rectangle.
    invalidateIntrinsicContentSize();
}

void UILabel::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    m_adjustsFontSizeToFitWidth = adjusts;
    // Shrinking happens only while drawing. The intrinsic size is measured with the full font and
    // stays valid.
    setNeedsDisplay();
}

void UILabel::setMinimumScaleFactor(CGFloat factor)
{
    m_minimumScaleFactor = factor;
    setNeedsDisplay();
}

void UILabel::setEnabled(bool enabled)
{
    m_enabled = enabled;
    setNeedsDisplay();
}

TextLayoutOptions UILabel::layoutOptions(CGFloat width, int lines, CGFloat maximumHeight) const
{
    TextLayoutOptions options;
    options.width = width;
    options.numberOfLines = lines;
    options.maximumHeight = maximumHeight;
    options.lineBreakMode = m_lineBreakMode;
    options.alignment = m_textAlignment;
    options.font = m_font;
    options.textColor = m_textColor;
    return options;
}

CGSize UILabel::sizeThatFits(CGSize size) const
{
    if (m_text.empty())
        return {};
    // A single line is measured at width 0, as fittingFont() does to get the natural width, so the
    // offered width has no effect on it.
    CGFloat width = m_numberOfLines == 1 ? 0 : size.width;
    CGSize fitted = TextLayout(attributedText(), layoutOptions(width, m_numberOfLines, 0)).size();
    // Sizes go up to whole points, and the small subtraction stops rounding noise from adding one:
    // 20.0000001 gives 20, while 20.3 gives 21.
    return { std::ceil(fitted.width - 1e-6), std::ceil(fitted.height - 1e-6) };
}

CGSize UILabel::intrinsicContentSize() const
{
    CGFloat width = m_numberOfLines != 1 && m_preferredMaxLayoutWidth > 0 ? m_preferredMaxLayoutWidth : 0;
    return sizeThatFits({ width, 0 });
}

CGRect UILabel::textRect(const CGRect& bounds, int numberOfLines) const
{
    if (m_text.empty())
        return { bounds.origin, {} };
    TextLayout layout(attributedText(), layoutOptions(bounds.size.width, numberOfLines, bounds.size.height));
    CGSize size = layout.size();
    return { bounds.origin.x, bounds.origin.y, std::min(size.width, bounds.size.width), size.height };
}

std::shared_ptr<UIFont> UILabel::fittingFont(CGFloat width) const
{
    // A minimum scale factor of 0 means the font size is also the smallest size, as on the platform.
    if (!m_adjustsFontSizeToFitWidth || m_numberOfLines != 1 || m_attributedText || width <= 0
        || m_minimumScaleFactor <= 0 || m_minimumScaleFactor >= 1)
        return m_font;
    // Measures one line at its natural width, with no limit on width or height, so the result can
    // be compared with the space available.
    auto widthAt = [&](const std::shared_ptr<UIFont>& font) {
        TextLayoutOptions options = layoutOptions(0, 1, 0);
        options.font = font;
        return TextLayout(NSAttributedString(m_text, { .font = font }), options).size().width;
    };
    CGFloat natural = widthAt(m_font);
    if (natural <= width)
        return m_font;
    // Text does not scale exactly in proportion; step down from the estimate until it fits.
    CGFloat factor = std::max(width / natural, m_minimumScaleFactor);
    // For a natural width of 200, a space of 150 and a minimum of 0.5, the first factor is 0.75,
    // followed by 0.735 and 0.7203 if needed. Each try scales the original font, so size changes
    // do not pile up.
    auto font = m_font->withSize(m_font->pointSize() * factor);
    // The loop stops at the minimum factor even if the text is still too wide; the line break mode
    // then deals with the rest.
    while (factor > m_minimumScaleFactor && widthAt(font) > width) {
        factor = std::max(factor * 0.98, m_minimumScaleFactor);
        font = m_font->withSize(m_font->pointSize() * factor);
    }
    return font;
}

void UILabel::draw(CGRect)
{
    drawText(bounds());
}

void UILabel::drawText(const CGRect& rect)
{
    auto* context = UIGraphicsGetCurrentContext();
    if (!context || m_text.empty())
        return;
    auto font = fittingFont(rect.size.width);
    // The alpha is multiplied, not replaced, so a disabled label with a colour at alpha 0.5 draws
    // at 0.2.
    auto color = m_enabled ? m_textColor : m_textColor->withAlphaComponent(m_textColor->alpha() * 0.4);
    NSAttributedString text = m_attributedText
        ? *m_attributedText
        : NSAttributedString(m_text, { .font = font, .foregroundColor = color });
    TextLayoutOptions options = layoutOptions(rect.size.width, m_numberOfLines, rect.size.height);
    options.font = font;
    options.textColor = color;
    TextLayout layout(text, options);
    // The text block is centred vertically, as the platform's labels do.
    CGFloat y = rect.origin.y + (rect.size.height - layout.size().height) / 2;
    // A block taller than the rectangle gets a negative offset and spills over equally at both
    // ends: 30 points in a height of 20 start 5 above it.
    layout.draw(context->cairo(), { rect.origin.x, y });
}

} // namespace UIKit
