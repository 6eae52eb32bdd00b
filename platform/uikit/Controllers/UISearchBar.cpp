/*
 * Wraps a text field, passing its editing events to the owner's callbacks and restyling it when
 * the bar style or placeholder changes. Construction has two steps, because the field's actions
 * need a weak pointer to a bar that is already owned. After setup the field exists for the life of
 * the bar, and the other methods use it without a null check.
 */
#include "platform/uikit/Controllers/UISearchBar.h"

namespace UIKit {

std::shared_ptr<UISearchBar> UISearchBar::create(const CGRect& frame)
{
    // The constructor is protected, so make_shared can't reach it.
    std::shared_ptr<UISearchBar> bar(new UISearchBar(frame));
    bar->setup();
    return bar;
}

UISearchBar::UISearchBar(const CGRect& frame)
    : UIView(frame)
{
}

void UISearchBar::setup()
{
    m_field = UITextField::create();
    m_field->setFont(UIFont::systemFont(17));
    m_field->setClearButtonMode(UITextField::ViewMode::whileEditing);
    m_field->returnKeyType = UIReturnKeyType::search;
    m_field->layer()->setCornerRadius(10);
    std::weak_ptr<UIView> weak = sharedView();
    // The bar owns the field and the field keeps its actions, so capturing the bar strongly would
    // stop both from being freed.
    m_field->addAction(
        [weak](UIControl& sender) {
            auto bar = std::static_pointer_cast<UISearchBar>(weak.lock());
            if (bar && bar->textDidChangeCallback)
                bar->textDidChangeCallback(static_cast<UITextField&>(sender).text());
        },
        UIControl::Event::editingChanged);
    m_field->addAction(
        [weak](UIControl&) {
            auto bar = std::static_pointer_cast<UISearchBar>(weak.lock());
            if (bar && bar->didBeginEditingCallback)
                bar->didBeginEditingCallback();
        },
        UIControl::Event::editingDidBegin);
    addSubview(m_field);
    // Runs after the font is set, since the placeholder's attributes copy the field's font.
    updateLook();
}

void UISearchBar::setText(std::string text) { m_field->setText(std::move(text)); }

void UISearchBar::setPlaceholder(std::string placeholder)
{
    m_placeholder = std::move(placeholder);
    // The placeholder's colour is part of its attributed string, so a new text and a new style
    // both rebuild it.
    updateLook();
}

void UISearchBar::setBarStyle(UIBarStyle style)
{
    m_barStyle = style;
    updateLook();
}

void UISearchBar::updateLook()
{
    bool dark = m_barStyle == UIBarStyle::black;
    m_field->setBackgroundColor(dark ? UIColor::create(0.46, 0.46, 0.5, 0.24) : UIColor::create(0.46, 0.46, 0.5, 0.12));
    m_field->setTextColor(dark ? UIColor::white() : UIColor::black());
    m_field->keyboardAppearance = dark ? UIKeyboardAppearance::dark : UIKeyboardAppearance::defaultAppearance;
    TextAttributes attributes;
    attributes.font = m_field->font();
    attributes.foregroundColor = dark ? UIColor::create(0.92, 0.92, 0.96, 0.6) : UIColor::create(0.24, 0.24, 0.26, 0.6);
    m_field->setAttributedPlaceholder(NSAttributedString(m_placeholder, attributes));
}

void UISearchBar::layoutSubviews()
{
    CGRect b = bounds();
    // A bar 320 wide and 52 high gives a field of 288 by 36. The clamp matters for a bar still at
    // zero width, which would otherwise give -32.
    m_field->setFrame({ 16, 8, std::max<CGFloat>(0, b.size.width - 32), std::max<CGFloat>(0, b.size.height - 16) });
}

} // namespace UIKit
