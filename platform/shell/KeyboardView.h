#pragma once

// The phone's keyboard drawn in the band the keyboard notifications announce: rows of letter keys
// (a page of digits and punctuation behind "123"), shift, backspace, space and a return key named as
// the text input asks. A tapped key types into the first responder of the key window, as a key of
// the desktop's keyboard does.
#include "platform/uikit/Text/UIKeyboard.h"
#include "platform/uikit/UIView.h"

#include <string>
#include <vector>

namespace Shell {

class KeyboardView : public UIKit::UIView {
public:
    static std::shared_ptr<KeyboardView> create(const UIKit::CGRect& frame);

    struct Key {
        enum class Kind {
            character,
            shift,
            backspace,
            pageSwitch,
            space,
            returnKey,
        };
        Kind kind { Kind::character };
        // What the key shows; for a character key, what it types (upper case while shifted).
        std::string label;
        UIKit::CGRect frame;
    };

    // The keys as they are shown now, in the view's space.
    const std::vector<Key>& keys();
    // The key showing `label` ("q", "shift", "space", "return", "123", ...); null when none does.
    const Key* key(const std::string& label);

    // Dark keys for inputs that ask for the dark appearance; the return key's title.
    void configure(UIKit::UIKeyboardAppearance, UIKit::UIReturnKeyType);

    void touchesEnded(const UIKit::UITouches&, const UIKit::UIEvent*) override;
    void layoutSubviews() override;
    void draw(UIKit::CGRect) override;

protected:
    explicit KeyboardView(const UIKit::CGRect& frame);

private:
    void press(const Key&);
    void layoutKeys();

    std::vector<Key> m_keys;
    bool m_digits { false };
    bool m_shifted { false };
    bool m_dark { false };
    UIKit::UIReturnKeyType m_returnKeyType { UIKit::UIReturnKeyType::defaultKey };
    UIKit::CGSize m_laidOutSize;
};

} // namespace Shell
