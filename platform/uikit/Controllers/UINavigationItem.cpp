/*
 * Holds what a bar shows for one controller and reports edits through a single callback. Each
 * setter stores its value before calling changed(), so a listener that reads the item back sees
 * the new state. Buttons in the left and right lists are watched too, so a change inside one of
 * them arrives by the same route. The callback carries no detail about what changed.
 */
#include "platform/uikit/Controllers/UINavigationItem.h"

namespace UIKit {

std::shared_ptr<UINavigationItem> UINavigationItem::create(std::string title)
{
    auto item = std::make_shared<UINavigationItem>();
    item->m_title = std::move(title);
    return item;
}

void UINavigationItem::changed()
{
    if (didChangeCallback)
        didChangeCallback();
}

void UINavigationItem::watch(const std::vector<std::shared_ptr<UIBarButtonItem>>& items)
{
    for (auto& item : items) {
        if (!item)
            continue;
        // The item owns its buttons and each button owns this closure, so a strong capture would
        // form a cycle and keep both alive. A button has one callback slot: if it is put in two
        // items, only the last one to watch it hears its changes.
        item->appearanceDidChangeCallback = [weak = weak_from_this()] {
            if (auto strong = weak.lock())
                strong->changed();
        };
    }
}

void UINavigationItem::setTitle(std::string title)
{
    // An equal title ends here with no notification; the other setters notify even when the value
    // is the same.
    if (title == m_title)
        return;
    m_title = std::move(title);
    changed();
}

void UINavigationItem::setTitleView(std::shared_ptr<UIView> view)
{
    m_titleView = std::move(view);
    changed();
}

std::shared_ptr<UIBarButtonItem> UINavigationItem::leftBarButtonItem() const
{
    return m_leftItems.empty() ? nullptr : m_leftItems.front();
}

void UINavigationItem::setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item)
{
    // Null becomes an empty list, not a list holding a null. The whole side is replaced: with
    // three buttons set, setting one leaves one.
    setLeftBarButtonItems(
        item ? std::vector { std::move(item) } : std::vector<std::shared_ptr<UIBarButtonItem>> {});
}

void UINavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items)
{
    m_leftItems = std::move(items);
    watch(m_leftItems);
    changed();
}

std::shared_ptr<UIBarButtonItem> UINavigationItem::rightBarButtonItem() const
{
    return m_rightItems.empty() ? nullptr : m_rightItems.front();
}

void UINavigationItem::setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item)
{
    setRightBarButtonItems(
        item ? std::vector { std::move(item) } : std::vector<std::shared_ptr<UIBarButtonItem>> {});
}

void UINavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items)
{
    m_rightItems = std::move(items);
    watch(m_rightItems);
    changed();
}

void UINavigationItem::setBackBarButtonItem(std::shared_ptr<UIBarButtonItem> item)
{
    m_backItem = std::move(item);
    changed();
}

void UINavigationItem::setHidesBackButton(bool hides)
{
    m_hidesBackButton = hides;
    changed();
}

void UINavigationItem::setLargeTitleDisplayMode(LargeTitleDisplayMode mode)
{
    m_largeTitleDisplayMode = mode;
    changed();
}

void UINavigationItem::setSearchController(std::shared_ptr<UISearchController> controller)
{
    m_searchController = std::move(controller);
    changed();
}

} // namespace UIKit
