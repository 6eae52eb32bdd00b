/*
 * Keeps an ordered list of chips and one text input that follows the last of them. Typing arrives
 * in typed(), which feeds plain text back to the input and lets completeTypedText() pass finished
 * text on to addTag() and appendTag(). The selection is an index into m_chips, so a removal
 * adjusts it and recolorChips() then paints from it. arrange() places chips and input, and reports
 * the height when it differs from the last one.
 */
#include "platform/uikit/Tags/TagInputField.h"

#include "platform/uikit/NSStringDrawing.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace UIKit {

namespace {

// The input stays on a chip's line only when at least this much room is left for typing.
constexpr CGFloat minimumInputWidth = 60;

std::string trimmed(const std::string& text)
{
    // Taking an unsigned char keeps bytes of 128 and above within the range std::isspace accepts.
    auto isBlank = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(text.begin(), text.end(), isBlank);
    auto end = std::find_if_not(text.rbegin(), text.rend(), isBlank).base();
    // For text that is all blank, begin is the end of the text and end is its start, so the
    // comparison fails and the result is empty.
    return begin < end ? std::string(begin, end) : std::string();
}

} // namespace

std::shared_ptr<TagInputField> TagInputField::create(const CGRect& frame)
{
    std::shared_ptr<TagInputField> field(new TagInputField(frame));
    // setup() runs once a shared_ptr owns the field, because it takes sharedView() to make the
    // field the input's delegate.
    field->setup();
    return field;
}

TagInputField::TagInputField(const CGRect& frame)
    : UIView(frame)
{
}

std::shared_ptr<TagInputField> TagInputField::owning(const UITextField& input)
{
    auto field = std::dynamic_pointer_cast<TagInputField>(input.superview());
    // A matching superview is not enough: another text field added to the same view must still
    // give null.
    return field && field->m_input.get() == &input ? field : nullptr;
}

void TagInputField::setup()
{
    m_font = UIFont::systemFont(UIFont::systemFontSize());
    m_textColor = UIColor::white();
    m_placeholderColor = UIColor::create(0.7, 1);
    m_input = TagInputTextField::create();
    m_input->setFont(m_font);
    m_input->delegate = std::static_pointer_cast<TagInputField>(sharedView());
    m_input->onTyped = [this](const std::string& text) { typed(text); };
    m_input->onBackspaceWhenEmpty = [this] { backspaceWhenEmpty(); };
    addSubview(m_input);
}

// MARK: Tags

std::vector<std::string> TagInputField::tags() const
{
    std::vector<std::string> texts;
    for (auto& chip : m_chips)
        texts.push_back(chip->text());
    return texts;
}

void TagInputField::addTag(const std::string& text)
{
    if (m_delimiter.empty()) {
        appendTag(text);
    } else {
        // With "," as the delimiter, "a, b,,c" is cut into "a", " b", "" and "c"; appendTag()
        // trims them and skips the empty one, leaving a, b and c. The layout is done once, after
        // the last piece.
        std::size_t start = 0;
        for (std::size_t found; (found = text.find(m_delimiter, start)) != std::string::npos;
             start = found + m_delimiter.size())
            appendTag(text.substr(start, found - start));
        appendTag(text.substr(start));
    }
    updatePlaceholder();
    arrange();
}

void TagInputField::addTags(const std::vector<std::string>& texts)
{
    for (auto& text : texts)
        addTag(text);
}

// Adds one chip at the end and leaves placeholder and layout to addTag(). A text equal to an
// existing tag gets a chip of its own.
void TagInputField::appendTag(std::string text)
{
    text = trimmed(text);
    if (text.empty())
        return;
    auto chip = TagChipView::create(text);
    chip->margins = layoutMargins;
    chip->setFont(m_font);
    chip->onRemove = [this](TagChipView& removed) { removeChip(removed); };
    chip->onTap = [this](TagChipView& tapped) {
        // The index is looked up at the time of the tap, since removals shift the positions chips
        // had when they were made.
        auto found = std::find_if(m_chips.begin(), m_chips.end(), [&](auto& c) { return c.get() == &tapped; });
        m_input->becomeFirstResponder();
        select(std::size_t(found - m_chips.begin()));
    };
    insertSubviewBelow(chip, m_input.get());
    m_chips.push_back(chip);
    recolorChips();
    // The callback already finds the tag in tags(), but the chip gets its place only when addTag()
    // arranges.
    if (onDidAddTag)
        onDidAddTag(text);
}

void TagInputField::removeTag(std::size_t index)
{
    if (index >= m_chips.size())
        return;
    // This copy keeps the chip alive after the erase, both for taking it out of the view and for
    // reporting its text below.
    auto chip = m_chips[index];
    m_chips.erase(m_chips.begin() + std::ptrdiff_t(index));
    chip->removeFromSuperview();
    // The selection stays on the same chip. With index 3 selected, removing 1 turns it into 2,
    // removing 3 clears it and removing 5 leaves it alone.
    if (m_selectedIndex)
        m_selectedIndex = *m_selectedIndex == index ? std::nullopt
            : *m_selectedIndex > index              ? std::optional(*m_selectedIndex - 1)
                                                    : m_selectedIndex;
    recolorChips();
    updatePlaceholder();
    if (onDidRemoveTag)
        onDidRemoveTag(chip->text());
    arrange();
}

void TagInputField::removeTags()
{
    // Goes from the back so that no remaining chip changes its index; each removal is reported
    // separately.
    while (!m_chips.empty())
        removeTag(m_chips.size() - 1);
}

void TagInputField::removeChip(TagChipView& chip)
{
    // A chip that is no longer in the list is ignored.
    auto found = std::find_if(m_chips.begin(), m_chips.end(), [&](auto& c) { return c.get() == &chip; });
    if (found != m_chips.end())
        removeTag(std::size_t(found - m_chips.begin()));
}

void TagInputField::select(std::optional<std::size_t> index)
{
    m_selectedIndex = index;
    recolorChips();
}

// MARK: Typing

void TagInputField::typed(const std::string& text)
{
    bool spaceCompletes = acceptedCompletions & Completion::space;
    bool delimiterCompletes = (acceptedCompletions & Completion::delimiter) && !m_delimiter.empty();
    std::string pending;
    auto flush = [&] {
        if (!pending.empty())
            m_input->insertTypedText(pending);
        pending.clear();
    };
    // Plain bytes collect in pending and are flushed before each completion, so that
    // completeTypedText() finds them in the input. With "," accepted, "ab,cd" inserts ab, makes it
    // a tag and leaves cd typed.
    for (std::size_t i = 0; i < text.size();) {
        if (spaceCompletes && text[i] == ' ') {
            flush();
            completeTypedText();
            ++i;
        } else if (delimiterCompletes && text.compare(i, m_delimiter.size(), m_delimiter) == 0) {
            flush();
            completeTypedText();
            i += m_delimiter.size();
        } else if (text[i] == '\n') {
            // A line break is inserted on its own, never together with the text around it.
            flush();
            m_input->insertTypedText("\n");
            ++i;
        } else {
            pending += text[i++];
        }
    }
    // Only text left over after the last completion drops the selection; a lone completing space
    // or delimiter keeps it.
    if (!pending.empty() && m_selectedIndex)
        select(std::nullopt);
    flush();
    updatePlaceholder();
    arrange();
}

void TagInputField::backspaceWhenEmpty()
{
    if (m_chips.empty())
        return;
    // Removing the selected chip also clears the selection, so the next backspace selects again
    // before anything more is removed.
    if (m_selectedIndex)
        removeTag(*m_selectedIndex);
    else
        select(m_chips.size() - 1);
}

void TagInputField::completeTypedText()
{
    std::string text = m_input->text();
    if (text.empty())
        return;
    // Cleared before the tag is added: if a callback ends editing, the nested call finds no text
    // and returns, and the tag is not added twice. Blank text is cleared too, but makes no tag.
    m_input->setText("");
    addTag(text);
}

// MARK: Its input's delegate

bool TagInputField::textFieldShouldBeginEditing(UITextField& input)
{
    // With no delegate set, or one that no longer exists, the answer is yes.
    auto delegate = textDelegate.lock();
    return !delegate || delegate->textFieldShouldBeginEditing(input);
}

void TagInputField::textFieldDidBeginEditing(UITextField& input)
{
    if (auto delegate = textDelegate.lock())
        delegate->textFieldDidBeginEditing(input);
}

bool TagInputField::textFieldShouldEndEditing(UITextField& input)
{
    auto delegate = textDelegate.lock();
    return !delegate || delegate->textFieldShouldEndEditing(input);
}

void TagInputField::textFieldDidEndEditing(UITextField& input)
{
    // Whatever is still typed is kept as a tag, so the delegate reads it with the others.
    completeTypedText();
    select(std::nullopt);
    if (auto delegate = textDelegate.lock())
        delegate->textFieldDidEndEditing(input);
}

bool TagInputField::textFieldShouldReturn(UITextField& input)
{
    // The tag is made before the delegate is asked, so it stays even when the delegate answers no.
    if (acceptedCompletions & Completion::returnKey)
        completeTypedText();
    auto delegate = textDelegate.lock();
    return !delegate || delegate->textFieldShouldReturn(input);
}

// MARK: Appearance

void TagInputField::setDelimiter(std::string delimiter) { m_delimiter = std::move(delimiter); }

void TagInputField::setPlaceholder(std::string placeholder)
{
    m_placeholder = std::move(placeholder);
    updatePlaceholder();
}

void TagInputField::setPlaceholderColor(std::shared_ptr<UIColor> color)
{
    m_placeholderColor = std::move(color);
    updatePlaceholder();
}

void TagInputField::setPlaceholderAlwaysVisible(bool visible)
{
    m_placeholderAlwaysVisible = visible;
    updatePlaceholder();
}

void TagInputField::updatePlaceholder()
{
    bool shown = m_placeholderAlwaysVisible || m_chips.empty();
    if (!shown || m_placeholder.empty()) {
        m_input->setAttributedPlaceholder(std::nullopt);
        m_input->setPlaceholder("");
        return;
    }
    TextAttributes attributes;
    // The attributed string holds the font and colour of this moment, which is why setFont() and
    // setPlaceholderColor() have it built again.
    attributes.font = m_font;
    attributes.foregroundColor = m_placeholderColor;
    m_input->setAttributedPlaceholder(NSAttributedString(m_placeholder, attributes));
}

void TagInputField::setFont(std::shared_ptr<UIFont> font)
{
    m_font = std::move(font);
    m_input->setFont(m_font);
    for (auto& chip : m_chips)
        chip->setFont(m_font);
    updatePlaceholder();
    layoutMetricsDidChange();
}

void TagInputField::setTextColor(std::shared_ptr<UIColor> color)
{
    m_textColor = std::move(color);
    m_input->setTextColor(m_textColor);
    recolorChips();
}

void TagInputField::setSelectedColor(std::shared_ptr<UIColor> color)
{
    m_selectedColor = std::move(color);
    recolorChips();
}

void TagInputField::setSelectedTextColor(std::shared_ptr<UIColor> color)
{
    m_selectedTextColor = std::move(color);
    recolorChips();
}

void TagInputField::recolorChips()
{
    auto tint = tintColor();
    for (std::size_t i = 0; i < m_chips.size(); ++i) {
        // An empty optional equals no index, so with nothing selected every chip gets the tinted
        // pair.
        bool selected = m_selectedIndex == i;
        m_chips[i]->setSelected(selected);
        if (selected)
            m_chips[i]->setColors(m_selectedColor ? m_selectedColor : UIColor::darkGray(),
                m_selectedTextColor ? m_selectedTextColor : m_textColor);
        else
            m_chips[i]->setColors(tint->withAlphaComponent(0.45), m_textColor);
    }
}

void TagInputField::layoutMetricsDidChange()
{
    // Each chip has its own margins for measuring and must be given the new ones; arrange() reads
    // the other metrics directly from the field.
    for (auto& chip : m_chips)
        chip->margins = layoutMargins;
    arrange();
}

// MARK: Layout

CGFloat TagInputField::lineHeight() const { return std::ceil(m_font->lineHeight()) + layoutMargins.vertical(); }

CGSize TagInputField::intrinsicContentSize() const
{
    // Until arrange() has run with a width, one line is assumed: insets of 4 and 4, margins of 2
    // and 2 and a font line of 17 make 29.
    CGFloat height = m_height > 0 ? m_height : contentInset.vertical() + lineHeight();
    return { noIntrinsicMetric, height };
}

void TagInputField::layoutSubviews()
{
    UIView::layoutSubviews();
    arrange();
}

void TagInputField::arrange()
{
    CGFloat width = bounds().size.width;
    CGFloat left = contentInset.left;
    // A field narrower than its insets gets a line of zero width, not a negative one.
    CGFloat right = std::max(left, width - contentInset.right);
    CGFloat line = lineHeight();
    CGFloat x = left;
    CGFloat y = contentInset.top;
    for (auto& chip : m_chips) {
        CGSize size = chip->sizeThatFits({ right - left, 0 });
        // A chip wraps only if something stands before it on the line, so a chip as wide as the
        // line leaves no empty line above. With right at 200, a chip 60 wide at x 150 would end at
        // 210 and moves down.
        if (x > left && x + size.width > right) {
            x = left;
            y += line + spaceBetweenLines;
        }
        chip->setFrame({ x, y, size.width, line });
        x += size.width + spaceBetweenTags;
    }
    CGFloat inputMinimum = minimumInputWidth;
    // When the placeholder can show, the input needs its full width on the line, or it moves to
    // the next.
    if (m_chips.empty() || m_placeholderAlwaysVisible)
    {
        TextAttributes attributes;
        attributes.font = m_font;
        inputMinimum = std::max(inputMinimum, std::ceil(NSStringDrawing::size(m_placeholder, attributes).width));
    }
    if (x > left && x + inputMinimum > right) {
        x = left;
        y += line + spaceBetweenLines;
    }
    m_input->setFrame({ x, y, std::max<CGFloat>(0, right - x), line });

    CGFloat height = y + line + contentInset.bottom;
    // Before the field has a width every chip would stand on a line of its own; nothing to report.
    if (width <= 0 || height == m_height)
        return;
    // Stored before anyone is told, so a layout started by the callback finds the height unchanged
    // and stops at the check above instead of reporting again.
    m_height = height;
    invalidateIntrinsicContentSize();
    if (onDidChangeHeightTo)
        onDidChangeHeightTo(height);
}

void TagInputField::touchesEnded(const UITouches&, const UIEvent*)
{
    m_input->becomeFirstResponder();
}

} // namespace UIKit
