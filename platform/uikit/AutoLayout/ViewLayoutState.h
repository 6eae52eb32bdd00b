#pragma once

// What auto layout keeps for one view: the constraints installed on it, the ones the constraint
// builder made for it, its priorities against stretching and squeezing, its solver variables, and,
// on the root of a tree, the engine that solves the tree.
#include "platform/uikit/AutoLayout/NSLayoutConstraint.h"
#include "platform/uikit/Layout/LayoutVariable.h"
#include "platform/uikit/UIGeometry.h"

#include <memory>
#include <optional>
#include <vector>

namespace UIKit {

class Constraint;
class LayoutEngine;
class UILayoutGuide;

// The four unknowns of a view or guide: its alignment rectangle in its container's space (the
// superview's bounds space for a view, the owning view's for a guide).
struct LayoutItemVariables {
    LayoutVariable minX;
    LayoutVariable minY;
    LayoutVariable width;
    LayoutVariable height;
};

struct ViewLayoutState {
    ViewLayoutState();
    ~ViewLayoutState();

    std::vector<std::shared_ptr<NSLayoutConstraint>> constraints;
    std::vector<std::shared_ptr<Constraint>> builderConstraints;
    float contentHugging[2] { UILayoutPriority::defaultLow, UILayoutPriority::defaultLow };
    float compressionResistance[2] { UILayoutPriority::defaultHigh, UILayoutPriority::defaultHigh };
    bool needsUpdateConstraints { true };

    // Named after the view the first time the engine needs them.
    std::optional<LayoutItemVariables> variables;
    bool intrinsicSizeValid { false };
    CGSize intrinsicSize;
    // The frame the engine last gave the view; it sets a frame again only when its answer changes.
    std::optional<CGRect> appliedFrame;

    std::optional<UIEdgeInsets> safeAreaInsets;
    std::shared_ptr<UILayoutGuide> safeAreaLayoutGuide;
    std::unique_ptr<LayoutEngine> engine;
};

} // namespace UIKit
