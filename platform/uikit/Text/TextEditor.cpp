/*
 * Holds UTF-8 text and two byte offsets, anchor and caret; the span between them, in either order,
 * is the selection. Typing, deleting, cutting and pasting all go through replace(), which asks the
 * owner, edits, collapses the selection and reports. Moves without an edit go through select(),
 * which reports only a real change. Offsets from the pointer and from setSelectedRange() pass
 * boundary() first, since select() and replace() use theirs unchecked.
 */
#include "platform/uikit/Text/TextEditor.h"

#include "platform/uikit/Text/UIPasteboard.h"
#include "platform/uikit/Text/UITextEditing.h"

#include <algorithm>
#include <cctype>

namespace UIKit {

namespace {

// Letters, digits and everything beyond ASCII make words; spaces and punctuation end them.
bool isWordByte(char c)
{
    // A plain char may be signed: the comparison with 0x80 would then fail, and std::isalnum
    // accepts no such negative values.
    auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || std::isalnum(byte) || c == '_';
}

} // namespace

void TextEditor::setText(const std::string& text)
{
    m_text = TextEditing::printable(text, m_multiline);
    m_anchor = m_caret = m_text.size();
}

// Continuation bytes in UTF-8 have the form 10xxxxxx. In "aé", three bytes long, offset 2 falls
// inside the é and goes back to 1, while 9 is clamped to 3.
std::size_t TextEditor::boundary(std::size_t offset) const
{
    offset = std::min(offset, m_text.size());
    // Back to the start of the character the offset falls in.
    while (offset > 0 && offset < m_text.size() && (static_cast<unsigned char>(m_text[offset]) & 0xC0) == 0x80)
        --offset;
    return offset;
}

NSRange TextEditor::selectedRange() const
{
    std::size_t start = std::min(m_anchor, m_caret);
    return { start, std::max(m_anchor, m_caret) - start };
}

void TextEditor::setSelectedRange(NSRange range)
{
    std::size_t start = boundary(range.location);
    // The length is cut to what follows start before the addition, so a very large length cannot
    // overflow.
    select(start, boundary(start + std::min(range.length, m_text.size() - start)));
}

void TextEditor::select(std::size_t anchor, std::size_t caret)
{
    if (anchor == m_anchor && caret == m_caret)
        return;
    m_anchor = anchor;
    m_caret = caret;
    if (selectionDidChange)
        selectionDidChange();
}

bool TextEditor::replace(NSRange range, const std::string& replacement)
{
    // A deletion with nothing to delete ends here, before the owner is asked.
    if (range.length == 0 && replacement.empty())
        return false;
    if (shouldReplace && !shouldReplace(range, replacement))
        return false;
    m_text.replace(range.location, range.length, replacement);
    // Set before textDidChange, so the owner reads a text and caret that agree. Replacing three
    // bytes at 2 with "xy" puts the caret at 4; selectionDidChange is not called.
    m_anchor = m_caret = range.location + replacement.size();
    if (textDidChange)
        textDidChange();
    return true;
}

bool TextEditor::insert(const std::string& text)
{
    std::string clean = TextEditing::printable(text, m_multiline);
    // Text that the filter empties changes nothing, so it does not delete the selection either.
    return !clean.empty() && replace(selectedRange(), clean);
}

bool TextEditor::deleteBackward()
{
    if (hasSelection())
        return replace(selectedRange(), "");
    std::size_t start = TextEditing::previousCharacter(m_text, m_caret);
    return replace({ start, m_caret - start }, "");
}

bool TextEditor::deleteForward()
{
    if (hasSelection())
        return replace(selectedRange(), "");
    return replace({ m_caret, TextEditing::nextCharacter(m_text, m_caret) - m_caret }, "");
}

bool TextEditor::handleKey(UIKeyboardKey key, UIKeyModifierFlags modifiers)
{
    bool extend = modifiers == UIKeyModifierFlags::shift;
    NSRange selection = selectedRange();
    // Keeping the anchor extends the selection; moving both ends to the target collapses it.
    auto move = [&](std::size_t to) { select(extend ? m_anchor : to, to); };
    auto vertical = [&](int lines) {
        if (offsetOnAdjacentLine)
            return offsetOnAdjacentLine(m_caret, lines);
        return lines < 0 ? std::size_t { 0 } : m_text.size();
    };
    switch (key) {
    case UIKeyboardKey::leftArrow:
        // Without Shift a selection collapses to its start; with it the caret moves on.
        move(hasSelection() && !extend ? selection.location : TextEditing::previousCharacter(m_text, m_caret));
        return true;
    case UIKeyboardKey::rightArrow:
        // With 2 to 5 selected, the right arrow alone goes to 5; with Shift the caret moves one
        // character on from where it stands.
        move(hasSelection() && !extend ? selection.location + selection.length
                                       : TextEditing::nextCharacter(m_text, m_caret));
        return true;
    case UIKeyboardKey::upArrow:
        move(vertical(-1));
        return true;
    case UIKeyboardKey::downArrow:
        move(vertical(1));
        return true;
    case UIKeyboardKey::home:
        move(0);
        return true;
    case UIKeyboardKey::end:
        move(m_text.size());
        return true;
    case UIKeyboardKey::deleteForward:
        // The key counts as used even if nothing was deleted, whereas copy, cut and paste return
        // whether they did anything.
        deleteForward();
        return true;
    case UIKeyboardKey::selectAll:
        selectAll();
        return true;
    case UIKeyboardKey::copy:
        return copy();
    case UIKeyboardKey::cut:
        return cut();
    case UIKeyboardKey::paste:
        return paste();
    default:
        return false;
    }
}

void TextEditor::selectAll()
{
    select(0, m_text.size());
}

bool TextEditor::copy() const
{
    if (!hasSelection() || !allowsCopy)
        return false;
    NSRange range = selectedRange();
    UIPasteboard::general()->setString(m_text.substr(range.location, range.length));
    return true;
}

bool TextEditor::cut()
{
    if (!hasSelection() || !allowsCopy)
        return false;
    // A cut the owner refuses leaves the pasteboard as it was.
    NSRange range = selectedRange();
    std::string taken = m_text.substr(range.location, range.length);
    if (!replace(range, ""))
        return false;
    UIPasteboard::general()->setString(taken);
    return true;
}

bool TextEditor::paste()
{
    auto text = UIPasteboard::general()->string();
    return text && insert(*text);
}

void TextEditor::press(std::size_t offset, int tapCount)
{
    offset = boundary(offset);
    if (tapCount < 2) {
        select(offset, offset);
        return;
    }
    // Both ends grow outwards over word bytes. In "one two", a double press at 5 selects 4 to 7.
    // Between two non-word bytes neither end moves and only the caret is placed.
    std::size_t start = offset;
    std::size_t end = offset;
    while (start > 0 && isWordByte(m_text[start - 1]))
        --start;
    while (end < m_text.size() && isWordByte(m_text[end]))
        ++end;
    select(start, end);
}

void TextEditor::drag(std::size_t offset)
{
    // The anchor stays where press() left it, which after a double press is the start of the word.
    select(m_anchor, boundary(offset));
}

} // namespace UIKit
