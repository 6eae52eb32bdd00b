#pragma once

// A read-only text view: one or more lines in a font and colour, aligned, wrapped, truncated, and
// optionally shrunk to fit its width. Its intrinsic size is its text's size.
#include "platform/uikit/NSAttributedString.h"
#include "platform/uikit/UIView.h"

namespace UIKit {

class TextLayout;
struct TextLayoutOptions;

class UILabel : public UIView {
public:
    static std::shared_ptr<UILabel> create(const CGRect& frame = {});

    const std::string& text() const { return m_text; }
    void setText(std::string);
    // The attributed text when one was set; otherwise the plain text with the label's attributes.
    NSAttributedString attributedText() const;
    void setAttributedText(std::optional<NSAttributedString>);

    const std::shared_ptr<UIFont>& font() const { return m_font; }
    // Null restores the default, the system font at 17 points.
    void setFont(std::shared_ptr<UIFont>);
    const std::shared_ptr<UIColor>& textColor() const { return m_textColor; }
    // Null restores the default, the label colour.
    void setTextColor(std::shared_ptr<UIColor>);
    NSTextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(NSTextAlignment);
    // 0 for as many lines as the text needs.
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int);
    NSLineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(NSLineBreakMode);
    // The width multi-line text wraps at for the intrinsic size; 0 for none.
    CGFloat preferredMaxLayoutWidth() const { return m_preferredMaxLayoutWidth; }
    void setPreferredMaxLayoutWidth(CGFloat);
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSizeToFitWidth; }
    void setAdjustsFontSizeToFitWidth(bool);
    CGFloat minimumScaleFactor() const { return m_minimumScaleFactor; }
    void setMinimumScaleFactor(CGFloat);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool);

    CGSize intrinsicContentSize() const override;
    CGSize sizeThatFits(CGSize) const override;
    void draw(CGRect) override;

    // Where the text is drawn in `bounds`, for at most `numberOfLines` lines (0: no limit).
    virtual CGRect textRect(const CGRect& bounds, int numberOfLines) const;
    virtual void drawText(const CGRect& rect);

protected:
    explicit UILabel(const CGRect& frame);

private:
    TextLayoutOptions layoutOptions(CGFloat width, int lines, CGFloat maximumHeight) const;
    // The font scaled down (not below the minimum factor) until one line of text fits `width`.
    std::shared_ptr<UIFont> fittingFont(CGFloat width) const;
    void textChanged();

    std::string m_text;
    std::optional<NSAttributedString> m_attributedText;
    std::shared_ptr<UIFont> m_font;
    std::shared_ptr<UIColor> m_textColor;
    NSTextAlignment m_textAlignment { NSTextAlignment::natural };
    int m_numberOfLines { 1 };
    NSLineBreakMode m_lineBreakMode { NSLineBreakMode::byTruncatingTail };
    CGFloat m_preferredMaxLayoutWidth { 0 };
    bool m_adjustsFontSizeToFitWidth { false };
    CGFloat m_minimumScaleFactor { 0 };
    bool m_enabled { true };
};

} // namespace UIKit
