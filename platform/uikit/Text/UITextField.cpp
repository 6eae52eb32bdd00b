/*
 * Shows one line of text and turns touches and keys into edits on m_editor, which holds the text
 * and the selection. Edits come back through the callbacks set in the constructor: one asks the
 * delegate, one refreshes the field and announces the change, one redraws. m_editing is set once
 * the window has made the field first responder, and typed input is ignored until then. Drawing,
 * caret placement and hit testing each lay out the displayed text anew; for secure entry,
 * displayedOffset and textOffset translate between its bytes and the real ones.
 */
#include "platform/uikit/Text/UITextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Application/UIWindow.h"
#include "platform/uikit/NSStringDrawing.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/Text/UITextEditing.h"
#include "platform/uikit/UIBezierPath.h"
#include "platform/uikit/UIGraphicsContext.h"
#include "platform/uikit/UIGraphicsImageRenderer.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

namespace {

constexpr CGFloat clearButtonSide = 19;

std::shared_ptr<UIImage> clearButtonImage()
{
    // Drawn once, on first use, and shared by all the fields after that.
    static std::shared_ptr<UIImage> image = [] {
        UIGraphicsImageRenderer renderer({ 14, 14 }, { 3, false });
        return renderer.image([](UIGraphicsContext& context) {
            context.setFillColor(CoreGraphics::CGColor { 0.56, 0.56, 0.58, 1 });
            context.fill(UIBezierPath::ovalIn({ 0, 0, 14, 14 }).cgPath());
            cairo_t* cr = context.cairo();
            // Erases instead of painting, so the cross is a hole in the grey disc and what lies
            // behind the button shows through.
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_set_line_width(cr, 1.6);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_move_to(cr, 4.5, 4.5);
            cairo_line_to(cr, 9.5, 9.5);
            cairo_move_to(cr, 9.5, 4.5);
            cairo_line_to(cr, 4.5, 9.5);
            cairo_stroke(cr);
        });
    }();
    return image;
}

} // namespace

std::shared_ptr<UITextField> UITextField::create(const CGRect& frame)
{
    return std::shared_ptr<UITextField>(new UITextField(frame));
}

UITextField::UITextField(const CGRect& frame)
    : UIControl(frame)
    , m_font(UIFont::systemFont(17))
{
    // Capturing this is enough, since m_editor is a member and goes with the field. Without a
    // delegate, or once it is gone, the change is allowed.
    m_editor.shouldReplace = [this](NSRange range, const std::string& replacement) {
        auto delegate = this->delegate.lock();
        return !delegate || delegate->shouldChangeCharactersIn(*this, range, replacement);
    };
    m_editor.textDidChange = [this] { textDidChange(); };
    m_editor.selectionDidChange = [this] { setNeedsDisplay(); };
}

// MARK: Properties

void UITextField::setText(std::string text)
{
    // The steps after this are those of textDidChange, without its control event and notification.
    m_editor.setText(text);
    updateClearButton();
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

void UITextField::setPlaceholder(std::string placeholder)
{
    m_placeholder = std::move(placeholder);
    // draw prefers the attributed placeholder, so one left here would hide the new text.
    m_attributedPlaceholder.reset();
    setNeedsDisplay();
}

void UITextField::setAttributedPlaceholder(std::optional<NSAttributedString> placeholder)
{
    m_attributedPlaceholder = std::move(placeholder);
    // Keeps placeholder() in step with the attributed text; nil empties both.
    m_placeholder = m_attributedPlaceholder ? m_attributedPlaceholder->string() : "";
    setNeedsDisplay();
}

void UITextField::setFont(std::shared_ptr<UIFont> font)
{
    // m_font must not be null, because measuring and drawing use it unchecked; null brings back
    // the default font.
    m_font = font ? std::move(font) : UIFont::systemFont(17);
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

void UITextField::setTextColor(std::shared_ptr<UIColor> color)
{
    // Null is allowed: textAttributes and makeLayout then use the label colour.
    m_textColor = std::move(color);
    setNeedsDisplay();
}

void UITextField::setTextAlignment(NSTextAlignment alignment)
{
    m_textAlignment = alignment;
    setNeedsDisplay();
}

void UITextField::setBorderStyle(BorderStyle style)
{
    m_borderStyle = style;
    setNeedsLayout();
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

void UITextField::setClearButtonMode(ViewMode mode)
{
    m_clearButtonMode = mode;
    updateClearButton();
}

void UITextField::setSecureTextEntry(bool secure)
{
    m_secure = secure;
    // Copying is turned off together with showing dots, and allowed again when the text is shown.
    m_editor.allowsCopy = !secure;
    setNeedsDisplay();
}

const std::shared_ptr<UIButton>& UITextField::clearButton()
{
    // Made on first call. It needs sharedView(), so the field must already be owned by a
    // shared_ptr; the constructor is too early for this.
    if (!m_clearButton) {
        m_clearButton = UIButton::create(UIButton::ButtonType::custom);
        m_clearButton->setImage(clearButtonImage(), UIControl::State::normal);
        m_clearButton->accessibilityIdentifier = "Clear text";
        // The field owns the button and the button owns its action, so a strong pointer here would
        // be a cycle that keeps both alive.
        std::weak_ptr<UIView> weak = sharedView();
        m_clearButton->addAction(
            [weak](UIControl&) {
                if (auto field = std::static_pointer_cast<UITextField>(weak.lock()))
                    field->clearText();
            },
            UIControl::Event::touchUpInside);
        // Starts hidden; updateClearButton decides when it shows.
        m_clearButton->setHidden(true);
        addSubview(m_clearButton);
    }
    return m_clearButton;
}

bool UITextField::clearButtonShown() const
{
    // An empty field has nothing to clear, so the button stays away even in the mode `always`.
    if (text().empty())
        return false;
    switch (m_clearButtonMode) {
    case ViewMode::never:
        return false;
    case ViewMode::whileEditing:
        return m_editing;
    case ViewMode::unlessEditing:
        return !m_editing;
    case ViewMode::always:
        return true;
    }
    return false;
}

void UITextField::updateClearButton()
{
    // Saves making a button for a field that never shows one. A button that already exists goes on
    // to be hidden when the mode turns to `never`.
    if (m_clearButtonMode == ViewMode::never && !m_clearButton)
        return;
    clearButton()->setHidden(!clearButtonShown());
    // The button gets its frame in layoutSubviews, so a newly made or newly shown one needs a
    // layout pass.
    setNeedsLayout();
}

// MARK: Editing

bool UITextField::canBecomeFirstResponder() const
{
    return isEnabled() && isUserInteractionEnabled;
}

bool UITextField::becomeFirstResponder()
{
    // Already editing: succeeds without asking the delegate or announcing the beginning again.
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    // Checked before the delegate is asked, so it isn't consulted about a field that has no window
    // to take the keyboard from.
    auto window = this->window();
    if (!window)
        return false;
    // The callbacks below may drop the last outside reference to the field; this holds it until
    // the method returns.
    auto keep = sharedView();
    if (auto delegate = this->delegate.lock(); delegate && !delegate->textFieldShouldBeginEditing(*this))
        return false;
    UIWindow::ResponderChange change(window);
    if (!UIControl::becomeFirstResponder())
        return false;
    // Set only after the window has accepted the field, and before the delegate and the listeners
    // run, so that they see isEditing() as true.
    m_editing = true;
    if (clearsOnBeginEditing)
        m_editor.setText("");
    // Comes after the clearing, so the caret's offset is measured on the text that remains: 0 when
    // it was cleared.
    m_editor.setSelectedRange({ text().size(), 0 });
    updateClearButton();
    setNeedsDisplay();
    if (auto delegate = this->delegate.lock())
        delegate->textFieldDidBeginEditing(*this);
    sendActions(Event::editingDidBegin);
    Foundation::NotificationCenter::defaultCenter().post(UITextFieldTextDidBeginEditingNotification, this);
    return true;
}

bool UITextField::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    auto keep = sharedView();
    // A forced resignation doesn't ask the delegate, which could otherwise keep the keyboard here
    // by answering no.
    if (!TextEditing::isForcingResignation()) {
        if (auto delegate = this->delegate.lock(); delegate && !delegate->textFieldShouldEndEditing(*this))
            return false;
    }
    UIWindow::ResponderChange change(window());
    UIControl::resignFirstResponder();
    // Cleared before the delegate hears of the end, so the clear button and isEditing() already
    // show the finished state.
    m_editing = false;
    updateClearButton();
    setNeedsDisplay();
    if (auto delegate = this->delegate.lock())
        delegate->textFieldDidEndEditing(*this);
    sendActions(Event::editingDidEnd);
    Foundation::NotificationCenter::defaultCenter().post(UITextFieldTextDidEndEditingNotification, this);
    return true;
}

bool UITextField::beginTracking(UITouch& touch, const UIEvent*)
{
    // A press moves the caret only while editing. Tracking goes on either way, so that endTracking
    // can start editing when the touch ends.
    if (m_editing)
        m_editor.press(offsetAt(touch.location(this)), touch.tapCount());
    return true;
}

bool UITextField::continueTracking(UITouch& touch, const UIEvent*)
{
    if (m_editing)
        m_editor.drag(offsetAt(touch.location(this)));
    return true;
}

void UITextField::endTracking(UITouch* touch, const UIEvent*)
{
    // While editing, beginTracking has already handled the press. A touch that is missing or ended
    // outside doesn't start editing.
    if (!touch || !isTouchInside() || m_editing)
        return;
    // becomeFirstResponder puts the caret at the end; this moves it to where the tap was. A field
    // that clears on beginning has no text left to point into.
    if (becomeFirstResponder() && !clearsOnBeginEditing)
        m_editor.press(offsetAt(touch->location(this)), 1);
}

void UITextField::textDidChange()
{
    // The field's own state is brought up to date first, since the listeners told below may read
    // it.
    updateClearButton();
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
    sendActions(Event::editingChanged);
    Foundation::NotificationCenter::defaultCenter().post(UITextFieldTextDidChangeNotification, this);
}

void UITextField::insertText(const std::string& text)
{
    if (!m_editing)
        return;
    // Delegates and actions run during the edit and may release the field; deleteBackward and
    // handleKey hold it for the same reason.
    auto keep = sharedView();
    // The return key isn't inserted. The delegate may stop it here; otherwise editing ends only if
    // someone listens for editingDidEndOnExit. Only a text that is exactly one line break counts
    // as return.
    if (text == "\n") {
        auto delegate = this->delegate.lock();
        if (delegate && !delegate->textFieldShouldReturn(*this))
            return;
        if (allControlEvents() & Event::editingDidEndOnExit) {
            sendActions(Event::editingDidEndOnExit);
            resignFirstResponder();
        }
        return;
    }
    m_editor.insert(text);
}

void UITextField::deleteBackward()
{
    if (!m_editing)
        return;
    auto keep = sharedView();
    m_editor.deleteBackward();
}

bool UITextField::handleKey(UIKeyboardKey key, UIKeyModifierFlags modifiers)
{
    if (!m_editing)
        return false;
    auto keep = sharedView();
    return m_editor.handleKey(key, modifiers);
}

void UITextField::clearText()
{
    auto keep = sharedView();
    // Asked first, so that a refusal leaves both the text and the keyboard as they were.
    if (auto delegate = this->delegate.lock(); delegate && !delegate->textFieldShouldClear(*this))
        return;
    // Clearing goes on in an editing field. One that can't begin, for example because its delegate
    // refuses, keeps its text.
    if (!m_editing && !becomeFirstResponder())
        return;
    // Deletes as a key press would, through the editor, instead of replacing the text with
    // setText.
    m_editor.selectAll();
    m_editor.deleteBackward();
}

// MARK: Layout and drawing

CGRect UITextField::textRect(const CGRect& bounds) const
{
    CGFloat inset = m_borderStyle == BorderStyle::roundedRect ? 7
        : m_borderStyle == BorderStyle::none                  ? 0
                                                              : 2;
    CGRect rect = bounds.insetBy(inset, 0);
    // The text stops at the button's left edge. For a rounded field 200 wide at 0, the text starts
    // at 7 and the button at 200 - 5 - 19 = 176, leaving 169 instead of 186. The max keeps a very
    // narrow field from a negative width.
    if (clearButtonShown())
        rect.size.width = std::max(0.0, clearButtonRect(bounds).minX() - rect.minX());
    return rect;
}

CGRect UITextField::clearButtonRect(const CGRect& bounds) const
{
    CGFloat inset = m_borderStyle == BorderStyle::roundedRect ? 5 : 0;
    return { bounds.maxX() - inset - clearButtonSide, bounds.midY() - clearButtonSide / 2, clearButtonSide,
        clearButtonSide };
}

CGSize UITextField::intrinsicContentSize() const
{
    // The 14 is the rounded border's inset of 7 on both sides, used for the height as well.
    CGFloat height = std::ceil(m_font->lineHeight()) + (m_borderStyle == BorderStyle::roundedRect ? 14 : 4);
    // Measures the displayed text, so a secure field is sized by its dots and not by what they
    // hide.
    CGFloat width = std::ceil(NSStringDrawing::size(displayedText(), textAttributes()).width)
        + (m_borderStyle == BorderStyle::roundedRect ? 14 : 4);
    return { width, height };
}

CGSize UITextField::sizeThatFits(CGSize) const
{
    return intrinsicContentSize();
}

void UITextField::layoutSubviews()
{
    UIControl::layoutSubviews();
    if (m_clearButton)
        m_clearButton->setFrame(clearButtonRect(bounds()));
}

TextAttributes UITextField::textAttributes() const
{
    TextAttributes attributes;
    attributes.font = m_font;
    attributes.foregroundColor = m_textColor ? m_textColor : UIColor::label();
    return attributes;
}

std::string UITextField::displayedText() const
{
    if (!m_secure)
        return text();
    std::string dots;
    // One dot for each code point, not each byte: "é" takes two bytes and gives one dot.
    for (std::size_t i = 0; i < text().size(); i = TextEditing::nextCharacter(text(), i))
        dots += "\u2022";
    return dots;
}

std::size_t UITextField::displayedOffset(std::size_t offset) const
{
    if (!m_secure)
        return offset;
    // Counts the characters before the offset, then the bytes of as many dots. In "éa", offset 2
    // is after one character, and a dot takes 3 bytes, so the result is 3.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < offset && i < text().size(); i = TextEditing::nextCharacter(text(), i))
        ++characters;
    return characters * std::string("\u2022").size();
}

std::size_t UITextField::textOffset(std::size_t offset) const
{
    if (!m_secure)
        return offset;
    // The way back from displayedOffset: 3 bytes of dots are one character, and one step through
    // "éa" ends at 2. The division rounds an offset inside a dot down to its start.
    std::size_t characters = offset / std::string("\u2022").size();
    std::size_t i = 0;
    for (; characters > 0 && i < text().size(); --characters)
        i = TextEditing::nextCharacter(text(), i);
    return i;
}

std::unique_ptr<TextLayout> UITextField::makeLayout() const
{
    // Nothing is cached, so a change of text, font or secure entry needs no layout to be thrown
    // away.
    TextLayoutOptions options;
    options.numberOfLines = 1;
    options.font = m_font;
    options.textColor = m_textColor ? m_textColor : UIColor::label();
    return std::make_unique<TextLayout>(NSAttributedString(displayedText(), textAttributes()), options);
}

CGRect UITextField::textFrame() const
{
    // draw, caretRect and offsetAt share this frame, which keeps the caret and taps on the drawn
    // text when a subclass overrides editingRect.
    return m_editing ? editingRect(bounds()) : textRect(bounds());
}

CGPoint UITextField::lineOrigin(const CGRect& frame, const TextLayout& layout) const
{
    CGFloat top = frame.midY() - m_font->lineHeight() / 2;
    CGFloat width = layout.size().width;
    // Alignment matters only while the line fits; a longer one starts at the left edge or is
    // scrolled.
    if (width <= frame.width()) {
        CGFloat spare = frame.width() - width;
        CGFloat x = m_textAlignment == NSTextAlignment::center ? spare / 2
            : m_textAlignment == NSTextAlignment::right        ? spare
                                                               : 0;
        return { frame.minX() + x, top };
    }
    if (!m_editing)
        return { frame.minX(), top };
    // Scrolled so the caret stays in view.
    CGFloat caret = layout.caretRect(displayedOffset(m_editor.caret())).minX();
    // The 2 is the caret's width. In a frame 100 wide, a caret at 150 shifts the line by 100 - 2 -
    // 150 = -52 and is drawn at 98, just inside. A caret at 60 gives 38, which the min turns into
    // no shift.
    return { frame.minX() + std::min(0.0, frame.width() - 2 - caret), top };
}

CGRect UITextField::caretRect() const
{
    CGRect frame = textFrame();
    auto layout = makeLayout();
    CGPoint origin = lineOrigin(frame, *layout);
    // Empty centred text has its caret in the middle of the frame, without asking the layout.
    if (text().empty() && m_textAlignment == NSTextAlignment::center)
        return { std::round(frame.midX()), origin.y, 2, m_font->lineHeight() };
    CGRect caret = layout->caretRect(displayedOffset(m_editor.caret()));
    return { std::round(origin.x + caret.minX()), origin.y, 2, m_font->lineHeight() };
}

std::size_t UITextField::offsetAt(CGPoint point) const
{
    auto layout = makeLayout();
    // Taking the origin away undoes both alignment and scrolling: with the line shifted by -52, a
    // tap 10 into the frame is 62 into the line. The layout answers in displayed bytes, which
    // textOffset turns into an offset in the real text.
    CGPoint origin = lineOrigin(textFrame(), *layout);
    // Any height of the field picks from its one line.
    return textOffset(layout->offsetAt({ point.x - origin.x, m_font->lineHeight() / 2 }));
}

void UITextField::draw(CGRect)
{
    auto* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    CGRect bounds = this->bounds();
    switch (m_borderStyle) {
    case BorderStyle::roundedRect:
        // The white fill is only a default; a background colour that has been set is left visible.
        if (!backgroundColor()) {
            context->setFillColor(CoreGraphics::CGColor::white());
            context->fill(UIBezierPath::roundedRect(bounds, 5).cgPath());
        }
        context->setStrokeColor(CoreGraphics::CGColor { 0.8, 0.8, 0.8, 1 });
        context->setLineWidth(1);
        // Half a point in, so that the stroke of width 1 lies wholly within the bounds.
        context->stroke(UIBezierPath::roundedRect(bounds.insetBy(0.5, 0.5), 5).cgPath());
        break;
    case BorderStyle::line:
    case BorderStyle::bezel:
        context->setStrokeColor(m_borderStyle == BorderStyle::line
                ? CoreGraphics::CGColor::black()
                : CoreGraphics::CGColor { 0.6, 0.6, 0.6, 1 });
        context->setLineWidth(1);
        context->stroke(bounds.insetBy(0.5, 0.5));
        break;
    case BorderStyle::none:
        break;
    }

    CGRect rect = textFrame();
    CGFloat lineHeight = m_font->lineHeight();
    CGFloat top = rect.midY() - lineHeight / 2;
    context->saveGState();
    // Cuts off the scrolled line at the sides. If the line is taller than the frame the clip grows
    // to fit it: height 20 and line height 24 give an inset of -2, so 2 more above and below.
    context->clip(rect.insetBy(0, std::min(0.0, (rect.height() - lineHeight) / 2)));
    if (text().empty()) {
        if (m_attributedPlaceholder) {
            NSStringDrawing::draw(*m_attributedPlaceholder, { rect.minX(), top, rect.width(), lineHeight * 2 });
        } else if (!m_placeholder.empty()) {
            TextAttributes attributes = textAttributes();
            attributes.foregroundColor = UIColor::placeholderText();
            CGFloat width = NSStringDrawing::size(m_placeholder, attributes).width;
            CGFloat x = rect.minX();
            if (m_textAlignment == NSTextAlignment::center)
                x += std::max(0.0, (rect.width() - width) / 2);
            else if (m_textAlignment == NSTextAlignment::right)
                x += std::max(0.0, rect.width() - width);
            NSStringDrawing::draw(m_placeholder, CGPoint { x, top }, attributes);
        }
    }
    auto layout = makeLayout();
    CGPoint origin = lineOrigin(rect, *layout);
    // Filled before the text is drawn, so the letters lie on top of the highlight.
    if (m_editing && m_editor.hasSelection()) {
        NSRange selection = m_editor.selectedRange();
        auto highlight = tintColor()->cgColor();
        highlight.alpha *= 0.25;
        context->setFillColor(highlight);
        // The selection is in bytes of the real text, so both ends are converted before the layout
        // is asked. Its rectangles are relative to the line and move with the origin.
        for (CGRect covered : layout->selectionRects(
                 displayedOffset(selection.location), displayedOffset(selection.location + selection.length)))
            context->fill(covered.offsetBy(origin.x, origin.y));
    }
    if (!text().empty())
        layout->draw(context->cairo(), origin);
    // The caret and the highlight exclude each other: a selection shows no caret.
    if (m_editing && !m_editor.hasSelection()) {
        context->setFillColor(tintColor()->cgColor());
        context->fill(caretRect());
    }
    // Ends the clip set above, so that it doesn't reach later drawing in the same context.
    context->restoreGState();
}

} // namespace UIKit
