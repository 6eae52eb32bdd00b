// The view tree: adding, ordering and removing subviews, kept in step with the layer tree.
#include "platform/uikit/AutoLayout/LayoutEngine.h"
#include "platform/uikit/UIAppearance.h"
#include "platform/uikit/UIView.h"

#include <algorithm>

namespace UIKit {

std::shared_ptr<UIView> UIView::superview() const
{
    if (!m_superview)
        return nullptr;
    // Turns the raw back pointer into an owning one; the result is null once the superview's last
    // owner has gone.
    return std::static_pointer_cast<UIView>(m_superview->weak_from_this().lock());
}

UIResponder* UIView::next() const
{
    // A controller's root view hands events to the controller first, not straight to its
    // superview.
    return m_viewDelegate ? m_viewDelegate->viewDelegateResponder() : m_superview;
}

void UIView::addSubview(const std::shared_ptr<UIView>& view)
{
    insertSubview(view, m_subviews.size());
}

void UIView::insertSubviewBelow(const std::shared_ptr<UIView>& view, const UIView* sibling)
{
    auto found
        = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& s) { return s.get() == sibling; });
    // An unknown sibling gives the end position, so the view lands on top.
    insertSubview(view, static_cast<std::size_t>(found - m_subviews.begin()));
}

void UIView::insertSubviewAbove(const std::shared_ptr<UIView>& view, const UIView* sibling)
{
    auto found
        = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& s) { return s.get() == sibling; });
    // The end is handled apart because adding one to it would point past the last valid insertion
    // index.
    std::size_t index = found == m_subviews.end() ? m_subviews.size()
                                                  : static_cast<std::size_t>(found - m_subviews.begin()) + 1;
    insertSubview(view, index);
}

void UIView::insertSubview(const std::shared_ptr<UIView>& view, std::size_t index)
{
    // isDescendant is true when the view is an ancestor of this one, and inserting it would close
    // a loop in the tree.
    if (!view || view.get() == this || isDescendant(view.get()))
        return;
    // The argument may refer to the very element of m_subviews that is erased below, so a copy
    // must own the view from here on.
    auto keep = view;
    if (view->m_superview == this) {
        // Reordering among siblings.
        auto current = static_cast<std::size_t>(
            std::find(m_subviews.begin(), m_subviews.end(), view) - m_subviews.begin());
        m_subviews.erase(m_subviews.begin() + static_cast<std::ptrdiff_t>(current));
        // The erase shifted later views down by one. With A, B, C, moving A to index 2 leaves B, C
        // and index 1, which gives B, A, C.
        if (current < index)
            --index;
        attach(keep, index);
        return;
    }
    // A view coming from another superview also hears willMoveToSuperview(nullptr) and
    // didMoveToSuperview from the removal, before the final didMoveToSuperview below.
    view->willMoveToSuperview(this);
    view->removeFromSuperview();
    attach(keep, index);
    // Must be set before the tint and appearance steps, since tintColor() climbs through
    // m_superview.
    keep->m_superview = this;
    LayoutEngine::inputsDidChange();
    // Appearance is applied once, on the first insertion; later moves do not repeat it.
    if (!keep->m_appearanceApplied) {
        keep->m_appearanceApplied = true;
        UIAppearance::apply(*keep);
    }
    // A view with its own tint looks the same under any superview, so only an inheriting one is
    // told.
    if (!keep->m_tintColor)
        keep->notifyTintChanged();
    keep->didMoveToSuperview();
    didAddSubview(keep.get());
    setNeedsLayout();
}

void UIView::attach(const std::shared_ptr<UIView>& view, std::size_t index)
{
    // Larger indexes mean the top.
    index = std::min(index, m_subviews.size());
    // The layer goes just below the layer of the subview it is put below, else on top.
    if (index < m_subviews.size())
        m_layer->insertSublayerBelow(view->m_layer, m_subviews[index]->m_layer.get());
    else
        m_layer->addSublayer(view->m_layer);
    // Comes after the layer step, which needs m_subviews[index] to still be the neighbour and not
    // the view itself.
    m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(index), view);
}

void UIView::bringSubviewToFront(const UIView* view)
{
    auto found = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& s) { return s.get() == view; });
    if (found == m_subviews.end())
        return;
    // Holds the view while it is in neither place in the vector.
    auto keep = *found;
    m_subviews.erase(found);
    m_subviews.push_back(keep);
    m_layer->addSublayer(keep->m_layer);
}

void UIView::sendSubviewToBack(const UIView* view)
{
    auto found = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& s) { return s.get() == view; });
    if (found == m_subviews.end())
        return;
    auto keep = *found;
    m_subviews.erase(found);
    m_subviews.insert(m_subviews.begin(), keep);
    m_layer->insertSublayer(keep->m_layer, 0);
}

void UIView::removeFromSuperview()
{
    UIView* superview = m_superview;
    if (!superview)
        return;
    // Keep this view alive until it is fully detached.
    auto keep = sharedView();
    // This and the two hooks below run while the view is still linked to its superview, so they
    // can still inspect the old tree.
    LayoutEngine::viewWillLeaveSuperview(*this);
    superview->willRemoveSubview(this);
    willMoveToSuperview(nullptr);
    auto& siblings = superview->m_subviews;
    // Looked up only after the hooks, as they may have rearranged the siblings and made an earlier
    // position stale.
    auto found = std::find_if(siblings.begin(), siblings.end(), [&](auto& s) { return s.get() == this; });
    if (found != siblings.end())
        siblings.erase(found);
    m_layer->removeFromSuperlayer();
    m_superview = nullptr;
    superview->setNeedsLayout();
    // With m_superview now null, an inherited tint falls back to the default, so the subtree must
    // hear of it.
    if (!m_tintColor)
        notifyTintChanged();
    didMoveToSuperview();
}

bool UIView::isDescendant(const UIView* view) const
{
    // The walk starts at this view, so a view counts as its own descendant.
    for (const UIView* ancestor = this; ancestor; ancestor = ancestor->m_superview) {
        if (ancestor == view)
            return true;
    }
    return false;
}

std::shared_ptr<UIView> UIView::viewWithTag(int tag)
{
    // Tags default to 0, so a search for 0 stops at this view unless it was given another tag.
    if (this->tag == tag)
        return sharedView();
    for (auto& subview : m_subviews) {
        if (auto found = subview->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

} // namespace UIKit
