#pragma once

// Auto layout for one view tree: brings the solver in step with the tree's active constraints,
// intrinsic sizes and given frames, solves, and sets the frames of views laid out by constraints.
// The engine lives on the root of the tree; UIView::layoutIfNeeded runs it before any
// layoutSubviews. Main thread only.
//
// Spaces: each view's unknowns are its rectangle in its superview's bounds space (a guide's in its
// owning view's), so moving a container moves nothing in the solver. A constraint is written in the
// space of the nearest view both items can be expressed in: a view in its own space has its left
// and top at 0; an item further down adds the origins of the views between.
//
// Given frames: the root, views that translate their autoresizing mask into constraints, and
// safe-area guides are held where they are by required equalities, added before the constraints
// that use them, so a conflicting constraint is the one refused. Free guides are placed like views.
#include "platform/uikit/AutoLayout/NSLayoutConstraint.h"
#include "platform/uikit/Layout/LayoutSolver.h"
#include "platform/uikit/UIGeometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace UIKit {

class UILayoutGuide;
class UIView;
struct LayoutItemVariables;

class LayoutEngine {
public:
    // Rounds of solving and laying out a layoutIfNeeded may take when layout code changes constraints.
    static constexpr int maximumRounds = 8;

    // Solves the tree that holds `view` and sets the frames that changed; returns whether any did.
    // Does nothing (false) when called from inside a pass.
    static bool updateTree(UIView& view);
    // Runs updateConstraints, subviews first, on the views below `view` that need it.
    static void updateConstraintsIfNeeded(UIView& view);
    // The size of `view` its constraints give when its width and height are only held to `target` at
    // the given priorities.
    static CGSize fittingSize(UIView& view, CGSize target, float horizontalPriority, float verticalPriority);
    // Frames are rounded to pixels of this many per point (the screen's scale).
    static void setDisplayScale(double scale);
    static double displayScale();

    // Hooks of the view tree. A pass is skipped when nothing it reads has changed since the last
    // one: constraints, priorities, intrinsic sizes, the tree, and the frames of views that are
    // not laid out by constraints (their frames are given, the others' are the engine's answer).
    static void viewWillLeaveSuperview(UIView&);
    static void intrinsicContentSizeDidChange(UIView&);
    static void geometryDidChange(UIView&);
    static void inputsDidChange();
    // The view's unknowns, made and named on first use.
    static const LayoutItemVariables& variables(UIView&);
    static const LayoutItemVariables& variables(UILayoutGuide&);

    LayoutEngine();
    ~LayoutEngine();

private:
    struct RootSizing {
        bool fitting { false };
        CGSize target;
        float priorities[2] { UILayoutPriority::required, UILayoutPriority::required };
    };
    struct ItemRecord;
    struct ConstraintRecord;

    static UIView* containerOf(const NSLayoutItem&);
    static void spacesOf(const NSLayoutItem&, UIView& root, std::vector<UIView*>& spaces);

    bool update(UIView& root, const RootSizing&, bool applyFrames);
    void collect(UIView& root);
    bool prepareConstraint(ConstraintRecord&, UIView& root);
    ItemRecord& useItem(const NSLayoutItem&);
    void updateItem(ItemRecord&, UIView& root, const RootSizing&);
    void syncConstraint(ConstraintRecord&);
    void removeStale();
    bool applyFrames(UIView& root);
    void report(const Foundation::Error&);

    LayoutSolver m_solver;
    std::unordered_map<const void*, std::unique_ptr<ItemRecord>> m_items;
    std::unordered_map<const NSLayoutConstraint*, std::unique_ptr<ConstraintRecord>> m_constraints;
    // Scratch lists of one pass, kept for their capacity.
    std::vector<UIView*> m_views;
    std::vector<std::shared_ptr<NSLayoutConstraint>> m_active;
    // The records of m_active, in its order.
    std::vector<ConstraintRecord*> m_activeRecords;
    std::vector<ItemRecord*> m_usedItems;
    // Items whose given frame could not move while the constraints still held the old one.
    std::vector<ItemRecord*> m_movedPins;
    uint64_t m_pass { 0 };
    uint64_t m_generation { 0 };
    // The inputs counter this engine last solved for; 0 before its first pass.
    uint64_t m_solvedInputs { 0 };
};

} // namespace UIKit
