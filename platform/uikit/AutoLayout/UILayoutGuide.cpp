/*
 * Makes layout guides and reports where they lie in their owner's bounds space. A safe-area guide
 * works out its rectangle from the owner at each request, while a free guide reads back the solver
 * variables in m_variables. The owner is held weakly, so a guide may outlive it and then reports
 * an empty rectangle.
 */
#include "platform/uikit/AutoLayout/UILayoutGuide.h"

#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/AutoLayout/NSLayoutAnchor.h"
#include "platform/uikit/UIView.h"

namespace UIKit {

std::shared_ptr<UILayoutGuide> UILayoutGuide::create(UIView& owningView, std::string identifier)
{
    // The constructor is private, so make_shared could not reach it. Shared ownership from the
    // start is what lets shared_from_this() work in the anchors and layoutRules().
    auto guide = std::shared_ptr<UILayoutGuide>(new UILayoutGuide());
    guide->m_owningView = owningView.sharedView();
    guide->m_identifier = std::move(identifier);
    return guide;
}

std::shared_ptr<UILayoutGuide> UILayoutGuide::createSafeArea(UIView& owningView)
{
    auto guide = create(owningView, "UIViewSafeAreaLayoutGuide");
    guide->m_followsSafeArea = true;
    return guide;
}

CGRect UILayoutGuide::layoutFrame() const
{
    auto owner = m_owningView.lock();
    if (!owner)
        return {};
    if (m_followsSafeArea)
        return insetRect(owner->bounds(), owner->safeAreaInsets());
    // A free guide without solver variables has not been placed yet and counts as empty.
    if (!m_variables)
        return {};
    return { m_variables->minX.value(), m_variables->minY.value(), m_variables->width.value(),
        m_variables->height.value() };
}

// Each anchor is built from the guide's shared pointer and the one attribute it stands for.
#define UIKIT_GUIDE_ANCHOR(name, attribute)                                                                  \
    NSLayoutAnchor UILayoutGuide::name()                                                                     \
    {                                                                                                        \
        return NSLayoutAnchor(shared_from_this(), NSLayoutAttribute::attribute);                             \
    }
UIKIT_GUIDE_ANCHOR(leftAnchor, left)
UIKIT_GUIDE_ANCHOR(rightAnchor, right)
UIKIT_GUIDE_ANCHOR(topAnchor, top)
UIKIT_GUIDE_ANCHOR(bottomAnchor, bottom)
UIKIT_GUIDE_ANCHOR(leadingAnchor, leading)
UIKIT_GUIDE_ANCHOR(trailingAnchor, trailing)
UIKIT_GUIDE_ANCHOR(widthAnchor, width)
UIKIT_GUIDE_ANCHOR(heightAnchor, height)
UIKIT_GUIDE_ANCHOR(centerXAnchor, centerX)
UIKIT_GUIDE_ANCHOR(centerYAnchor, centerY)
#undef UIKIT_GUIDE_ANCHOR

LayoutRules UILayoutGuide::layoutRules()
{
    return LayoutRules(shared_from_this());
}

} // namespace UIKit
