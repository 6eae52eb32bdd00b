#pragma once

// The constraint builder's grammar, one line per relation:
//   view->snp().makeConstraints([&](ConstraintMaker& make) {
//       make.top().equalToSuperview().offset(8);
//       make.left().right().equalToSuperview().inset(16);
//       make.top().equalTo(label->snp().bottom()).offset(17);
//       make.size().equalTo(CGSize { 12, 16 });
//       make.center().equalTo(other);
//       make.width().equalTo(other).multipliedBy(0.5).priority(750);
//       topConstraint = make.top().equalTo(view->snp().bottom()).constraint();
//   });
// A line relates the attributes named first to the same attributes of a view or guide, to one
// chosen attribute (`other->snp().bottom()`), or to a constant: a number, point, size or insets.
// A constant for a position (not a width or height) is measured from the superview. The views made
// to follow constraints stop translating their autoresizing masks.
#include "platform/uikit/AutoLayout/Constraint.h"
#include "platform/uikit/AutoLayout/ConstraintItem.h"

#include <memory>
#include <string>
#include <vector>

namespace UIKit {

// One line of the builder while it is written.
struct ConstraintDescription {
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

class ConstraintMakerFinalizable {
public:
    explicit ConstraintMakerFinalizable(ConstraintDescription& description)
        : m_description(&description)
    { }
    // The handle of this line (made now; activated with the rest when the block ends). Null when
    // the line failed.
    std::shared_ptr<Constraint> constraint() const;
    ConstraintMakerFinalizable& labeled(std::string);

protected:
    ConstraintDescription* m_description;
};

class ConstraintMakerEditable : public ConstraintMakerFinalizable {
public:
    using ConstraintMakerFinalizable::ConstraintMakerFinalizable;
    ConstraintMakerEditable& offset(double);
    ConstraintMakerEditable& inset(double);
    ConstraintMakerEditable& inset(const UIEdgeInsets&);
    ConstraintMakerEditable& multipliedBy(double);
    ConstraintMakerEditable& dividedBy(double);
    ConstraintMakerEditable& priority(float);
};

class ConstraintMakerRelatable {
public:
    explicit ConstraintMakerRelatable(ConstraintDescription& description)
        : m_description(&description)
    { }

    ConstraintMakerEditable equalTo(const NSLayoutItem&);
    ConstraintMakerEditable equalTo(const ConstraintItem&);
    ConstraintMakerEditable equalTo(const ConstraintConstant&);
    ConstraintMakerEditable equalTo(double number) { return equalTo(ConstraintConstant(number)); }
    ConstraintMakerEditable equalToSuperview();
    ConstraintMakerEditable lessThanOrEqualTo(const NSLayoutItem&);
    ConstraintMakerEditable lessThanOrEqualTo(const ConstraintItem&);
    ConstraintMakerEditable lessThanOrEqualTo(const ConstraintConstant&);
    ConstraintMakerEditable lessThanOrEqualTo(double number)
    {
        return lessThanOrEqualTo(ConstraintConstant(number));
    }
    ConstraintMakerEditable lessThanOrEqualToSuperview();
    ConstraintMakerEditable greaterThanOrEqualTo(const NSLayoutItem&);
    ConstraintMakerEditable greaterThanOrEqualTo(const ConstraintItem&);
    ConstraintMakerEditable greaterThanOrEqualTo(const ConstraintConstant&);
    ConstraintMakerEditable greaterThanOrEqualTo(double number)
    {
        return greaterThanOrEqualTo(ConstraintConstant(number));
    }
    ConstraintMakerEditable greaterThanOrEqualToSuperview();

protected:
    ConstraintMakerEditable relate(NSLayoutRelation, const ConstraintItem&, const ConstraintConstant&);
    ConstraintMakerEditable relateToSuperview(NSLayoutRelation);

    ConstraintDescription* m_description;
};

class ConstraintMakerExtendable : public ConstraintMakerRelatable {
public:
    using ConstraintMakerRelatable::ConstraintMakerRelatable;
    ConstraintMakerExtendable left() { return extend(ConstraintAttributes::left); }
    ConstraintMakerExtendable top() { return extend(ConstraintAttributes::top); }
    ConstraintMakerExtendable right() { return extend(ConstraintAttributes::right); }
    ConstraintMakerExtendable bottom() { return extend(ConstraintAttributes::bottom); }
    ConstraintMakerExtendable leading() { return extend(ConstraintAttributes::leading); }
    ConstraintMakerExtendable trailing() { return extend(ConstraintAttributes::trailing); }
    ConstraintMakerExtendable width() { return extend(ConstraintAttributes::width); }
    ConstraintMakerExtendable height() { return extend(ConstraintAttributes::height); }
    ConstraintMakerExtendable centerX() { return extend(ConstraintAttributes::centerX); }
    ConstraintMakerExtendable centerY() { return extend(ConstraintAttributes::centerY); }
    ConstraintMakerExtendable edges() { return extend(ConstraintAttributes::edges); }
    ConstraintMakerExtendable size() { return extend(ConstraintAttributes::size); }
    ConstraintMakerExtendable center() { return extend(ConstraintAttributes::center); }

private:
    ConstraintMakerExtendable extend(unsigned attributes);
};

class ConstraintMaker {
public:
    explicit ConstraintMaker(NSLayoutItem from);
    ConstraintMaker(const ConstraintMaker&) = delete;
    ConstraintMaker& operator=(const ConstraintMaker&) = delete;

    ConstraintMakerExtendable left() { return start(ConstraintAttributes::left); }
    ConstraintMakerExtendable top() { return start(ConstraintAttributes::top); }
    ConstraintMakerExtendable right() { return start(ConstraintAttributes::right); }
    ConstraintMakerExtendable bottom() { return start(ConstraintAttributes::bottom); }
    ConstraintMakerExtendable leading() { return start(ConstraintAttributes::leading); }
    ConstraintMakerExtendable trailing() { return start(ConstraintAttributes::trailing); }
    ConstraintMakerExtendable width() { return start(ConstraintAttributes::width); }
    ConstraintMakerExtendable height() { return start(ConstraintAttributes::height); }
    ConstraintMakerExtendable centerX() { return start(ConstraintAttributes::centerX); }
    ConstraintMakerExtendable centerY() { return start(ConstraintAttributes::centerY); }
    ConstraintMakerExtendable edges() { return start(ConstraintAttributes::edges); }
    ConstraintMakerExtendable size() { return start(ConstraintAttributes::size); }
    ConstraintMakerExtendable center() { return start(ConstraintAttributes::center); }

    // The handles of every line written, made now (not yet active).
    std::vector<std::shared_ptr<Constraint>> constraints();
    // Makes the layout constraints of one line; null (with one console line) when it cannot.
    static std::shared_ptr<Constraint> build(ConstraintDescription&);

private:
    ConstraintMakerExtendable start(unsigned attributes);

    NSLayoutItem m_from;
    std::vector<std::unique_ptr<ConstraintDescription>> m_descriptions;
};

} // namespace UIKit
