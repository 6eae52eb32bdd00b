// Becoming and resigning first responder: a view takes the keyboard through its window.
#include "platform/uikit/Application/UIWindow.h"
#include "platform/uikit/UIResponder.h"

namespace UIKit {

namespace {

// Null when the responder is not a view, or is a view outside a window; such a responder can't
// become first.
std::shared_ptr<UIWindow> windowOf(const UIResponder* responder)
{
    auto* view = dynamic_cast<const UIView*>(responder);
    return view ? view->window() : nullptr;
}

} // namespace

bool UIResponder::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    auto window = windowOf(this);
    if (!window)
        return false;
    return window->makeFirstResponder(*this);
}

bool UIResponder::resignFirstResponder()
{
    if (!canResignFirstResponder())
        return false;
    // With no window there is nothing to clear, and the resignation still counts as done.
    if (auto window = windowOf(this))
        window->clearFirstResponder(*this);
    return true;
}

bool UIResponder::isFirstResponder() const
{
    auto window = windowOf(this);
    // The window alone records who is first, so the answer is a comparison of addresses.
    return window && window->firstResponder().get() == this;
}

} // namespace UIKit
