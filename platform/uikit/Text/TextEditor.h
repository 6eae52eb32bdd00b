#pragma once

// The editing a text field and a text view share: the text and its selection (an anchor that stays
// and a caret that moves), typing over the selection, deleting, moving and extending with the keys,
// selecting with the pointer, select-all, and copy, cut and paste through the general pasteboard.
// Its owner decides whether a change may happen and hears of changes.
#include "platform/uikit/Text/UITextFieldDelegate.h"
#include "platform/uikit/Text/UIKeyInput.h"

#include <functional>
#include <string>

namespace UIKit {

class TextEditor {
public:
    // A multi-line editor keeps line breaks and tabs; a single-line one drops them.
    explicit TextEditor(bool multiline)
        : m_multiline(multiline)
    { }

    // Asked before every change of the text; the range is in bytes.
    std::function<bool(NSRange, const std::string& replacement)> shouldReplace;
    std::function<void()> textDidChange;
    // After the selection moved without the text changing.
    std::function<void()> selectionDidChange;
    // The offset a line above (-1) or below (+1) `offset`; without it up and down go to the ends.
    std::function<std::size_t(std::size_t offset, int lines)> offsetOnAdjacentLine;
    // Off for secure text, whose characters must not leave the field.
    bool allowsCopy { true };

    const std::string& text() const { return m_text; }
    // Replaces the text without asking, with the caret at its end.
    void setText(const std::string&);
    // In bytes; clamped to the text and to whole characters.
    NSRange selectedRange() const;
    void setSelectedRange(NSRange);
    std::size_t caret() const { return m_caret; }
    bool hasSelection() const { return m_anchor != m_caret; }

    // Typing replaces the selection. Each returns whether the text changed.
    bool insert(const std::string&);
    bool deleteBackward();
    bool deleteForward();
    // Moving keys (extending with Shift), delete forward and the clipboard commands; whether the
    // key was used.
    bool handleKey(UIKeyboardKey, UIKeyModifierFlags);
    void selectAll();
    bool copy() const;
    bool cut();
    bool paste();

    // The pointer: a press puts the caret at `offset` (a second press selects the word there), a
    // drag extends the selection to `offset`.
    void press(std::size_t offset, int tapCount);
    void drag(std::size_t offset);

private:
    bool replace(NSRange, const std::string& replacement);
    void select(std::size_t anchor, std::size_t caret);
    std::size_t boundary(std::size_t offset) const;

    std::string m_text;
    std::size_t m_anchor { 0 };
    std::size_t m_caret { 0 };
    bool m_multiline;
};

} // namespace UIKit
