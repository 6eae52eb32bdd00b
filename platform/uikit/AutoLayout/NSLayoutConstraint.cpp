/*
 * Creates layout constraints, checks that their two sides fit together, and installs them in or
 * removes them from the views that hold them. Activation finds the nearest view containing both
 * items and adds the constraint to the list in that view's layout state; deactivation takes it out
 * again. A weak reference to that view is the only record of being active. Installing,
 * uninstalling and accepted changes of constant or priority notify LayoutEngine.
 */
#include "platform/uikit/AutoLayout/NSLayoutConstraint.h"

#include "platform/foundation/Console.h"
#include "platform/uikit/AutoLayout/LayoutEngine.h"
#include "platform/uikit/AutoLayout/ViewLayoutState.h"
#include "platform/uikit/Layout/LayoutExpression.h"
#include "platform/uikit/UIView.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

const char* layoutAttributeName(NSLayoutAttribute attribute)
{
    switch (attribute) {
    case NSLayoutAttribute::notAnAttribute:
        return "notAnAttribute";
    case NSLayoutAttribute::left:
        return "left";
    case NSLayoutAttribute::right:
        return "right";
    case NSLayoutAttribute::top:
        return "top";
    case NSLayoutAttribute::bottom:
        return "bottom";
    case NSLayoutAttribute::leading:
        return "leading";
    case NSLayoutAttribute::trailing:
        return "trailing";
    case NSLayoutAttribute::width:
        return "width";
    case NSLayoutAttribute::height:
        return "height";
    case NSLayoutAttribute::centerX:
        return "centerX";
    case NSLayoutAttribute::centerY:
        return "centerY";
    case NSLayoutAttribute::leftMargin:
        return "leftMargin";
    case NSLayoutAttribute::rightMargin:
        return "rightMargin";
    case NSLayoutAttribute::topMargin:
        return "topMargin";
    case NSLayoutAttribute::bottomMargin:
        return "bottomMargin";
    case NSLayoutAttribute::leadingMargin:
        return "leadingMargin";
    case NSLayoutAttribute::trailingMargin:
        return "trailingMargin";
    }
    return "?";
}

// False covers notAnAttribute as well as the vertical attributes. The axis check in create is
// reached only after notAnAttribute has been ruled out on both sides.
bool isHorizontalAttribute(NSLayoutAttribute attribute)
{
    switch (attribute) {
    case NSLayoutAttribute::left:
    case NSLayoutAttribute::right:
    case NSLayoutAttribute::leading:
    case NSLayoutAttribute::trailing:
    case NSLayoutAttribute::width:
    case NSLayoutAttribute::centerX:
    case NSLayoutAttribute::leftMargin:
    case NSLayoutAttribute::rightMargin:
    case NSLayoutAttribute::leadingMargin:
    case NSLayoutAttribute::trailingMargin:
        return true;
    default:
        return false;
    }
}

bool isDimensionAttribute(NSLayoutAttribute attribute)
{
    return attribute == NSLayoutAttribute::width || attribute == NSLayoutAttribute::height;
}

namespace {

const char* relationText(NSLayoutRelation relation)
{
    switch (relation) {
    case NSLayoutRelation::lessThanOrEqual:
        return "<=";
    case NSLayoutRelation::equal:
        return "==";
    case NSLayoutRelation::greaterThanOrEqual:
        return ">=";
    }
    return "==";
}

// The nearest view that is, or is an ancestor of, both views.
UIView* commonAncestor(UIView* a, UIView* b)
{
    // Starts at a itself, so a parent related to its own child is found at once. Views in separate
    // trees run off the top and give nullptr, which setActive reports.
    for (UIView* candidate = a; candidate; candidate = candidate->superview().get()) {
        if (b->isDescendant(candidate))
            return candidate;
    }
    return nullptr;
}

} // namespace

// Does not return null. A refused combination is printed and comes back with m_valid false, and
// both setActive and install then leave it uninstalled.
std::shared_ptr<NSLayoutConstraint> NSLayoutConstraint::create(const NSLayoutItem& item,
    NSLayoutAttribute attribute, NSLayoutRelation relatedBy, const NSLayoutItem& toItem,
    NSLayoutAttribute toAttribute, double multiplier, double constant)
{
    auto constraint = std::shared_ptr<NSLayoutConstraint>(new NSLayoutConstraint());
    constraint->m_firstItem = item;
    constraint->m_firstAttribute = attribute;
    constraint->m_relation = relatedBy;
    constraint->m_secondItem = toItem;
    constraint->m_secondAttribute = toAttribute;
    // Replaced before the checks, so even a refused constraint stores finite numbers; the
    // arguments themselves are tested further down.
    constraint->m_multiplier = std::isfinite(multiplier) ? multiplier : 1;
    constraint->m_constant = std::isfinite(constant) ? constant : 0;
    auto refuse = [&](const std::string& why) {
        Foundation::print("Invalid layout constraint (" + why + "): " + item.description() + "."
            + layoutAttributeName(attribute) + " " + relationText(relatedBy) + " " + toItem.description()
            + "." + layoutAttributeName(toAttribute));
        constraint->m_valid = false;
        return constraint;
    };
    if (item.isNull() || attribute == NSLayoutAttribute::notAnAttribute)
        return refuse("no first item or attribute");
    if (!std::isfinite(multiplier) || !std::isfinite(constant))
        return refuse("a multiplier or constant that is not a number");
    // True when exactly one of the two is missing. Width against no item and notAnAttribute
    // passes; width against a view but notAnAttribute is refused.
    if (toItem.isNull() != (toAttribute == NSLayoutAttribute::notAnAttribute))
        return refuse("a second item needs a second attribute, and only then");
    if (toItem.isNull() && !isDimensionAttribute(attribute))
        return refuse("a position cannot equal a number");
    if (!toItem.isNull()) {
        // So width == 1.5 * height passes, while width against leading, or leading against top, is
        // refused.
        if (isDimensionAttribute(attribute) != isDimensionAttribute(toAttribute))
            return refuse("a size and a position");
        // Sizes may relate across axes (an aspect ratio); positions may not.
        if (!isDimensionAttribute(attribute)
            && isHorizontalAttribute(attribute) != isHorizontalAttribute(toAttribute))
            return refuse("positions on different axes");
    }
    return constraint;
}

void NSLayoutConstraint::activate(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints)
{
    for (auto& constraint : constraints) {
        if (constraint)
            constraint->setActive(true);
    }
}

void NSLayoutConstraint::deactivate(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints)
{
    for (auto& constraint : constraints) {
        if (constraint)
            constraint->setActive(false);
    }
}

// A non-finite value is ignored and the old constant stays. An unchanged value returns early and
// so does not notify the engine.
void NSLayoutConstraint::setConstant(double constant)
{
    if (!std::isfinite(constant) || constant == m_constant)
        return;
    m_constant = constant;
    LayoutEngine::inputsDidChange();
}

void NSLayoutConstraint::setPriority(float priority)
{
    if (!std::isfinite(priority))
        return;
    // Keeps the priority between 1 and required; 0, for instance, becomes 1.
    m_priority = std::clamp(priority, 1.0f, UILayoutPriority::required);
    LayoutEngine::inputsDidChange();
}

// The weak reference expires with the view, so a constraint whose view is gone counts as inactive
// without being told.
bool NSLayoutConstraint::isActive() const
{
    return !m_installedView.expired();
}

// Repeating the current state does nothing. A constraint that cannot be activated stays inactive
// without an exception, so callers who need to know must ask isActive() afterwards.
void NSLayoutConstraint::setActive(bool active)
{
    if (active == isActive())
        return;
    if (!active) {
        uninstall();
        return;
    }
    if (!m_valid)
        return;
    auto first = m_firstItem.hostView();
    auto second = m_secondItem.hostView();
    UIView* ancestor = nullptr;
    // A size against a number involves one item, so its own host view holds the constraint. With
    // two items both hosts must exist; if either is null, no ancestor is found.
    if (first && m_secondItem.isNull())
        ancestor = first.get();
    else if (first && second)
        ancestor = commonAncestor(first.get(), second.get());
    if (!ancestor) {
        Foundation::print("Unable to activate constraint with items " + m_firstItem.description() + " and "
            + m_secondItem.description() + " because they have no common ancestor: " + description());
        return;
    }
    install(*ancestor);
}

void NSLayoutConstraint::install(UIView& view)
{
    if (!m_valid)
        return;
    // Holds the constraint for the whole method. The reference uninstall keeps ends when it
    // returns, and the old list may have had the only other one. Uninstalling first keeps the
    // constraint in one view's list at a time.
    auto keep = shared_from_this();
    uninstall();
    view.layoutState().constraints.push_back(shared_from_this());
    m_installedView = view.sharedView();
    LayoutEngine::inputsDidChange();
}

// Locking the weak pointer gives null when no shared owner is left, where shared_from_this would
// throw. Nothing happens if the view is already gone, since its list went with it.
void NSLayoutConstraint::uninstall()
{
    // The list may hold the last reference.
    auto keep = weak_from_this().lock();
    auto view = m_installedView.lock();
    m_installedView.reset();
    if (!view)
        return;
    LayoutEngine::inputsDidChange();
    auto& installed = view->layoutState().constraints;
    auto found = std::find_if(
        installed.begin(), installed.end(), [&](const auto& constraint) { return constraint.get() == this; });
    // erase must not be given end(), so a constraint missing from the list is passed over.
    if (found != installed.end())
        installed.erase(found);
}

// Writes the constraint as an equation, such as "a.width == 0.5*b.width + 8 (priority 750)". A
// multiplier of 1, a zero constant beside a second item and the required priority are left out.
std::string NSLayoutConstraint::description() const
{
    std::string text = m_firstItem.description() + "." + layoutAttributeName(m_firstAttribute) + " "
        + relationText(m_relation) + " ";
    if (m_secondItem.isNull()) {
        text += layoutNumberText(m_constant);
    } else {
        if (m_multiplier != 1)
            text += layoutNumberText(m_multiplier) + "*";
        text += m_secondItem.description() + "." + layoutAttributeName(m_secondAttribute);
        // The sign becomes the operator, so a constant of -8 reads " - 8" and not " + -8".
        if (m_constant > 0)
            text += " + " + layoutNumberText(m_constant);
        else if (m_constant < 0)
            text += " - " + layoutNumberText(-m_constant);
    }
    if (m_priority < UILayoutPriority::required)
        text += " (priority " + layoutNumberText(m_priority) + ")";
    return text;
}

} // namespace UIKit
