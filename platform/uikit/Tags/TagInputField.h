#pragma once

// A field that turns typed text into tags: each tag is a chip with a remove button, the chips wrap
// onto new lines as the field's width runs out, and the field's height grows with them (it is the
// field's intrinsic height, reported through `onDidChangeHeightTo`). Typing a completion key turns
// the typed text into a tag; a backspace with nothing typed selects the last chip and a second one
// removes it. Tags never hold the delimiter: text that contains it becomes one tag per piece.
// Main thread only.
#include "platform/uikit/Tags/TagChipView.h"
#include "platform/uikit/Tags/TagInputTextField.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace UIKit {

class TagInputField : public UIView, public UITextFieldDelegate {
public:
    // Keys that complete the typed text into a tag.
    struct Completion {
        static constexpr unsigned space = 1 << 0;
        static constexpr unsigned returnKey = 1 << 1;
        static constexpr unsigned delimiter = 1 << 2;
    };

    static std::shared_ptr<TagInputField> create(const CGRect& frame = {});
    // The field whose input this is, or null for any other text field.
    static std::shared_ptr<TagInputField> owning(const UITextField&);

    std::vector<std::string> tags() const;
    // Splits at the delimiter; empty and blank pieces are left out. Each new tag is reported.
    void addTag(const std::string&);
    void addTags(const std::vector<std::string>&);
    void removeTag(std::size_t index);
    void removeTags();
    // The chip a backspace or a tap has selected.
    std::optional<std::size_t> selectedTagIndex() const { return m_selectedIndex; }
    const std::vector<std::shared_ptr<TagChipView>>& chips() const { return m_chips; }

    const std::shared_ptr<TagInputTextField>& textField() const { return m_input; }
    // Its own input's begin, end and return go to this delegate too (end after the typed text has
    // become a tag, so the delegate reads every tag).
    std::weak_ptr<UITextFieldDelegate> textDelegate;

    unsigned acceptedCompletions { Completion::space | Completion::returnKey | Completion::delimiter };
    const std::string& delimiter() const { return m_delimiter; }
    void setDelimiter(std::string);

    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string);
    void setPlaceholderColor(std::shared_ptr<UIColor>);
    // Whether the placeholder also shows while there are tags.
    bool placeholderAlwaysVisible() const { return m_placeholderAlwaysVisible; }
    void setPlaceholderAlwaysVisible(bool);

    const std::shared_ptr<UIFont>& font() const { return m_font; }
    void setFont(std::shared_ptr<UIFont>);
    // Chips take the tint colour with `textColor`; the selected chip `selectedColor` with
    // `selectedTextColor`.
    void setTextColor(std::shared_ptr<UIColor>);
    void setSelectedColor(std::shared_ptr<UIColor>);
    void setSelectedTextColor(std::shared_ptr<UIColor>);

    UIReturnKeyType returnKeyType() const { return m_input->returnKeyType; }
    void setReturnKeyType(UIReturnKeyType type) { m_input->returnKeyType = type; }
    void setKeyboardAppearance(UIKeyboardAppearance appearance) { m_input->keyboardAppearance = appearance; }

    // Padding inside each chip, around the whole field, and between chips and lines.
    UIEdgeInsets layoutMargins { 2, 6, 2, 6 };
    UIEdgeInsets contentInset { 4, 4, 4, 4 };
    CGFloat spaceBetweenTags { 4 };
    CGFloat spaceBetweenLines { 4 };
    // Setting any of the four above takes effect at the next layout; this asks for one.
    void layoutMetricsDidChange();

    std::function<void(const std::string&)> onDidAddTag;
    std::function<void(const std::string&)> onDidRemoveTag;
    std::function<void(CGFloat height)> onDidChangeHeightTo;

    CGSize intrinsicContentSize() const override;
    void layoutSubviews() override;
    void tintColorDidChange() override { recolorChips(); }

    bool textFieldShouldBeginEditing(UITextField&) override;
    void textFieldDidBeginEditing(UITextField&) override;
    bool textFieldShouldEndEditing(UITextField&) override;
    void textFieldDidEndEditing(UITextField&) override;
    bool textFieldShouldReturn(UITextField&) override;

protected:
    explicit TagInputField(const CGRect& frame);
    void touchesEnded(const UITouches&, const UIEvent*) override;

private:
    void setup();
    void typed(const std::string&);
    void backspaceWhenEmpty();
    void completeTypedText();
    void appendTag(std::string);
    void removeChip(TagChipView&);
    void select(std::optional<std::size_t>);
    void recolorChips();
    void updatePlaceholder();
    // Places chips and input for the current width and reports a new height.
    void arrange();
    CGFloat lineHeight() const;

    std::shared_ptr<TagInputTextField> m_input;
    std::vector<std::shared_ptr<TagChipView>> m_chips;
    std::optional<std::size_t> m_selectedIndex;
    std::string m_delimiter { "," };
    std::string m_placeholder;
    std::shared_ptr<UIColor> m_placeholderColor;
    bool m_placeholderAlwaysVisible { false };
    std::shared_ptr<UIFont> m_font;
    std::shared_ptr<UIColor> m_textColor;
    std::shared_ptr<UIColor> m_selectedColor;
    std::shared_ptr<UIColor> m_selectedTextColor;
    CGFloat m_height { 0 };
};

} // namespace UIKit
