// The view's side of auto layout: installed constraints, priorities, update passes, the safe area
// and its guide, anchors and the constraint builder.
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/AutoLayout/LayoutEngine.h"
#include "platform/uikit/AutoLayout/NSLayoutAnchor.h"
#include "platform/uikit/AutoLayout/UILayoutGuide.h"
#include "platform/uikit/AutoLayout/ViewLayoutState.h"
#include "platform/uikit/UIView.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

// Constructor and destructor are defined here, where LayoutEngine is a complete type: the header
// only declares it, and the unique_ptr member needs the full type to destroy it.
ViewLayoutState::ViewLayoutState() = default;

ViewLayoutState::~ViewLayoutState() = default;

// Creates the state on first use, even from const getters, so a view that auto layout never
// touches carries none. Code that only wants to look tests m_layoutState itself.
ViewLayoutState& UIView::layoutState() const
{
    if (!m_layoutState)
        m_layoutState = std::make_shared<ViewLayoutState>();
    return *m_layoutState;
}

// Returns a copy of the list, so a caller can remove constraints while walking it.
std::vector<std::shared_ptr<NSLayoutConstraint>> UIView::constraints() const
{
    if (!m_layoutState)
        return {};
    return m_layoutState->constraints;
}

// A null constraint or one already installed here is ignored, which keeps a repeated add from
// installing it twice.
void UIView::addConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint)
{
    if (!constraint || constraint->installedView().get() == this)
        return;
    constraint->install(*this);
}

void UIView::addConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints)
{
    for (auto& constraint : constraints)
        addConstraint(constraint);
}

// A constraint installed on another view is left alone; only the view that holds it can remove it
// this way.
void UIView::removeConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint)
{
    if (constraint && constraint->installedView().get() == this)
        constraint->uninstall();
}

void UIView::removeConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints)
{
    for (auto& constraint : constraints)
        removeConstraint(constraint);
}

namespace {

// Finite values are held to 1...1000, so 0 becomes 1 and 1200 becomes 1000. NaN and the infinities
// are caught first and become required, because std::clamp would let a NaN through.
float clampedPriority(float priority)
{
    return std::isfinite(priority) ? std::clamp(priority, 1.0f, UILayoutPriority::required)
                                   : UILayoutPriority::required;
}

} // namespace

float UIView::contentHuggingPriority(UILayoutConstraintAxis axis) const
{
    return layoutState().contentHugging[static_cast<int>(axis)];
}

// The axis value doubles as the array index: 0 is horizontal, 1 is vertical. The engine is told
// after the new value is stored.
void UIView::setContentHuggingPriority(float priority, UILayoutConstraintAxis axis)
{
    layoutState().contentHugging[static_cast<int>(axis)] = clampedPriority(priority);
    LayoutEngine::inputsDidChange();
}

float UIView::contentCompressionResistancePriority(UILayoutConstraintAxis axis) const
{
    return layoutState().compressionResistance[static_cast<int>(axis)];
}

void UIView::setContentCompressionResistancePriority(float priority, UILayoutConstraintAxis axis)
{
    layoutState().compressionResistance[static_cast<int>(axis)] = clampedPriority(priority);
    LayoutEngine::inputsDidChange();
}

void UIView::setNeedsUpdateConstraints()
{
    layoutState().needsUpdateConstraints = true;
    LayoutEngine::inputsDidChange();
}

bool UIView::needsUpdateConstraints() const
{
    return layoutState().needsUpdateConstraints;
}

void UIView::updateConstraintsIfNeeded()
{
    LayoutEngine::updateConstraintsIfNeeded(*this);
}

CGSize UIView::systemLayoutSizeFitting(CGSize target, float horizontalPriority, float verticalPriority)
{
    return LayoutEngine::fittingSize(*this, target, horizontalPriority, verticalPriority);
}

// Starts from the insets the view declares itself and widens each side by whatever the ancestors'
// safe rectangles cut off, so a result is never smaller than the view's own declaration.
UIEdgeInsets UIView::safeAreaInsets() const
{
    auto root = this;
    while (auto superview = root->superview())
        root = superview.get();
    // Reads m_layoutState directly, so asking for insets does not create state in every view on
    // the way up.
    auto declared = [](const UIView& view) {
        return view.m_layoutState && view.m_layoutState->safeAreaInsets ? *view.m_layoutState->safeAreaInsets
                                                                        : UIEdgeInsets {};
    };
    if (root == this)
        return declared(*this);
    // The root may be a window that knows its screen's insets its own way. Views on the way may
    // declare insets too (a navigation controller those of its bar over a child's view): the safe
    // area is what all of them leave, measured where they cut into the bounds.
    CGRect own = bounds();
    UIEdgeInsets result = declared(*this);
    for (const UIView* ancestor = m_superview; ancestor; ancestor = ancestor->m_superview) {
        // Only the root is asked through safeAreaInsets(). Asking the ancestors between would add
        // up their own ancestors' insets again, which this loop already visits.
        UIEdgeInsets insets = ancestor == root ? root->safeAreaInsets() : declared(*ancestor);
        // Without this skip, a view reaching past an ancestor that declares no insets would have
        // the overhanging part counted as unsafe.
        if (insets == UIEdgeInsets {})
            continue;
        // A view 100 points tall at y 20 in a root 300 tall with a top inset of 50 sees the safe
        // rectangle start at 30, so its top inset is 30. At the bottom 100 - 280 is negative and
        // the maximum keeps 0.
        CGRect safe = convertFrom(insetRect(ancestor->bounds(), insets), ancestor);
        result = { std::max(result.top, safe.minY() - own.minY()),
            std::max(result.left, safe.minX() - own.minX()),
            std::max(result.bottom, own.maxY() - safe.maxY()),
            std::max(result.right, own.maxX() - safe.maxX()) };
    }
    return result;
}

void UIView::setSafeAreaInsets(const UIEdgeInsets& insets)
{
    // Insets never set differ even from zero insets, so a first call with zeros is still stored
    // and starts a layout.
    if (layoutState().safeAreaInsets == insets)
        return;
    layoutState().safeAreaInsets = insets;
    LayoutEngine::inputsDidChange();
    setNeedsLayout();
}

// Made on first request and then kept, so constraints made at different times name the same guide.
// The state owns the guide and the guide holds the view weakly, which avoids an ownership cycle.
const std::shared_ptr<UILayoutGuide>& UIView::safeAreaLayoutGuide()
{
    auto& state = layoutState();
    if (!state.safeAreaLayoutGuide)
        state.safeAreaLayoutGuide = UILayoutGuide::createSafeArea(*this);
    return state.safeAreaLayoutGuide;
}

// sharedView() supplies the owning pointer from which the anchor is built, together with its
// attribute.
#define UIKIT_VIEW_ANCHOR(name, attribute)                                                                   \
    NSLayoutAnchor UIView::name()                                                                            \
    {                                                                                                        \
        return NSLayoutAnchor(sharedView(), NSLayoutAttribute::attribute);                                   \
    }
UIKIT_VIEW_ANCHOR(leftAnchor, left)
UIKIT_VIEW_ANCHOR(rightAnchor, right)
UIKIT_VIEW_ANCHOR(topAnchor, top)
UIKIT_VIEW_ANCHOR(bottomAnchor, bottom)
UIKIT_VIEW_ANCHOR(leadingAnchor, leading)
UIKIT_VIEW_ANCHOR(trailingAnchor, trailing)
UIKIT_VIEW_ANCHOR(widthAnchor, width)
UIKIT_VIEW_ANCHOR(heightAnchor, height)
UIKIT_VIEW_ANCHOR(centerXAnchor, centerX)
UIKIT_VIEW_ANCHOR(centerYAnchor, centerY)
#undef UIKIT_VIEW_ANCHOR

LayoutRules UIView::layoutRules()
{
    return LayoutRules(sharedView());
}

} // namespace UIKit
