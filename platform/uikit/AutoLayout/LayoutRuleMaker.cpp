/*
 * Turns chained builder calls into layout constraints. Each chain writes into one line record
 * owned by the maker, and the small objects returned along the way only point at that record, so
 * they are usable only while the maker lives. Attributes are gathered first, then one relation is
 * recorded, then constant, multiplier, priority and label may be adjusted. Nothing is created
 * until build runs, either early for a single line's handle or for all lines at the end. A line
 * that fails prints a message at most once through the shared helper and yields no new
 * constraints.
 */
#include "platform/uikit/AutoLayout/LayoutRuleMaker.h"

#include "platform/foundation/Console.h"
#include "platform/uikit/AutoLayout/UILayoutGuide.h"
#include "platform/uikit/UIView.h"

namespace UIKit {

// Expands a bit mask into single attributes in the table's order, not the order the caller chained
// them: right().left() gives left, then right. build pairs the two sides of a relation by index,
// so reordering this table changes which attributes meet.
std::vector<NSLayoutAttribute> ConstraintAttributes::layoutAttributes(unsigned attributes)
{
    static constexpr std::pair<unsigned, NSLayoutAttribute> order[] = {
        { left, NSLayoutAttribute::left },
        { top, NSLayoutAttribute::top },
        { right, NSLayoutAttribute::right },
        { bottom, NSLayoutAttribute::bottom },
        { leading, NSLayoutAttribute::leading },
        { trailing, NSLayoutAttribute::trailing },
        { width, NSLayoutAttribute::width },
        { height, NSLayoutAttribute::height },
        { centerX, NSLayoutAttribute::centerX },
        { centerY, NSLayoutAttribute::centerY },
        { leftMargin, NSLayoutAttribute::leftMargin },
        { topMargin, NSLayoutAttribute::topMargin },
        { rightMargin, NSLayoutAttribute::rightMargin },
        { bottomMargin, NSLayoutAttribute::bottomMargin },
        { leadingMargin, NSLayoutAttribute::leadingMargin },
        { trailingMargin, NSLayoutAttribute::trailingMargin },
    };
    std::vector<NSLayoutAttribute> result;
    for (auto& [flag, attribute] : order) {
        if (attributes & flag)
            result.push_back(attribute);
    }
    return result;
}

namespace {

// A guide has no superview of its own, so the view that owns it takes that place. The result is
// null when the guide or view no longer exists or has no parent, and callers must handle that.
std::shared_ptr<UIView> superviewOf(const NSLayoutItem& item)
{
    if (item.isGuide()) {
        auto guide = item.guide();
        return guide ? guide->owningView() : nullptr;
    }
    auto view = item.view();
    return view ? view->superview() : nullptr;
}

// The message is printed only for the first failure of a line; the flag then makes build return
// without trying again.
void fail(LayoutRuleLine& description, const std::string& message)
{
    if (!description.failed)
        Foundation::print(message);
    description.failed = true;
}

} // namespace

// Builds the line at once and caches the handle in the record, so the later constraints() call
// returns this same object. Adjustments made to the line after this point do not reach it.
std::shared_ptr<Constraint> LayoutRuleEnd::constraint() const
{
    return LayoutRuleMaker::build(*m_description);
}

LayoutRuleEnd& LayoutRuleEnd::labeled(std::string label)
{
    m_description->label = std::move(label);
    return *this;
}

// Replaces the constant instead of adding to it: equalTo(20).offset(8) ends with 8. The inset
// overloads write the same field, so the last call wins.
LayoutRuleAdjustable& LayoutRuleAdjustable::offset(double amount)
{
    m_description->constant = ConstraintConstant(amount);
    return *this;
}

LayoutRuleAdjustable& LayoutRuleAdjustable::inset(double amount)
{
    m_description->constant = ConstraintConstant::inset(amount);
    return *this;
}

LayoutRuleAdjustable& LayoutRuleAdjustable::inset(const UIEdgeInsets& insets)
{
    m_description->constant = ConstraintConstant(insets);
    return *this;
}

LayoutRuleAdjustable& LayoutRuleAdjustable::multipliedBy(double multiplier)
{
    m_description->multiplier = multiplier;
    return *this;
}

// Shares its field with multipliedBy and overwrites it: multipliedBy(0.5).dividedBy(4) leaves
// 0.25, not 0.125.
LayoutRuleAdjustable& LayoutRuleAdjustable::dividedBy(double divisor)
{
    m_description->multiplier = 1.0 / divisor;
    return *this;
}

LayoutRuleAdjustable& LayoutRuleAdjustable::priority(float priority)
{
    m_description->priority = priority;
    return *this;
}

LayoutRuleAdjustable LayoutRuleRelatable::relate(
    NSLayoutRelation relation, const ConstraintItem& to, const ConstraintConstant& constant)
{
    // A second relation fails the whole line, including the first relation, rather than replacing
    // it. The returned object still points at the record, so the rest of the chain can run
    // harmlessly.
    if (m_description->related) {
        fail(*m_description, "Constraint builder: a line can only have one relation");
        return LayoutRuleAdjustable(*m_description);
    }
    m_description->related = true;
    m_description->relation = relation;
    m_description->to = to;
    m_description->constant = constant;
    return LayoutRuleAdjustable(*m_description);
}

// The superview is looked up now, not at build time, so the view must already be in its parent
// when the rule is written.
LayoutRuleAdjustable LayoutRuleRelatable::relateToSuperview(NSLayoutRelation relation)
{
    auto superview = superviewOf(m_description->from);
    if (!superview) {
        fail(*m_description,
            "Constraint builder: expected a superview of " + m_description->from.description()
                + " for a constraint to the superview, found none");
        m_description->related = true;
        return LayoutRuleAdjustable(*m_description);
    }
    return relate(relation, ConstraintItem(superview, ConstraintAttributes::none), 0.0);
}

// Passing no attributes for the other side tells build to reuse each attribute of this line, so
// left().right() relates left to left and right to right.
LayoutRuleAdjustable LayoutRuleRelatable::equalTo(const NSLayoutItem& item)
{
    return relate(NSLayoutRelation::equal, ConstraintItem(item, ConstraintAttributes::none), 0.0);
}

LayoutRuleAdjustable LayoutRuleRelatable::equalTo(const ConstraintItem& item)
{
    return relate(NSLayoutRelation::equal, item, 0.0);
}

// The empty target marks this as a constant; build later decides for each attribute whether it
// stands alone or is measured from the superview.
LayoutRuleAdjustable LayoutRuleRelatable::equalTo(const ConstraintConstant& constant)
{
    return relate(NSLayoutRelation::equal, ConstraintItem(), constant);
}

LayoutRuleAdjustable LayoutRuleRelatable::equalToSuperview()
{
    return relateToSuperview(NSLayoutRelation::equal);
}

LayoutRuleAdjustable LayoutRuleRelatable::lessThanOrEqualTo(const NSLayoutItem& item)
{
    return relate(NSLayoutRelation::lessThanOrEqual, ConstraintItem(item, ConstraintAttributes::none), 0.0);
}

LayoutRuleAdjustable LayoutRuleRelatable::lessThanOrEqualTo(const ConstraintItem& item)
{
    return relate(NSLayoutRelation::lessThanOrEqual, item, 0.0);
}

LayoutRuleAdjustable LayoutRuleRelatable::lessThanOrEqualTo(const ConstraintConstant& constant)
{
    return relate(NSLayoutRelation::lessThanOrEqual, ConstraintItem(), constant);
}

LayoutRuleAdjustable LayoutRuleRelatable::lessThanOrEqualToSuperview()
{
    return relateToSuperview(NSLayoutRelation::lessThanOrEqual);
}

LayoutRuleAdjustable LayoutRuleRelatable::greaterThanOrEqualTo(const NSLayoutItem& item)
{
    return relate(
        NSLayoutRelation::greaterThanOrEqual, ConstraintItem(item, ConstraintAttributes::none), 0.0);
}

LayoutRuleAdjustable LayoutRuleRelatable::greaterThanOrEqualTo(const ConstraintItem& item)
{
    return relate(NSLayoutRelation::greaterThanOrEqual, item, 0.0);
}

LayoutRuleAdjustable LayoutRuleRelatable::greaterThanOrEqualTo(const ConstraintConstant& constant)
{
    return relate(NSLayoutRelation::greaterThanOrEqual, ConstraintItem(), constant);
}

LayoutRuleAdjustable LayoutRuleRelatable::greaterThanOrEqualToSuperview()
{
    return relateToSuperview(NSLayoutRelation::greaterThanOrEqual);
}

// Adds to the mask of the same record, so left().right() stays one line and shares one relation,
// constant and priority.
LayoutRuleAttributes LayoutRuleAttributes::extend(unsigned attributes)
{
    m_description->attributes |= attributes;
    return *this;
}

LayoutRuleMaker::LayoutRuleMaker(NSLayoutItem from)
    : m_from(std::move(from))
{ }

LayoutRuleAttributes LayoutRuleMaker::start(unsigned attributes)
{
    // Each record has its own heap allocation because chain objects keep raw pointers to it;
    // growing the vector moves only the owning pointers.
    auto description = std::make_unique<LayoutRuleLine>();
    description->from = m_from;
    description->attributes = attributes;
    m_descriptions.push_back(std::move(description));
    return LayoutRuleAttributes(*m_descriptions.back());
}

std::vector<std::shared_ptr<Constraint>> LayoutRuleMaker::constraints()
{
    std::vector<std::shared_ptr<Constraint>> result;
    for (auto& description : m_descriptions) {
        // Failed lines are left out, so the result can be shorter than the list of lines and must
        // not be matched to it by index.
        if (auto constraint = build(*description))
            result.push_back(std::move(constraint));
    }
    return result;
}

std::shared_ptr<Constraint> LayoutRuleMaker::build(LayoutRuleLine& description)
{
    // Makes repeated calls cheap and consistent: a built line returns its cached handle, and a
    // failed one returns without another message.
    if (description.constraint || description.failed)
        return description.constraint;
    if (!description.related) {
        fail(description,
            "Constraint builder: a line of " + description.from.description() + " has no relation");
        return nullptr;
    }
    auto fromAttributes = ConstraintAttributes::layoutAttributes(description.attributes);
    auto toAttributes = ConstraintAttributes::layoutAttributes(description.to.attributes());
    // The other side may name nothing (mirror this side), one attribute (shared by all), or as
    // many as this side (paired by index). Three attributes against two is refused.
    if (!toAttributes.empty() && toAttributes.size() != 1 && toAttributes.size() != fromAttributes.size()) {
        fail(description,
            "Constraint builder: cannot relate the attributes of " + description.from.description());
        return nullptr;
    }
    std::vector<std::shared_ptr<NSLayoutConstraint>> layoutConstraints;
    for (std::size_t index = 0; index < fromAttributes.size(); ++index) {
        NSLayoutAttribute attribute = fromAttributes[index];
        NSLayoutItem toItem = description.to.target();
        // For example, center against left and top pairs centerX with left and centerY with top,
        // while left and right against centerX both use centerX.
        NSLayoutAttribute toAttribute = toAttributes.empty() ? attribute
            : toAttributes.size() == 1                       ? toAttributes.front()
                                                             : toAttributes[index];
        if (toItem.isNull()) {
            // A constant: a size stands alone, a position is measured from the superview.
            if (isDimensionAttribute(attribute)) {
                toAttribute = NSLayoutAttribute::notAnAttribute;
            } else if (auto superview = superviewOf(description.from)) {
                // The attribute stays mirrored, so top().equalTo(8) becomes top equal to the
                // superview's top plus 8.
                toItem = superview;
            } else {
                fail(description,
                    "Constraint builder: expected a superview of " + description.from.description()
                        + " for a position given as a constant, found none");
                return nullptr;
            }
        }
        // The constant can hold a different number per attribute. A standalone size has no second
        // attribute, so its own is used for the lookup: size().equalTo(CGSize { 12, 16 }) gives 12
        // for width and 16 for height.
        double constant = description.constant.valueFor(
            toAttribute != NSLayoutAttribute::notAnAttribute ? toAttribute : attribute);
        auto layoutConstraint = NSLayoutConstraint::create(description.from, attribute, description.relation,
            toItem, toAttribute, description.multiplier, constant);
        // One invalid constraint drops the whole line; those already made for it are released with
        // the local vector, so no partial set is returned.
        if (!layoutConstraint->isValid()) {
            description.failed = true;
            return nullptr;
        }
        layoutConstraint->setPriority(description.priority);
        layoutConstraint->identifier = description.label;
        layoutConstraints.push_back(std::move(layoutConstraint));
    }
    // The handle receives the unresolved constant, not the per-attribute numbers worked out above.
    description.constraint
        = Constraint::create(description.from, std::move(layoutConstraints), description.constant);
    return description.constraint;
}

} // namespace UIKit
