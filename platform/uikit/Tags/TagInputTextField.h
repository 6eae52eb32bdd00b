#pragma once

// The text input inside a tag-input field: an ordinary text field whose typing goes through the
// field first, so that completion keys become tags and a backspace with nothing typed reaches the
// chips before it.
#include "platform/uikit/Text/UITextField.h"

#include <functional>
#include <memory>
#include <string>

namespace UIKit {

class TagInputTextField : public UITextField {
public:
    static std::shared_ptr<TagInputTextField> create()
    {
        return std::shared_ptr<TagInputTextField>(new TagInputTextField());
    }

    // Given what was typed while editing; the field inserts the parts that are text.
    std::function<void(const std::string&)> onTyped;
    // A backspace with no text left.
    std::function<void()> onBackspaceWhenEmpty;

    // Puts text into the input as the plain text field would.
    void insertTypedText(const std::string& text) { UITextField::insertText(text); }

    void insertText(const std::string& text) override
    {
        if (isEditing() && onTyped)
            onTyped(text);
        else
            UITextField::insertText(text);
    }
    void deleteBackward() override
    {
        if (isEditing() && text().empty() && onBackspaceWhenEmpty)
            onBackspaceWhenEmpty();
        else
            UITextField::deleteBackward();
    }

protected:
    TagInputTextField()
        : UITextField({})
    {
    }
};

} // namespace UIKit
