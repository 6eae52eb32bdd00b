// The window a view belongs to.
#include "platform/uikit/Application/UIWindow.h"

namespace UIKit {

// Climbs to the root of the view tree and returns it if it is a window; a detached tree gives
// null, and a window gives itself.
std::shared_ptr<UIWindow> UIView::window() const
{
    const UIView* top = this;
    while (top->m_superview)
        top = top->m_superview;
    auto* window = dynamic_cast<const UIWindow*>(top);
    if (!window)
        return nullptr;
    return std::static_pointer_cast<UIWindow>(const_cast<UIWindow*>(window)->sharedView());
}

} // namespace UIKit
