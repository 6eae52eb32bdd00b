#pragma once

// The constraint builder's grammar, one line per relation:
//   view->layoutRules().make([&](LayoutRuleMaker& rule) {
//       rule.top().equalToSuperview().offset(8);
//       rule.left().right().equalToSuperview().inset(16);
//       rule.top().equalTo(label->layoutRules().bottom()).offset(17);
//       rule.size().equalTo(CGSize { 12, 16 });
//       rule.center().equalTo(other);
//       rule.width().equalTo(other).multipliedBy(0.5).priority(750);
//       topConstraint = rule.top().equalTo(view->layoutRules().bottom()).constraint();
//   });
// A line relates the attributes named first to the same attributes of a view or guide, to one
// chosen attribute (`other->layoutRules().bottom()`), or to a constant: a number, point, size or insets.
// A constant for a position (not a width or height) is measured from the superview. The views made
// to follow constraints stop translating their autoresizing masks.
#include "platform/uikit/AutoLayout/Constraint.h"
#include "platform/uikit/AutoLayout/ConstraintItem.h"

#include <memory>
#include <string>
#include <vector>

namespace UIKit {

// One line of the builder while it is written.
struct LayoutRuleLine {
    NSLayoutItem from;
    unsigned attributes { ConstraintAttributes::none };
    bool related { false };
    NSLayoutRelation relation { NSLayoutRelation::equal };
    // Null target with a constant: a size, or a position against the superview.
    ConstraintItem to;
    double multiplier { 1 };
    ConstraintConstant constant;
    float priority { UILayoutPriority::required };
    std::string label;
    // A line that could not be made (no superview...): it makes nothing.
    bool failed { false };
    std::shared_ptr<Constraint> constraint;
};

class LayoutRuleEnd {
public:
    explicit LayoutRuleEnd(LayoutRuleLine& description)
        : m_description(&description)
    { }
    // The handle of this line (made now; activated with the rest when the block ends). Null when
    // the line failed.
    std::shared_ptr<Constraint> constraint() const;
    LayoutRuleEnd& labeled(std::string);

protected:
    LayoutRuleLine* m_description;
};

class LayoutRuleAdjustable : public LayoutRuleEnd {
public:
    using LayoutRuleEnd::LayoutRuleEnd;
    LayoutRuleAdjustable& offset(double);
    LayoutRuleAdjustable& inset(double);
    LayoutRuleAdjustable& inset(const UIEdgeInsets&);
    LayoutRuleAdjustable& multipliedBy(double);
    LayoutRuleAdjustable& dividedBy(double);
    LayoutRuleAdjustable& priority(float);
};

class LayoutRuleRelatable {
public:
    explicit LayoutRuleRelatable(LayoutRuleLine& description)
        : m_description(&description)
    { }

    LayoutRuleAdjustable equalTo(const NSLayoutItem&);
    LayoutRuleAdjustable equalTo(const ConstraintItem&);
    LayoutRuleAdjustable equalTo(const ConstraintConstant&);
    LayoutRuleAdjustable equalTo(double number) { return equalTo(ConstraintConstant(number)); }
    LayoutRuleAdjustable equalToSuperview();
    LayoutRuleAdjustable lessThanOrEqualTo(const NSLayoutItem&);
    LayoutRuleAdjustable lessThanOrEqualTo(const ConstraintItem&);
    LayoutRuleAdjustable lessThanOrEqualTo(const ConstraintConstant&);
    LayoutRuleAdjustable lessThanOrEqualTo(double number)
    {
        return lessThanOrEqualTo(ConstraintConstant(number));
    }
    LayoutRuleAdjustable lessThanOrEqualToSuperview();
    LayoutRuleAdjustable greaterThanOrEqualTo(const NSLayoutItem&);
    LayoutRuleAdjustable greaterThanOrEqualTo(const ConstraintItem&);
    LayoutRuleAdjustable greaterThanOrEqualTo(const ConstraintConstant&);
    LayoutRuleAdjustable greaterThanOrEqualTo(double number)
    {
        return greaterThanOrEqualTo(ConstraintConstant(number));
    }
    LayoutRuleAdjustable greaterThanOrEqualToSuperview();

protected:
    LayoutRuleAdjustable relate(NSLayoutRelation, const ConstraintItem&, const ConstraintConstant&);
    LayoutRuleAdjustable relateToSuperview(NSLayoutRelation);

    LayoutRuleLine* m_description;
};

class LayoutRuleAttributes : public LayoutRuleRelatable {
public:
    using LayoutRuleRelatable::LayoutRuleRelatable;
    LayoutRuleAttributes left() { return extend(ConstraintAttributes::left); }
    LayoutRuleAttributes top() { return extend(ConstraintAttributes::top); }
    LayoutRuleAttributes right() { return extend(ConstraintAttributes::right); }
    LayoutRuleAttributes bottom() { return extend(ConstraintAttributes::bottom); }
    LayoutRuleAttributes leading() { return extend(ConstraintAttributes::leading); }
    LayoutRuleAttributes trailing() { return extend(ConstraintAttributes::trailing); }
    LayoutRuleAttributes width() { return extend(ConstraintAttributes::width); }
    LayoutRuleAttributes height() { return extend(ConstraintAttributes::height); }
    LayoutRuleAttributes centerX() { return extend(ConstraintAttributes::centerX); }
    LayoutRuleAttributes centerY() { return extend(ConstraintAttributes::centerY); }
    LayoutRuleAttributes edges() { return extend(ConstraintAttributes::edges); }
    LayoutRuleAttributes size() { return extend(ConstraintAttributes::size); }
    LayoutRuleAttributes center() { return extend(ConstraintAttributes::center); }

private:
    LayoutRuleAttributes extend(unsigned attributes);
};

class LayoutRuleMaker {
public:
    explicit LayoutRuleMaker(NSLayoutItem from);
    LayoutRuleMaker(const LayoutRuleMaker&) = delete;
    LayoutRuleMaker& operator=(const LayoutRuleMaker&) = delete;

    LayoutRuleAttributes left() { return start(ConstraintAttributes::left); }
    LayoutRuleAttributes top() { return start(ConstraintAttributes::top); }
    LayoutRuleAttributes right() { return start(ConstraintAttributes::right); }
    LayoutRuleAttributes bottom() { return start(ConstraintAttributes::bottom); }
    LayoutRuleAttributes leading() { return start(ConstraintAttributes::leading); }
    LayoutRuleAttributes trailing() { return start(ConstraintAttributes::trailing); }
    LayoutRuleAttributes width() { return start(ConstraintAttributes::width); }
    LayoutRuleAttributes height() { return start(ConstraintAttributes::height); }
    LayoutRuleAttributes centerX() { return start(ConstraintAttributes::centerX); }
    LayoutRuleAttributes centerY() { return start(ConstraintAttributes::centerY); }
    LayoutRuleAttributes edges() { return start(ConstraintAttributes::edges); }
    LayoutRuleAttributes size() { return start(ConstraintAttributes::size); }
    LayoutRuleAttributes center() { return start(ConstraintAttributes::center); }

    // The handles of every line written, made now (not yet active).
    std::vector<std::shared_ptr<Constraint>> constraints();
    // Makes the layout constraints of one line; null (with one console line) when it cannot.
    static std::shared_ptr<Constraint> build(LayoutRuleLine&);

private:
    LayoutRuleAttributes start(unsigned attributes);

    NSLayoutItem m_from;
    std::vector<std::unique_ptr<LayoutRuleLine>> m_descriptions;
};

} // namespace UIKit
