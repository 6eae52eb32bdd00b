/*
 * Turns typing and focus in a search bar into calls to the results updater. Starting to edit
 * activates the search, and each text edit or change of the active state ends in update().
 */
#include "platform/uikit/Controllers/UISearchController.h"

namespace UIKit {

std::shared_ptr<UISearchController> UISearchController::create()
{
    std::shared_ptr<UISearchController> controller(new UISearchController());
    controller->setup();
    return controller;
}

void UISearchController::setup()
{
    m_searchBar = UISearchBar::create({ 0, 0, 0, UISearchBar::barHeight });
    std::weak_ptr<UISearchController> weak = weak_from_this();
    m_searchBar->textDidChangeCallback = [weak](const std::string&) {
        if (auto controller = weak.lock())
            controller->update();
    };
    m_searchBar->didBeginEditingCallback = [weak] {
        if (auto controller = weak.lock())
            controller->setActive(true);
    };
}

void UISearchController::setActive(bool active)
{
    if (m_active == active)
        return;
    // Stored before editing ends, so a nested call with the same value returns early and the
    // updater reads the new state.
    m_active = active;
    if (!active)
        m_searchBar->searchTextField()->resignFirstResponder();
    update();
}

void UISearchController::update()
{
    // Keeps the controller alive if the updater drops its last owner during the call.
    auto keep = shared_from_this();
    if (auto updater = searchResultsUpdater.lock())
        updater->updateSearchResultsForSearchController(*this);
}

} // namespace UIKit
