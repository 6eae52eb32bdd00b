#pragma once

// One line of editable text: a tap makes it first responder (the keyboard's input goes to it) with the
// caret where it was tapped, a drag or a double tap selects, and the keys move, select, copy, cut and
// paste (see TextEditor). Its delegate may refuse beginning, changes, clearing, returning and ending,
// and it sends the editing control events. It shows its placeholder while empty, the caret or the
// selection while editing and, by its mode, a clear button (a button among its direct subviews).
#include "platform/uikit/NSAttributedString.h"
#include "platform/uikit/Text/TextEditor.h"
#include "platform/uikit/Text/UIKeyInput.h"
#include "platform/uikit/Text/UIKeyboard.h"
#include "platform/uikit/Text/UITextFieldDelegate.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIControl.h"

#include <optional>

namespace UIKit {

class TextLayout;

inline constexpr const char* UITextFieldTextDidBeginEditingNotification
    = "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* UITextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
inline constexpr const char* UITextFieldTextDidEndEditingNotification
    = "UITextFieldTextDidEndEditingNotification";

class UITextField : public UIControl, public UIKeyInput {
public:
    enum class BorderStyle {
        none,
        line,
        bezel,
        roundedRect,
    };
    enum class ViewMode {
        never,
        whileEditing,
        unlessEditing,
        always,
    };

    static std::shared_ptr<UITextField> create(const CGRect& frame = {});

    const std::string& text() const { return m_editor.text(); }
    // Sets the text without editing events, with the caret at its end.
    void setText(std::string);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string);
    const std::optional<NSAttributedString>& attributedPlaceholder() const { return m_attributedPlaceholder; }
    void setAttributedPlaceholder(std::optional<NSAttributedString>);
    const std::shared_ptr<UIFont>& font() const { return m_font; }
    void setFont(std::shared_ptr<UIFont>);
    const std::shared_ptr<UIColor>& textColor() const { return m_textColor; }
    void setTextColor(std::shared_ptr<UIColor>);
    NSTextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(NSTextAlignment);
    BorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(BorderStyle);
    ViewMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(ViewMode);
    bool clearsOnBeginEditing { false };
    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool);

    // Keyboard traits: kept for the screens; the desktop's keyboard types anything.
    UIKeyboardType keyboardType { UIKeyboardType::defaultType };
    UIReturnKeyType returnKeyType { UIReturnKeyType::defaultKey };
    UIKeyboardAppearance keyboardAppearance { UIKeyboardAppearance::defaultAppearance };
    UITextAutocapitalizationType autocapitalizationType { UITextAutocapitalizationType::sentences };
    UITextAutocorrectionType autocorrectionType { UITextAutocorrectionType::defaultType };
    bool enablesReturnKeyAutomatically { false };

    std::weak_ptr<UITextFieldDelegate> delegate;

    bool isEditing() const { return m_editing; }
    // The caret (the moving end of the selection), as a byte offset into the text.
    std::size_t caretOffset() const { return m_editor.caret(); }
    NSRange selectedRange() const { return m_editor.selectedRange(); }
    // Selecting, copying, cutting and pasting, as the keys and the pointer do.
    TextEditor& editor() { return m_editor; }
    // Where the caret is drawn, in the field's space.
    CGRect caretRect() const;
    // The clear button, made on first use; shown by `clearButtonMode`.
    const std::shared_ptr<UIButton>& clearButton();

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    bool hasText() const override { return !text().empty(); }
    void insertText(const std::string&) override;
    void deleteBackward() override;
    bool handleKey(UIKeyboardKey, UIKeyModifierFlags) override;

    // Where the text, the placeholder and the clear button go within the bounds.
    virtual CGRect textRect(const CGRect& bounds) const;
    virtual CGRect editingRect(const CGRect& bounds) const { return textRect(bounds); }
    virtual CGRect placeholderRect(const CGRect& bounds) const { return textRect(bounds); }
    virtual CGRect clearButtonRect(const CGRect& bounds) const;

    CGSize intrinsicContentSize() const override;
    CGSize sizeThatFits(CGSize) const override;
    void layoutSubviews() override;
    void draw(CGRect) override;
    void tintColorDidChange() override { setNeedsDisplay(); }

protected:
    explicit UITextField(const CGRect& frame);
    bool beginTracking(UITouch&, const UIEvent*) override;
    bool continueTracking(UITouch&, const UIEvent*) override;
    void endTracking(UITouch*, const UIEvent*) override;

private:
    void textDidChange();
    void clearText();
    void updateClearButton();
    bool clearButtonShown() const;
    TextAttributes textAttributes() const;
    std::string displayedText() const;
    // Offsets into the text and into the shown text, which differ for secure entry.
    std::size_t displayedOffset(std::size_t textOffset) const;
    std::size_t textOffset(std::size_t displayedOffset) const;
    std::unique_ptr<TextLayout> makeLayout() const;
    // The text's frame and where its line starts, scrolled to keep the caret in view.
    CGRect textFrame() const;
    CGPoint lineOrigin(const CGRect& frame, const TextLayout&) const;
    std::size_t offsetAt(CGPoint pointInField) const;

    TextEditor m_editor { false };
    std::string m_placeholder;
    std::optional<NSAttributedString> m_attributedPlaceholder;
    std::shared_ptr<UIFont> m_font;
    std::shared_ptr<UIColor> m_textColor;
    NSTextAlignment m_textAlignment { NSTextAlignment::natural };
    BorderStyle m_borderStyle { BorderStyle::none };
    ViewMode m_clearButtonMode { ViewMode::never };
    bool m_secure { false };
    std::shared_ptr<UIButton> m_clearButton;
    bool m_editing { false };
};

} // namespace UIKit
