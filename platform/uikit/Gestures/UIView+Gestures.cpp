// Attaching gesture recognizers to views.
#include "platform/uikit/Gestures/UIGestureRecognizer.h"
#include "platform/uikit/UIView.h"

#include <algorithm>

namespace UIKit {

// A recognizer belongs to one view at a time, so adding it here takes it from its previous view.
// The view must already be held by a shared_ptr for shared_from_this to work.
void UIView::addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer)
{
    if (!recognizer)
        return;
    if (auto previous = recognizer->view()) {
        if (previous.get() == this)
            return;
        previous->removeGestureRecognizer(recognizer.get());
    }
    recognizer->m_view = std::static_pointer_cast<UIView>(shared_from_this());
    m_gestureRecognizers.push_back(recognizer);
}

void UIView::removeGestureRecognizer(const UIGestureRecognizer* recognizer)
{
    auto found = std::find_if(m_gestureRecognizers.begin(), m_gestureRecognizers.end(),
        [&](auto& r) { return r.get() == recognizer; });
    if (found == m_gestureRecognizers.end())
        return;
    // The erased entry may have been the last owner, so this copy keeps the recognizer alive
    // through the cancellation. The view is cleared last, so targets told of the cancellation can
    // still ask for it.
    auto keep = *found;
    m_gestureRecognizers.erase(found);
    if (keep->state() == UIGestureRecognizer::State::began || keep->state() == UIGestureRecognizer::State::changed)
        keep->setState(UIGestureRecognizer::State::cancelled);
    keep->m_view.reset();
}

} // namespace UIKit
