/*
 * Builds bar button items and turns an item into the view a bar shows for it. The factories fill a
 * fresh item silently, while the setters store a value and then tell the bar through one callback.
 * makeBarButtonItemView() copies the item's look into a new button, so a later change shows only
 * once the bar asks for a new view. A tap goes from the button through a weak reference to
 * sendAction(), which checks the enabled state again before running the action.
 */
#include "platform/uikit/Controllers/UIBarButtonItem.h"

#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIControl.h"

#include <algorithm>

namespace UIKit {

namespace {

// The two space items have no text, so they share the empty string.
std::string systemItemTitle(UIBarButtonItem::SystemItem item)
{
    using Item = UIBarButtonItem::SystemItem;
    switch (item) {
    case Item::done:
        return "Done";
    case Item::cancel:
        return "Cancel";
    case Item::edit:
        return "Edit";
    case Item::save:
        return "Save";
    case Item::add:
        return "+";
    case Item::close:
        return "Close";
    case Item::trash:
        return "Delete";
    case Item::flexibleSpace:
    case Item::fixedSpace:
        return "";
    }
    return "";
}

} // namespace

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::create(
    std::string title, Style style, std::function<void(UIBarButtonItem&)> action)
{
    auto item = std::make_shared<UIBarButtonItem>();
    item->m_title = std::move(title);
    item->m_style = style;
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::createWithImage(
    std::shared_ptr<UIImage> image, Style style, std::function<void(UIBarButtonItem&)> action)
{
    // The title stays empty, so the button made for an image item has an empty accessibility
    // identifier unless the owner sets one.
    auto item = create("", style, std::move(action));
    item->m_image = std::move(image);
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::createWithSystemItem(
    SystemItem systemItem, std::function<void(UIBarButtonItem&)> action)
{
    // `done` and `save` are the two system items drawn in the bold style.
    bool bold = systemItem == SystemItem::done || systemItem == SystemItem::save;
    auto item = create(systemItemTitle(systemItem), bold ? Style::done : Style::plain, std::move(action));
    item->m_systemItem = systemItem;
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::createWithCustomView(std::shared_ptr<UIView> view)
{
    auto item = std::make_shared<UIBarButtonItem>();
    item->m_customView = std::move(view);
    return item;
}

void UIBarButtonItem::changed()
{
    if (appearanceDidChangeCallback)
        appearanceDidChangeCallback();
}

void UIBarButtonItem::setTitle(std::string title)
{
    m_title = std::move(title);
    changed();
}

void UIBarButtonItem::setStyle(Style style)
{
    m_style = style;
    changed();
}

void UIBarButtonItem::setImage(std::shared_ptr<UIImage> image)
{
    m_image = std::move(image);
    changed();
}

void UIBarButtonItem::setEnabled(bool enabled)
{
    // Setting the same state again is silent; the other setters notify even when the value is
    // equal.
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    changed();
}

void UIBarButtonItem::setTintColor(std::shared_ptr<UIColor> color)
{
    m_tintColor = std::move(color);
    changed();
}

void UIBarButtonItem::setCustomView(std::shared_ptr<UIView> view)
{
    m_customView = std::move(view);
    changed();
}

void UIBarButtonItem::setTitleTextAttributes(TextAttributes attributes, unsigned state)
{
    m_titleTextAttributes[state] = std::move(attributes);
    changed();
}

std::optional<TextAttributes> UIBarButtonItem::titleTextAttributes(unsigned state) const
{
    // Looks up the exact state first, then normal. With attributes for normal only, asking for
    // disabled returns normal's; with neither stored the result is empty.
    auto found = m_titleTextAttributes.find(state);
    if (found == m_titleTextAttributes.end())
        found = m_titleTextAttributes.find(UIControl::State::normal);
    if (found == m_titleTextAttributes.end())
        return std::nullopt;
    return found->second;
}

void UIBarButtonItem::sendAction()
{
    if (!m_enabled || !m_action)
        return;
    // The action may drop the last reference to this item or replace its own handler through
    // setAction(). The extra reference and the copied function keep both alive until the call
    // returns.
    auto keep = shared_from_this();
    auto action = m_action;
    action(*this);
}

std::shared_ptr<UIView> makeBarButtonItemView(
    const std::shared_ptr<UIBarButtonItem>& item, const std::shared_ptr<UIColor>& barTint, CGFloat height)
{
    // A custom view is handed back as it is: the tint, height and minimum width below apply to
    // built buttons alone.
    if (item->customView())
        return item->customView();
    auto button = UIButton::create(UIButton::ButtonType::system);
    auto tint = item->tintColor() ? item->tintColor() : barTint;
    auto normal = item->titleTextAttributes(UIControl::State::normal);
    auto disabled = item->titleTextAttributes(UIControl::State::disabled);
    auto font = normal && normal->font
        ? normal->font
        : UIFont::systemFont(17,
            item->style() == UIBarButtonItem::Style::done ? UIFont::Weight::semibold
                                                          : UIFont::Weight::regular);
    button->titleLabel()->setFont(font);
    button->setTitleColor(
        normal && normal->foregroundColor ? normal->foregroundColor : tint, UIControl::State::normal);
    // Because of the fallback to normal's attributes, a colour set for normal also colours the
    // disabled title. The grey is used when the attributes found carry no colour.
    button->setTitleColor(
        disabled && disabled->foregroundColor ? disabled->foregroundColor : UIColor::create(0.6, 0.6, 0.6, 1),
        UIControl::State::disabled);
    if (item->image())
        button->setImage(item->image(), UIControl::State::normal);
    else
        button->setTitle(item->title(), UIControl::State::normal);
    button->setEnabled(item->isEnabled());
    button->accessibilityIdentifier
        = item->accessibilityIdentifier.empty() ? item->title() : item->accessibilityIdentifier;
    // The button does not own the item. Once the item is gone a tap does nothing.
    std::weak_ptr<UIBarButtonItem> weak = item;
    button->addAction(
        [weak](UIControl&) {
            if (auto strong = weak.lock())
                strong->sendAction();
        },
        UIControl::Event::touchUpInside);
    button->sizeToFit();
    CGRect frame = button->frame();
    // The item's width is a minimum, and 4 points are added after it is applied. A button fitted
    // to 30 becomes 34 wide with no width set, and 54 with a width of 50.
    frame.size.width = std::max(frame.size.width, item->width > 0 ? item->width : 0.0) + 4;
    frame.size.height = height;
    button->setFrame(frame);
    return button;
}

} // namespace UIKit
