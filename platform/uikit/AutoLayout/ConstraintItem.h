#pragma once

// The constraint builder's view of an item: a view or guide with the attributes it offers, as in
// `other->layoutRules().bottom()`, and the sets of attributes `edges`, `size` and `center` stand for.
#include "platform/uikit/AutoLayout/NSLayoutConstraint.h"

#include <vector>

namespace UIKit {

struct ConstraintAttributes {
    static constexpr unsigned none = 0;
    static constexpr unsigned left = 1 << 0;
    static constexpr unsigned top = 1 << 1;
    static constexpr unsigned right = 1 << 2;
    static constexpr unsigned bottom = 1 << 3;
    static constexpr unsigned leading = 1 << 4;
    static constexpr unsigned trailing = 1 << 5;
    static constexpr unsigned width = 1 << 6;
    static constexpr unsigned height = 1 << 7;
    static constexpr unsigned centerX = 1 << 8;
    static constexpr unsigned centerY = 1 << 9;
    static constexpr unsigned leftMargin = 1 << 10;
    static constexpr unsigned topMargin = 1 << 11;
    static constexpr unsigned rightMargin = 1 << 12;
    static constexpr unsigned bottomMargin = 1 << 13;
    static constexpr unsigned leadingMargin = 1 << 14;
    static constexpr unsigned trailingMargin = 1 << 15;
    static constexpr unsigned edges = top | left | bottom | right;
    static constexpr unsigned size = width | height;
    static constexpr unsigned center = centerX | centerY;

    // The layout attributes of a set, in a fixed order (left, top, right, bottom, leading, ...).
    static std::vector<NSLayoutAttribute> layoutAttributes(unsigned attributes);
};

class ConstraintItem {
public:
    ConstraintItem() = default;
    ConstraintItem(NSLayoutItem target, unsigned attributes)
        : m_target(std::move(target))
        , m_attributes(attributes)
    { }

    const NSLayoutItem& target() const { return m_target; }
    unsigned attributes() const { return m_attributes; }

private:
    NSLayoutItem m_target;
    unsigned m_attributes { ConstraintAttributes::none };
};

} // namespace UIKit
