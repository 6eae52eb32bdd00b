#pragma once

// What an owner may decide and hear while a text field is edited. Ranges are byte offsets into the
// field's UTF-8 text.
#include <cstddef>
#include <string>

namespace UIKit {

class UITextField;

struct NSRange {
    std::size_t location { 0 };
    std::size_t length { 0 };
    bool operator==(const NSRange&) const = default;
};

class UITextFieldDelegate {
public:
    virtual ~UITextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(UITextField&) { return true; }
    virtual void textFieldDidBeginEditing(UITextField&) { }
    virtual bool textFieldShouldEndEditing(UITextField&) { return true; }
    virtual void textFieldDidEndEditing(UITextField&) { }
    virtual bool shouldChangeCharactersIn(UITextField&, NSRange /*range*/, const std::string& /*replacement*/)
    {
        return true;
    }
    virtual bool textFieldShouldClear(UITextField&) { return true; }
    virtual bool textFieldShouldReturn(UITextField&) { return true; }
};

} // namespace UIKit
