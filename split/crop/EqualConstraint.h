#pragma once

// The crop-and-rotate view lays out its lines, masks and labels one constraint at a time: an
// equality with a multiplier, a constant and a priority, installed on the view that holds them.
#include "platform/uikit/AutoLayout/NSLayoutConstraint.h"
#include "platform/uikit/UIView.h"

namespace Kasels {

inline void addEqualConstraint(UIKit::UIView& host, const UIKit::NSLayoutItem& item,
    UIKit::NSLayoutAttribute attribute, const UIKit::NSLayoutItem& toItem,
    UIKit::NSLayoutAttribute toAttribute, double multiplier = 1, double constant = 0,
    float priority = UIKit::UILayoutPriority::required)
{
    auto constraint = UIKit::NSLayoutConstraint::create(
        item, attribute, UIKit::NSLayoutRelation::equal, toItem, toAttribute, multiplier, constant);
    constraint->setPriority(priority);
    host.addConstraint(constraint);
}

} // namespace Kasels
