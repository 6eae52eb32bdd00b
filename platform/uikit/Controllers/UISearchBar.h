#pragma once

// The search field of a search controller: a rounded text field with a placeholder, drawn light or
// dark by its bar style. Its owner hears each change of the text.
#include "platform/uikit/Controllers/UINavigationBar.h"
#include "platform/uikit/Text/UITextField.h"

#include <functional>
#include <memory>
#include <string>

namespace UIKit {

class UISearchBar : public UIView {
public:
    static constexpr CGFloat barHeight = 52;

    static std::shared_ptr<UISearchBar> create(const CGRect& frame = {});

    const std::string& text() const { return m_field->text(); }
    // Sets the text without telling the owner, as the platform's setter does.
    void setText(std::string);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string);
    UIBarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(UIBarStyle);

    const std::shared_ptr<UITextField>& searchTextField() const { return m_field; }

    // For the search controller: the text as the user edits it, and the start of editing.
    std::function<void(const std::string&)> textDidChangeCallback;
    std::function<void()> didBeginEditingCallback;

    void layoutSubviews() override;

protected:
    explicit UISearchBar(const CGRect& frame);

private:
    void setup();
    void updateLook();

    std::shared_ptr<UITextField> m_field;
    std::string m_placeholder;
    UIBarStyle m_barStyle { UIBarStyle::defaultStyle };
};

} // namespace UIKit
