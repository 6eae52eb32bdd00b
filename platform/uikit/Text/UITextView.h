#pragma once

// Editable text over several lines, wrapped to the view's width inside the text container's insets:
// a tap makes it first responder with the caret where the finger lifted, a drag or a double tap
// selects, the keys move, select, copy, cut and paste (see TextEditor), return inserts a line break,
// and its delegate hears of every change. It scrolls itself to keep the caret in view.
#include "platform/uikit/NSAttributedString.h"
#include "platform/uikit/Text/TextEditor.h"
#include "platform/uikit/Text/UIKeyInput.h"
#include "platform/uikit/Text/UIKeyboard.h"
#include "platform/uikit/Text/UITextFieldDelegate.h"
#include "platform/uikit/UIView.h"

namespace UIKit {

class TextLayout;
class UITextView;

inline constexpr const char* UITextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";

class UITextViewDelegate {
public:
    virtual ~UITextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(UITextView&) { return true; }
    virtual void textViewDidBeginEditing(UITextView&) { }
    virtual bool textViewShouldEndEditing(UITextView&) { return true; }
    virtual void textViewDidEndEditing(UITextView&) { }
    virtual bool shouldChangeTextIn(UITextView&, NSRange /*range*/, const std::string& /*replacement*/)
    {
        return true;
    }
    virtual void textViewDidChange(UITextView&) { }
    virtual void textViewDidChangeSelection(UITextView&) { }
};

struct NSTextContainer {
    // Space at each end of every line, inside the container insets.
    CGFloat lineFragmentPadding { 5 };
};

class UITextView : public UIView, public UIKeyInput {
public:
    static std::shared_ptr<UITextView> create(const CGRect& frame = {});

    const std::string& text() const { return m_editor.text(); }
    // Sets the text without delegate calls, with the caret at its end.
    void setText(std::string);
    const std::shared_ptr<UIFont>& font() const { return m_font; }
    void setFont(std::shared_ptr<UIFont>);
    const std::shared_ptr<UIColor>& textColor() const { return m_textColor; }
    void setTextColor(std::shared_ptr<UIColor>);
    NSTextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(NSTextAlignment);
    bool isEditable { true };
    bool isSelectable { true };
    bool isScrollEnabled { true };
    UIEdgeInsets textContainerInset() const { return m_textContainerInset; }
    void setTextContainerInset(UIEdgeInsets);
    NSTextContainer& textContainer() { return m_textContainer; }

    UIKeyboardType keyboardType { UIKeyboardType::defaultType };
    UIReturnKeyType returnKeyType { UIReturnKeyType::defaultKey };
    UIKeyboardAppearance keyboardAppearance { UIKeyboardAppearance::defaultAppearance };
    UITextAutocapitalizationType autocapitalizationType { UITextAutocapitalizationType::sentences };
    UITextAutocorrectionType autocorrectionType { UITextAutocorrectionType::defaultType };

    std::weak_ptr<UITextViewDelegate> delegate;

    bool isEditing() const { return m_editing; }
    std::size_t caretOffset() const { return m_editor.caret(); }
    NSRange selectedRange() const { return m_editor.selectedRange(); }
    // Selecting, copying, cutting and pasting, as the keys and the pointer do.
    TextEditor& editor() { return m_editor; }
    // How far the text is scrolled up to keep the caret in view.
    CGFloat contentOffsetY() const { return m_offsetY; }

    bool canBecomeFirstResponder() const override { return isEditable && isUserInteractionEnabled; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    bool hasText() const override { return !text().empty(); }
    void insertText(const std::string&) override;
    void deleteBackward() override;
    bool handleKey(UIKeyboardKey, UIKeyModifierFlags) override;

    void touchesBegan(const UITouches&, const UIEvent*) override;
    void touchesMoved(const UITouches&, const UIEvent*) override;
    void touchesEnded(const UITouches&, const UIEvent*) override;

    CGSize sizeThatFits(CGSize) const override;
    void draw(CGRect) override;
    void tintColorDidChange() override { setNeedsDisplay(); }

protected:
    explicit UITextView(const CGRect& frame);

private:
    void textDidChange();
    void selectionDidChange();
    CGFloat layoutWidth(CGFloat viewWidth) const;
    std::unique_ptr<TextLayout> makeLayout(CGFloat viewWidth) const;
    // The caret's rectangle in the layout's space (before scrolling).
    CGRect caretRect() const;
    std::size_t offsetAt(CGPoint pointInView) const;
    std::size_t offsetOnAdjacentLine(std::size_t offset, int lines) const;
    void scrollToCaret();

    TextEditor m_editor { true };
    std::shared_ptr<UIFont> m_font;
    std::shared_ptr<UIColor> m_textColor;
    NSTextAlignment m_textAlignment { NSTextAlignment::natural };
    UIEdgeInsets m_textContainerInset { 8, 0, 8, 0 };
    NSTextContainer m_textContainer;
    bool m_editing { false };
    CGFloat m_offsetY { 0 };
};

} // namespace UIKit
