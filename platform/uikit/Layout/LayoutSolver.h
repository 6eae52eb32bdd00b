#pragma once

// The auto-layout engine: an incremental linear constraint solver in the manner of Cassowary. A simplex
// tableau stays optimal as constraints come and go; constant changes and suggested values move the
// tableau's constants and a dual simplex repairs it, without rebuilding anything.
//
// How a view layer uses it
// - One LayoutVariable per frame edge of each view: left, top, width and height. Right, bottom and the
//   centres are expressions (`left + width`, `left + 0.5 * width`). Names like "UIButton:0x1f.left"
//   make conflict reports readable.
// - Each active NSLayoutConstraint `item1.attribute (relation) multiplier × item2.attribute + constant`
//   becomes LayoutSolverConstraint::create(lhs, relation, multiplier * rhs + constant, priority). Keep the
//   pair: a later constant change is setConstant(solverConstraint, -newConstant), because the solver
//   stores lhs − rhs. Deactivation is removeConstraint, activation addConstraint, and a priority change
//   remove + add.
// - Intrinsic content size s on an axis becomes two optional constraints: hugging `width <= s` at the
//   content-hugging priority (250 by default) and compression resistance `width >= s` at the
//   compression-resistance priority (750 by default). When the intrinsic size becomes s', move both
//   with setConstant(constraint, -s').
// - Frames that are given from outside (the window's root view, views with an autoresizing mask) are
//   required equalities on their edges; add them before the constraints that depend on them, since an
//   unsatisfiable required constraint is the one that gets dropped.
// - Before reading frames call updateVariables(), then read LayoutVariable::value() and round to
//   1/scale points. Variables the constraints leave free read 0.
//
// Priorities: 1000 is required; 1...999 are optional. Optional priorities are compared strictly: the
// errors of the highest priority are minimised first, so 750 beats any number of 250s. Within one
// priority the sum of the errors is minimised. When two optional constraints of equal priority pull a
// view apart, every point between them costs the same at that priority: the one that was in the solver
// first keeps holding exactly, unless a lower priority picks a point in between. The same operations in
// the same order always give the same frames.
//
// Failures are returned, never thrown: an unsatisfiable required constraint is not added (the solver
// keeps the solution it had), and a constant change that would make required constraints conflict is
// not made (the old constant stays). Each error's localizedDescription is one console line for
// Foundation::print. A constraint object belongs to one solver at a time. Not thread-safe: use it from
// the main thread.
#include "platform/foundation/Error.h"
#include "platform/uikit/Layout/LayoutExpression.h"
#include "platform/uikit/Layout/LayoutSolverConstraint.h"
#include "platform/uikit/Layout/LayoutVariable.h"

#include <memory>
#include <optional>

namespace UIKit {

constexpr const char* layoutSolverErrorDomain = "UIKit.LayoutSolver";

enum class LayoutSolverErrorCode {
    unsatisfiableConstraint = 1,
    duplicateConstraint,
    unknownConstraint,
    invalidConstraint,
    duplicateEditVariable,
    unknownEditVariable,
    internalFailure,
};

class LayoutSolver {
public:
    LayoutSolver();
    ~LayoutSolver();
    LayoutSolver(const LayoutSolver&) = delete;
    LayoutSolver& operator=(const LayoutSolver&) = delete;

    std::optional<Foundation::Error> addConstraint(const std::shared_ptr<LayoutSolverConstraint>&);
    std::optional<Foundation::Error> removeConstraint(const std::shared_ptr<LayoutSolverConstraint>&);
    bool hasConstraint(const std::shared_ptr<LayoutSolverConstraint>&) const;
    // Sets the constant of the constraint's expression (lhs − rhs); the constraint stays in place.
    std::optional<Foundation::Error> setConstant(
        const std::shared_ptr<LayoutSolverConstraint>&, double constant);

    // An edit pulls a variable towards suggested values at an optional priority (drags, animations).
    // It starts at the variable's current value.
    std::optional<Foundation::Error> addEditVariable(const LayoutVariable&, double priority);
    std::optional<Foundation::Error> removeEditVariable(const LayoutVariable&);
    bool hasEditVariable(const LayoutVariable&) const;
    std::optional<Foundation::Error> suggestValue(const LayoutVariable&, double value);

    // Writes the current solution into the variables.
    void updateVariables();
    // Forgets every constraint, edit and variable.
    void reset();

private:
    struct Storage;
    enum class AddResult { added, unsatisfiable, failed };

    AddResult addToTableau(const std::shared_ptr<LayoutSolverConstraint>&);
    void releaseVariables(const LayoutSolverConstraint&);
    // Starts the tableau over from the constraints in the order they came; a safety net for numeric
    // trouble, never the normal path.
    void rebuild();

    std::unique_ptr<Storage> m_storage;
};

} // namespace UIKit
