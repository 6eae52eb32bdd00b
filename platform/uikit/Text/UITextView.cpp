#include "platform/uikit/Text/UITextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Application/UIWindow.h"
#include "platform/uikit/FontRegistry.h"
#include "platform/uikit/Text/UITextEditing.h"
#include "platform/uikit/UIGraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <pango/pangocairo.h>

namespace UIKit {

namespace {

// A pango layout of the text as the view shows it.
class Layout {
public:
    Layout(const std::string& text, const UIFont& font, CGFloat width, NSTextAlignment alignment)
        : m_layout(pango_layout_new(FontRegistry::context()))
    {
        PangoFontDescription* description = font.createPangoDescription();
        pango_layout_set_font_description(m_layout, description);
        pango_font_description_free(description);
        pango_layout_set_wrap(m_layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_width(m_layout, static_cast<int>(std::max(width, 1.0) * PANGO_SCALE));
        pango_layout_set_alignment(m_layout,
            alignment == NSTextAlignment::center      ? PANGO_ALIGN_CENTER
                : alignment == NSTextAlignment::right ? PANGO_ALIGN_RIGHT
                                                      : PANGO_ALIGN_LEFT);
        pango_layout_set_text(m_layout, text.c_str(), static_cast<int>(text.size()));
    }
    ~Layout() { g_object_unref(m_layout); }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    PangoLayout* get() const { return m_layout; }
    CGSize size() const
    {
        int width = 0;
        int height = 0;
        pango_layout_get_size(m_layout, &width, &height);
        return { static_cast<CGFloat>(width) / PANGO_SCALE, static_cast<CGFloat>(height) / PANGO_SCALE };
    }

private:
    PangoLayout* m_layout;
};

} // namespace

std::shared_ptr<UITextView> UITextView::create(const CGRect& frame)
{
    return std::shared_ptr<UITextView>(new UITextView(frame));
}

UITextView::UITextView(const CGRect& frame)
    : UIView(frame)
    , m_font(UIFont::systemFont(12))
{
    setBackgroundColor(UIColor::systemBackground());
}

void UITextView::setText(std::string text)
{
    m_text = TextEditing::printable(text, true);
    m_caret = m_text.size();
    scrollToCaret();
    setNeedsDisplay();
}

void UITextView::setFont(std::shared_ptr<UIFont> font)
{
    m_font = font ? std::move(font) : UIFont::systemFont(12);
    setNeedsDisplay();
}

void UITextView::setTextColor(std::shared_ptr<UIColor> color)
{
    m_textColor = std::move(color);
    setNeedsDisplay();
}

void UITextView::setTextAlignment(NSTextAlignment alignment)
{
    m_textAlignment = alignment;
    setNeedsDisplay();
}

void UITextView::setTextContainerInset(UIEdgeInsets insets)
{
    m_textContainerInset = insets;
    setNeedsDisplay();
}

CGFloat UITextView::layoutWidth(CGFloat viewWidth) const
{
    return std::max(
        1.0, viewWidth - m_textContainerInset.horizontal() - 2 * m_textContainer.lineFragmentPadding);
}

bool UITextView::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    auto window = this->window();
    if (!window)
        return false;
    auto keep = sharedView();
    if (auto delegate = this->delegate.lock(); delegate && !delegate->textViewShouldBeginEditing(*this))
        return false;
    UIWindow::ResponderChange change(window);
    if (!UIView::becomeFirstResponder())
        return false;
    m_editing = true;
    setNeedsDisplay();
    if (auto delegate = this->delegate.lock())
        delegate->textViewDidBeginEditing(*this);
    return true;
}

bool UITextView::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    auto keep = sharedView();
    if (!TextEditing::isForcingResignation()) {
        if (auto delegate = this->delegate.lock(); delegate && !delegate->textViewShouldEndEditing(*this))
            return false;
    }
    UIWindow::ResponderChange change(window());
    UIView::resignFirstResponder();
    m_editing = false;
    setNeedsDisplay();
    if (auto delegate = this->delegate.lock())
        delegate->textViewDidEndEditing(*this);
    return true;
}

bool UITextView::replace(NSRange range, const std::string& replacement)
{
    range.location = std::min(range.location, m_text.size());
    range.length = std::min(range.length, m_text.size() - range.location);
    if (auto delegate = this->delegate.lock();
        delegate && !delegate->shouldChangeTextIn(*this, range, replacement))
        return false;
    m_text.replace(range.location, range.length, replacement);
    m_caret = range.location + replacement.size();
    scrollToCaret();
    setNeedsDisplay();
    if (auto delegate = this->delegate.lock())
        delegate->textViewDidChange(*this);
    Foundation::NotificationCenter::defaultCenter().post(UITextViewTextDidChangeNotification, this);
    return true;
}

void UITextView::insertText(const std::string& text)
{
    if (!m_editing)
        return;
    std::string clean = TextEditing::printable(text, true);
    if (!clean.empty())
        replace({ m_caret, 0 }, clean);
}

void UITextView::deleteBackward()
{
    if (!m_editing || m_caret == 0)
        return;
    std::size_t start = TextEditing::previousCharacter(m_text, m_caret);
    replace({ start, m_caret - start }, "");
}

bool UITextView::handleKey(UIKeyboardKey key)
{
    if (!m_editing)
        return false;
    switch (key) {
    case UIKeyboardKey::leftArrow:
        m_caret = TextEditing::previousCharacter(m_text, m_caret);
        break;
    case UIKeyboardKey::rightArrow:
        m_caret = TextEditing::nextCharacter(m_text, m_caret);
        break;
    case UIKeyboardKey::upArrow:
    case UIKeyboardKey::downArrow: {
        CGRect caret = caretRect();
        CGFloat y = key == UIKeyboardKey::upArrow ? caret.minY() - caret.height() / 2
                                                  : caret.maxY() + caret.height() / 2;
        if (y < 0)
            m_caret = 0;
        else
            m_caret
                = offsetAt({ caret.minX() + m_textContainerInset.left + m_textContainer.lineFragmentPadding,
                    y + m_textContainerInset.top - m_offsetY });
        break;
    }
    case UIKeyboardKey::home:
        m_caret = 0;
        break;
    case UIKeyboardKey::end:
        m_caret = m_text.size();
        break;
    case UIKeyboardKey::deleteForward:
        if (m_caret < m_text.size())
            replace({ m_caret, TextEditing::nextCharacter(m_text, m_caret) - m_caret }, "");
        return true;
    case UIKeyboardKey::tab:
        insertText("\t");
        return true;
    default:
        return false;
    }
    scrollToCaret();
    setNeedsDisplay();
    if (auto delegate = this->delegate.lock())
        delegate->textViewDidChangeSelection(*this);
    return true;
}

CGRect UITextView::caretRect() const
{
    Layout layout(m_text, *m_font, layoutWidth(bounds().width()), m_textAlignment);
    PangoRectangle strong;
    pango_layout_get_cursor_pos(
        layout.get(), static_cast<int>(std::min(m_caret, m_text.size())), &strong, nullptr);
    CGFloat height = std::max(static_cast<CGFloat>(strong.height) / PANGO_SCALE, m_font->lineHeight());
    return { static_cast<CGFloat>(strong.x) / PANGO_SCALE, static_cast<CGFloat>(strong.y) / PANGO_SCALE, 2,
        height };
}

std::size_t UITextView::offsetAt(CGPoint point) const
{
    Layout layout(m_text, *m_font, layoutWidth(bounds().width()), m_textAlignment);
    CGFloat x = point.x - m_textContainerInset.left - m_textContainer.lineFragmentPadding;
    CGFloat y = point.y - m_textContainerInset.top + m_offsetY;
    int index = 0;
    int trailing = 0;
    pango_layout_xy_to_index(layout.get(), static_cast<int>(x * PANGO_SCALE),
        static_cast<int>(y * PANGO_SCALE), &index, &trailing);
    std::size_t offset = static_cast<std::size_t>(std::max(index, 0));
    for (int i = 0; i < trailing; ++i)
        offset = TextEditing::nextCharacter(m_text, offset);
    return std::min(offset, m_text.size());
}

void UITextView::scrollToCaret()
{
    if (!isScrollEnabled) {
        m_offsetY = 0;
        return;
    }
    CGRect caret = caretRect();
    CGFloat visible = bounds().height() - m_textContainerInset.vertical();
    if (caret.maxY() - m_offsetY > visible)
        m_offsetY = caret.maxY() - visible;
    if (caret.minY() < m_offsetY)
        m_offsetY = caret.minY();
    m_offsetY = std::max(0.0, m_offsetY);
}

void UITextView::touchesBegan(const UITouches&, const UIEvent*)
{
    m_touchMoved = false;
}

void UITextView::touchesEnded(const UITouches& touches, const UIEvent*)
{
    if (touches.empty() || !isSelectable)
        return;
    CGPoint point = touches.front()->location(this);
    if (!bounds().contains(point))
        return;
    if (!m_editing && !becomeFirstResponder())
        return;
    m_caret = offsetAt(point);
    setNeedsDisplay();
    if (auto delegate = this->delegate.lock())
        delegate->textViewDidChangeSelection(*this);
}

CGSize UITextView::sizeThatFits(CGSize size) const
{
    CGFloat width = size.width > 0 ? size.width : bounds().width();
    Layout layout(m_text.empty() ? std::string(" ") : m_text, *m_font, layoutWidth(width), m_textAlignment);
    return { width, std::ceil(layout.size().height) + m_textContainerInset.vertical() };
}

void UITextView::draw(CGRect)
{
    auto* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    cairo_t* cr = context->cairo();
    CGRect bounds = this->bounds();
    CGFloat originX = m_textContainerInset.left + m_textContainer.lineFragmentPadding;
    CGFloat originY = m_textContainerInset.top - m_offsetY;
    Layout layout(m_text, *m_font, layoutWidth(bounds.width()), m_textAlignment);
    cairo_save(cr);
    auto color = (m_textColor ? m_textColor : UIColor::label())->cgColor();
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
    cairo_move_to(cr, originX, originY);
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
    if (m_editing) {
        CGRect caret = caretRect();
        context->setFillColor(tintColor()->cgColor());
        context->fill(
            CGRect { std::round(originX + caret.minX()), originY + caret.minY(), 2, caret.height() });
    }
}

} // namespace UIKit
