// Ending editing in a part of the view tree.
#include "platform/uikit/Application/UIWindow.h"
#include "platform/uikit/Text/UITextEditing.h"

namespace UIKit {

bool UIView::endEditing(bool force)
{
    auto window = this->window();
    if (!window)
        return true;
    auto responder = window->firstResponder();
    auto* view = responder ? dynamic_cast<UIView*>(responder.get()) : nullptr;
    // A first responder outside this part of the tree is left alone, and that counts as success.
    if (!view || !view->isDescendant(this))
        return true;
    UIWindow::ResponderChange change(window);
    if (!force)
        return responder->resignFirstResponder();
    // In force until return, so resignFirstResponder skips the delegate's veto. A responder that
    // still refuses is cleared from the window.
    TextEditing::ForcedResignation forced;
    if (!responder->resignFirstResponder())
        window->clearFirstResponder(*responder);
    return true;
}

} // namespace UIKit
