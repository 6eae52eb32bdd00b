#include "platform/uikit/Text/UITextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Application/UIWindow.h"
#include "platform/uikit/NSStringDrawing.h"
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
    static std::shared_ptr<UIImage> image = [] {
        UIGraphicsImageRenderer renderer({ 14, 14 }, { 3, false });
        return renderer.image([](UIGraphicsContext& context) {
            context.setFillColor(CoreGraphics::CGColor { 0.56, 0.56, 0.58, 1 });
            context.fill(UIBezierPath::ovalIn({ 0, 0, 14, 14 }).cgPath());
            cairo_t* cr = context.cairo();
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
{ }

// MARK: Properties

void UITextField::setText(std::string text)
{
    m_text = TextEditing::printable(text, false);
    m_caret = m_text.size();
    updateClearButton();
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

void UITextField::setPlaceholder(std::string placeholder)
{
    m_placeholder = std::move(placeholder);
    m_attributedPlaceholder.reset();
    setNeedsDisplay();
}

void UITextField::setAttributedPlaceholder(std::optional<NSAttributedString> placeholder)
{
    m_attributedPlaceholder = std::move(placeholder);
    m_placeholder = m_attributedPlaceholder ? m_attributedPlaceholder->string() : "";
    setNeedsDisplay();
}

void UITextField::setFont(std::shared_ptr<UIFont> font)
{
    m_font = font ? std::move(font) : UIFont::systemFont(17);
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

void UITextField::setTextColor(std::shared_ptr<UIColor> color)
{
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
    setNeedsDisplay();
}

const std::shared_ptr<UIButton>& UITextField::clearButton()
{
    if (!m_clearButton) {
        m_clearButton = UIButton::create(UIButton::ButtonType::custom);
        m_clearButton->setImage(clearButtonImage(), UIControl::State::normal);
        m_clearButton->accessibilityIdentifier = "Clear text";
        std::weak_ptr<UIView> weak = sharedView();
        m_clearButton->addAction(
            [weak](UIControl&) {
                if (auto field = std::static_pointer_cast<UITextField>(weak.lock()))
                    field->clearText();
            },
            UIControl::Event::touchUpInside);
        m_clearButton->setHidden(true);
        addSubview(m_clearButton);
    }
    return m_clearButton;
}

bool UITextField::clearButtonShown() const
{
    if (m_text.empty())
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
    if (m_clearButtonMode == ViewMode::never && !m_clearButton)
        return;
    clearButton()->setHidden(!clearButtonShown());
    setNeedsLayout();
}

// MARK: Editing

bool UITextField::canBecomeFirstResponder() const
{
    return isEnabled() && isUserInteractionEnabled;
}

bool UITextField::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    auto window = this->window();
    if (!window)
        return false;
    auto keep = sharedView();
    if (auto delegate = this->delegate.lock(); delegate && !delegate->textFieldShouldBeginEditing(*this))
        return false;
    UIWindow::ResponderChange change(window);
    if (!UIControl::becomeFirstResponder())
        return false;
    m_editing = true;
    if (clearsOnBeginEditing)
        m_text.clear();
    m_caret = m_text.size();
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
    if (!TextEditing::isForcingResignation()) {
        if (auto delegate = this->delegate.lock(); delegate && !delegate->textFieldShouldEndEditing(*this))
            return false;
    }
    UIWindow::ResponderChange change(window());
    UIControl::resignFirstResponder();
    m_editing = false;
    updateClearButton();
    setNeedsDisplay();
    if (auto delegate = this->delegate.lock())
        delegate->textFieldDidEndEditing(*this);
    sendActions(Event::editingDidEnd);
    Foundation::NotificationCenter::defaultCenter().post(UITextFieldTextDidEndEditingNotification, this);
    return true;
}

void UITextField::endTracking(UITouch* touch, const UIEvent*)
{
    if (touch && isTouchInside())
        becomeFirstResponder();
}

bool UITextField::replace(NSRange range, const std::string& replacement)
{
    range.location = std::min(range.location, m_text.size());
    range.length = std::min(range.length, m_text.size() - range.location);
    if (auto delegate = this->delegate.lock();
        delegate && !delegate->shouldChangeCharactersIn(*this, range, replacement))
        return false;
    m_text.replace(range.location, range.length, replacement);
    m_caret = range.location + replacement.size();
    updateClearButton();
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
    sendActions(Event::editingChanged);
    Foundation::NotificationCenter::defaultCenter().post(UITextFieldTextDidChangeNotification, this);
    return true;
}

void UITextField::insertText(const std::string& text)
{
    if (!m_editing)
        return;
    auto keep = sharedView();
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
    std::string clean = TextEditing::printable(text, false);
    if (clean.empty())
        return;
    replace({ m_caret, 0 }, clean);
}

void UITextField::deleteBackward()
{
    if (!m_editing || m_caret == 0)
        return;
    std::size_t start = TextEditing::previousCharacter(m_text, m_caret);
    replace({ start, m_caret - start }, "");
}

bool UITextField::handleKey(UIKeyboardKey key)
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
    case UIKeyboardKey::home:
    case UIKeyboardKey::upArrow:
        m_caret = 0;
        break;
    case UIKeyboardKey::end:
    case UIKeyboardKey::downArrow:
        m_caret = m_text.size();
        break;
    case UIKeyboardKey::deleteForward:
        if (m_caret < m_text.size())
            replace({ m_caret, TextEditing::nextCharacter(m_text, m_caret) - m_caret }, "");
        break;
    default:
        return false;
    }
    setNeedsDisplay();
    return true;
}

void UITextField::clearText()
{
    auto keep = sharedView();
    if (auto delegate = this->delegate.lock(); delegate && !delegate->textFieldShouldClear(*this))
        return;
    if (!m_editing && !becomeFirstResponder())
        return;
    if (!m_text.empty())
        replace({ 0, m_text.size() }, "");
}

// MARK: Layout and drawing

CGRect UITextField::textRect(const CGRect& bounds) const
{
    CGFloat inset = m_borderStyle == BorderStyle::roundedRect ? 7
        : m_borderStyle == BorderStyle::none                  ? 0
                                                              : 2;
    CGRect rect = bounds.insetBy(inset, 0);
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
    CGFloat height = std::ceil(m_font->lineHeight()) + (m_borderStyle == BorderStyle::roundedRect ? 14 : 4);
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
        return m_text;
    std::string dots;
    for (std::size_t i = 0; i < m_text.size(); i = TextEditing::nextCharacter(m_text, i))
        dots += "\u2022";
    return dots;
}

CGFloat UITextField::textOffsetFor(const CGRect& rect) const
{
    std::string shown = displayedText();
    CGFloat width = NSStringDrawing::size(shown, textAttributes()).width;
    if (width <= rect.width()) {
        switch (m_textAlignment) {
        case NSTextAlignment::center:
            return (rect.width() - width) / 2;
        case NSTextAlignment::right:
            return rect.width() - width;
        default:
            return 0;
        }
    }
    if (!m_editing)
        return 0;
    // Scrolled so the caret stays in view.
    std::string before = m_secure ? displayedText().substr(0, 0) : m_text.substr(0, m_caret);
    if (m_secure) {
        for (std::size_t i = 0; i < m_caret; i = TextEditing::nextCharacter(m_text, i))
            before += "\u2022";
    }
    CGFloat caret = NSStringDrawing::size(before, textAttributes()).width;
    return std::min(0.0, rect.width() - 2 - caret);
}

void UITextField::draw(CGRect)
{
    auto* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    CGRect bounds = this->bounds();
    switch (m_borderStyle) {
    case BorderStyle::roundedRect:
        if (!backgroundColor()) {
            context->setFillColor(CoreGraphics::CGColor::white());
            context->fill(UIBezierPath::roundedRect(bounds, 5).cgPath());
        }
        context->setStrokeColor(CoreGraphics::CGColor { 0.8, 0.8, 0.8, 1 });
        context->setLineWidth(1);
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

    CGRect rect = m_editing ? editingRect(bounds) : textRect(bounds);
    CGFloat lineHeight = m_font->lineHeight();
    CGFloat top = rect.midY() - lineHeight / 2;
    context->saveGState();
    context->clip(rect.insetBy(0, std::min(0.0, (rect.height() - lineHeight) / 2)));
    if (m_text.empty()) {
        if (m_attributedPlaceholder) {
            NSAttributedString placeholder = *m_attributedPlaceholder;
            TextAttributes defaults;
            defaults.font = m_font;
            NSStringDrawing::draw(placeholder, { rect.minX(), top, rect.width(), lineHeight * 2 });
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
    CGFloat offset = textOffsetFor(rect);
    if (!m_text.empty())
        NSStringDrawing::draw(displayedText(), CGPoint { rect.minX() + offset, top }, textAttributes());
    if (m_editing) {
        std::string before;
        if (m_secure) {
            for (std::size_t i = 0; i < m_caret; i = TextEditing::nextCharacter(m_text, i))
                before += "\u2022";
        } else {
            before = m_text.substr(0, m_caret);
        }
        CGFloat x = rect.minX() + offset + NSStringDrawing::size(before, textAttributes()).width;
        if (m_text.empty() && m_textAlignment == NSTextAlignment::center)
            x = rect.midX();
        context->setFillColor(tintColor()->cgColor());
        context->fill(CGRect { std::round(x), top, 2, lineHeight });
    }
    context->restoreGState();
}

} // namespace UIKit
