#pragma once

// A search bar for a screen's navigation item and what its typing drives: the results updater is
// told of every change of the text and of the search becoming active. Shown in place, over the
// screen's own list (this platform has no separate results screen). Main thread only.
#include "platform/uikit/Controllers/UISearchBar.h"

#include <memory>

namespace UIKit {

class UISearchController;

class UISearchResultsUpdating {
public:
    virtual ~UISearchResultsUpdating() = default;
    virtual void updateSearchResultsForSearchController(UISearchController&) = 0;
};

class UISearchController : public std::enable_shared_from_this<UISearchController> {
public:
    static std::shared_ptr<UISearchController> create();

    const std::shared_ptr<UISearchBar>& searchBar() const { return m_searchBar; }
    std::weak_ptr<UISearchResultsUpdating> searchResultsUpdater;

    // Kept for the screens; in place the screen's own list shows the results.
    bool obscuresBackgroundDuringPresentation { true };
    bool hidesNavigationBarDuringPresentation { true };

    // Active while the user searches: editing the bar makes it active; deactivating ends the
    // editing. Each change tells the updater.
    bool isActive() const { return m_active; }
    void setActive(bool);

protected:
    UISearchController() = default;

private:
    void setup();
    void update();

    std::shared_ptr<UISearchBar> m_searchBar;
    bool m_active { false };
};

} // namespace UIKit
