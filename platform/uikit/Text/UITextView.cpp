/*
 * Connects a text editor, which holds the text, caret and selection, to the view that shows them,
 * through callbacks set in the constructor. Keys and touches go into the editor; its change
 * callbacks scroll to the caret, ask for a redraw and then tell the delegate. No layout is cached:
 * drawing, hit testing and caret placement build a fresh one from the current text, font and
 * width, so they agree while the bounds stay the same. They share m_offsetY, which drawing
 * subtracts and hit testing adds back. Typing is ignored unless the view has become first
 * responder and not yet resigned.
 */
#include "platform/uikit/Text/UITextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Application/UIWindow.h"
#include "platform/uikit/Text/UITextEditing.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/UIGraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

std::shared_ptr<UITextView> UITextView::create(const CGRect& frame)
{
    return std::shared_ptr<UITextView>(new UITextView(frame));
}

UITextView::UITextView(const CGRect& frame)
    : UIView(frame)
    , m_font(UIFont::systemFont(12))
{
    setBackgroundColor(UIColor::systemBackground());
    // The callbacks capture a plain `this`; a shared pointer held by the view's own member would
    // form a cycle and keep the view alive for ever.
    m_editor.shouldReplace = [this](NSRange range, const std::string& replacement) {
        auto delegate = this->delegate.lock();
        return !delegate || delegate->shouldChangeTextIn(*this, range, replacement);
    };
    m_editor.textDidChange = [this] { textDidChange(); };
    m_editor.selectionDidChange = [this] { selectionDidChange(); };
    m_editor.offsetOnAdjacentLine = [this](std::size_t offset, int lines) {
        return offsetOnAdjacentLine(offset, lines);
    };
}

void UITextView::setText(std::string text)
{
    // Scrolling and redrawing are asked for here because textDidChange would also call the
    // delegate and post the notification.
    m_editor.setText(text);
    scrollToCaret();
    setNeedsDisplay();
}

void UITextView::setFont(std::shared_ptr<UIFont> font)
{
    // Null falls back to the 12-point system font, since caretRect uses m_font without a check.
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
    // With no side insets and the default padding of 5, a 320-point view wraps at 310. The floor
    // of 1 matters because TextLayout takes a width of 0 or less as no limit and would stop
    // wrapping.
    return std::max(
        1.0, viewWidth - m_textContainerInset.horizontal() - 2 * m_textContainer.lineFragmentPadding);
}

std::unique_ptr<TextLayout> UITextView::makeLayout(CGFloat viewWidth) const
{
    TextLayoutOptions options;
    options.width = layoutWidth(viewWidth);
    options.alignment = m_textAlignment;
    options.font = m_font;
    options.textColor = m_textColor ? m_textColor : UIColor::label();
    return std::make_unique<TextLayout>(NSAttributedString(text()), options);
}

// MARK: Editing

bool UITextView::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    auto window = this->window();
    if (!window)
        return false;
    // Holds the view through the delegate calls below, which may drop the last other reference to
    // it.
    auto keep = sharedView();
    // The delegate is asked before anything changes, so a refusal leaves the window's first
    // responder as it was.
    if (auto delegate = this->delegate.lock(); delegate && !delegate->textViewShouldBeginEditing(*this))
        return false;
    UIWindow::ResponderChange change(window);
    if (!UIView::becomeFirstResponder())
        return false;
    // Set before the delegate hears of it, so text it inserts from textViewDidBeginEditing is
    // accepted.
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
    // Under a forced end, as in endEditing(true), the delegate is not asked, but it is still told
    // below that editing ended.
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

void UITextView::textDidChange()
{
    // Scrolling comes first, so the delegate and the notification's observers read a
    // contentOffsetY that fits the new text.
    scrollToCaret();
    setNeedsDisplay();
    if (auto delegate = this->delegate.lock())
        delegate->textViewDidChange(*this);
    Foundation::NotificationCenter::defaultCenter().post(UITextViewTextDidChangeNotification, this);
}

void UITextView::selectionDidChange()
{
    scrollToCaret();
    setNeedsDisplay();
    if (auto delegate = this->delegate.lock())
        delegate->textViewDidChangeSelection(*this);
}

void UITextView::insertText(const std::string& text)
{
    if (!m_editing)
        return;
    auto keep = sharedView();
    m_editor.insert(text);
}

void UITextView::deleteBackward()
{
    if (!m_editing)
        return;
    auto keep = sharedView();
    m_editor.deleteBackward();
}

bool UITextView::handleKey(UIKeyboardKey key, UIKeyModifierFlags modifiers)
{
    if (!m_editing)
        return false;
    auto keep = sharedView();
    // Tab is taken before the editor sees it and goes in as text whatever the modifiers.
    if (key == UIKeyboardKey::tab) {
        m_editor.insert("\t");
        return true;
    }
    return m_editor.handleKey(key, modifiers);
}

// MARK: Geometry

CGRect UITextView::caretRect() const
{
    CGRect caret = makeLayout(bounds().width())->caretRect(m_editor.caret());
    // The layout gives a caret without width; here it becomes 2 points wide and at least as high
    // as the font's line.
    return { caret.minX(), caret.minY(), 2, std::max(caret.height(), m_font->lineHeight()) };
}

std::size_t UITextView::offsetAt(CGPoint point) const
{
    // Undoes the origin used in draw: with a top inset of 8 and m_offsetY at 40, a touch at y 20
    // is at 52 in the layout.
    return makeLayout(bounds().width())
        ->offsetAt({ point.x - m_textContainerInset.left - m_textContainer.lineFragmentPadding,
            point.y - m_textContainerInset.top + m_offsetY });
}

std::size_t UITextView::offsetOnAdjacentLine(std::size_t offset, int lines) const
{
    auto layout = makeLayout(bounds().width());
    CGRect caret = layout->caretRect(offset);
    // Aims half a line beyond the caret's line, keeping its x. For a caret from 14 to 28, up looks
    // at 7 and down at 35. Only the sign of `lines` counts, so this moves by one line.
    CGFloat y = lines < 0 ? caret.minY() - caret.height() / 2 : caret.maxY() + caret.height() / 2;
    // Above the first line there is nowhere to go but the start of the text.
    if (y < 0)
        return 0;
    return layout->offsetAt({ caret.minX(), y });
}

void UITextView::scrollToCaret()
{
    if (!isScrollEnabled) {
        m_offsetY = 0;
        return;
    }
    CGRect caret = caretRect();
    CGFloat visible = bounds().height() - m_textContainerInset.vertical();
    // A caret ending at 120 in a visible height of 84 moves the offset to 36. The top edge is
    // checked second, so it wins when the caret is taller than the visible space.
    if (caret.maxY() - m_offsetY > visible)
        m_offsetY = caret.maxY() - visible;
    if (caret.minY() < m_offsetY)
        m_offsetY = caret.minY();
    m_offsetY = std::max(0.0, m_offsetY);
}

// MARK: Touches

void UITextView::touchesBegan(const UITouches& touches, const UIEvent*)
{
    if (touches.empty() || !m_editing)
        return;
    m_editor.press(offsetAt(touches.front()->location(this)), touches.front()->tapCount());
}

void UITextView::touchesMoved(const UITouches& touches, const UIEvent*)
{
    if (touches.empty() || !m_editing)
        return;
    m_editor.drag(offsetAt(touches.front()->location(this)));
}

void UITextView::touchesEnded(const UITouches& touches, const UIEvent*)
{
    // While editing, touchesBegan has already placed the caret. This handles the tap that starts
    // editing, which must end inside the view.
    if (touches.empty() || !isSelectable || m_editing)
        return;
    CGPoint point = touches.front()->location(this);
    if (!bounds().contains(point) || !becomeFirstResponder())
        return;
    // A tap count of 1 is passed whatever the touch reports, so the tap that starts editing counts
    // as a single one.
    m_editor.press(offsetAt(point), 1);
}

CGSize UITextView::sizeThatFits(CGSize size) const
{
    CGFloat width = size.width > 0 ? size.width : bounds().width();
    TextLayoutOptions options;
    options.width = layoutWidth(width);
    options.font = m_font;
    // An empty TextLayout has no size, so a space stands in to give an empty view the height of
    // one line.
    TextLayout layout(NSAttributedString(text().empty() ? std::string(" ") : text()), options);
    return { width, std::ceil(layout.size().height) + m_textContainerInset.vertical() };
}

void UITextView::draw(CGRect)
{
    auto* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    CGPoint origin { m_textContainerInset.left + m_textContainer.lineFragmentPadding,
        m_textContainerInset.top - m_offsetY };
    auto layout = makeLayout(bounds().width());
    // Painted before the text so that the glyphs lie on top of the highlight.
    if (m_editing && m_editor.hasSelection()) {
        NSRange selection = m_editor.selectedRange();
        auto highlight = tintColor()->cgColor();
        highlight.alpha *= 0.25;
        context->setFillColor(highlight);
        for (CGRect covered : layout->selectionRects(selection.location, selection.location + selection.length))
            context->fill(covered.offsetBy(origin.x, origin.y));
    }
    layout->draw(context->cairo(), origin);
    if (m_editing && !m_editor.hasSelection()) {
        CGRect caret = caretRect();
        context->setFillColor(tintColor()->cgColor());
        context->fill(CGRect { std::round(origin.x + caret.minX()), origin.y + caret.minY(), 2, caret.height() });
    }
}

} // namespace UIKit
