#pragma once

// What a navigation bar shows while a controller is on top: its title (or a title view), its bar
// button items, and the back button that leads to it from the controller above.
#include "platform/uikit/Controllers/UIBarButtonItem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace UIKit {

class UISearchController;

class UINavigationItem : public std::enable_shared_from_this<UINavigationItem> {
public:
    enum class LargeTitleDisplayMode {
        automatic,
        always,
        never,
    };

    static std::shared_ptr<UINavigationItem> create(std::string title = "");

    const std::string& title() const { return m_title; }
    void setTitle(std::string);
    const std::shared_ptr<UIView>& titleView() const { return m_titleView; }
    void setTitleView(std::shared_ptr<UIView>);

    std::shared_ptr<UIBarButtonItem> leftBarButtonItem() const;
    void setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem>);
    const std::vector<std::shared_ptr<UIBarButtonItem>>& leftBarButtonItems() const { return m_leftItems; }
    void setLeftBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>>);
    std::shared_ptr<UIBarButtonItem> rightBarButtonItem() const;
    void setRightBarButtonItem(std::shared_ptr<UIBarButtonItem>);
    const std::vector<std::shared_ptr<UIBarButtonItem>>& rightBarButtonItems() const { return m_rightItems; }
    void setRightBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>>);

    // The item the bar shows as the back button of the controllers above this one.
    const std::shared_ptr<UIBarButtonItem>& backBarButtonItem() const { return m_backItem; }
    void setBackBarButtonItem(std::shared_ptr<UIBarButtonItem>);
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool);
    LargeTitleDisplayMode largeTitleDisplayMode() const { return m_largeTitleDisplayMode; }
    void setLargeTitleDisplayMode(LargeTitleDisplayMode);

    // A search bar shown by the bar under its title.
    const std::shared_ptr<UISearchController>& searchController() const { return m_searchController; }
    void setSearchController(std::shared_ptr<UISearchController>);
    // Kept for the screens: this platform's bar keeps its search bar in view.
    bool hidesSearchBarWhenScrolling { true };

    // For the bar showing the item: told after every change.
    std::function<void()> didChangeCallback;

    UINavigationItem() = default;

private:
    void changed();
    void watch(const std::vector<std::shared_ptr<UIBarButtonItem>>&);

    std::string m_title;
    std::shared_ptr<UIView> m_titleView;
    std::vector<std::shared_ptr<UIBarButtonItem>> m_leftItems;
    std::vector<std::shared_ptr<UIBarButtonItem>> m_rightItems;
    std::shared_ptr<UIBarButtonItem> m_backItem;
    std::shared_ptr<UISearchController> m_searchController;
    bool m_hidesBackButton { false };
    LargeTitleDisplayMode m_largeTitleDisplayMode { LargeTitleDisplayMode::automatic };
};

} // namespace UIKit
