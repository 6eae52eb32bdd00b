#pragma once

// The simplex tableau behind LayoutSolver: symbols, rows and one objective row per optional priority.
//
// Optional priorities are compared lexicographically (Cassowary's symbolic weights): the errors of
// priority 750 are minimised first, and priority 250 only chooses among the solutions that are equally
// good for 750, so a higher priority wins over any number of lower ones. Required constraints have no
// error terms at all. Within one priority every unit of error weighs the same.
#include "platform/uikit/Layout/LayoutSolverConstraint.h"
#include "platform/uikit/Layout/LayoutSolverRow.h"

#include <optional>
#include <utility>
#include <vector>

namespace UIKit {

class LayoutSolverTableau {
public:
    enum class SymbolKind : uint8_t { invalid, external, slack, error, dummy };

    // Where a constraint lives in the tableau. The marker symbol appears in the constraint's own row
    // only; its coefficient there is what lets the constant change without rebuilding the row.
    struct Tag {
        LayoutSymbol marker { 0 };
        LayoutSymbol other { 0 };
        double markerCoefficient { 1 };
        double priority { layoutPriorityRequired };
    };

    enum class Outcome { done, unsatisfiable, failed };

    LayoutSymbol newExternalSymbol() { return newSymbol(SymbolKind::external); }

    // Adds `constant + Σ coefficient·symbol (relation) 0`. An unsatisfiable required constraint leaves
    // the tableau as it was.
    Outcome addConstraint(const std::vector<std::pair<LayoutSymbol, double>>& terms, double constant,
        LayoutRelation, double priority, Tag& tag);
    Outcome removeConstraint(const Tag&);
    // Moves the constant of the constraint's expression by delta. When required constraints cannot all
    // hold afterwards, the change is undone and unsatisfiable is returned.
    Outcome changeConstant(const Tag&, double delta);

    // Drops an external symbol that no constraint mentions any more.
    void forgetSymbol(LayoutSymbol);
    double valueOf(LayoutSymbol) const;

private:
    struct BasicRow {
        LayoutSymbol basic { 0 };
        LayoutSolverRow row;
    };
    struct Level {
        double priority { 0 };
        LayoutSolverRow objective;
        size_t constraintCount { 0 };
    };

    LayoutSymbol newSymbol(SymbolKind);
    SymbolKind kindOf(LayoutSymbol symbol) const { return m_kinds[symbol]; }
    bool isRestricted(LayoutSymbol symbol) const { return kindOf(symbol) != SymbolKind::external; }

    LayoutSolverRow* rowFor(LayoutSymbol);
    const LayoutSolverRow* rowFor(LayoutSymbol) const;
    void insertRow(LayoutSymbol basic, LayoutSolverRow);
    LayoutSolverRow takeRow(LayoutSymbol basic);
    void removeColumn(LayoutSymbol);
    void removeFromColumn(LayoutSymbol, LayoutSymbol basic);

    Level& levelFor(double priority);
    Level* findLevel(double priority);
    void releaseLevel(double priority);

    // How far from zero a value may be and still count as zero: rounding grows with the solution's size.
    double valueTolerance() const;
    LayoutSymbol chooseSubject(const LayoutSolverRow&, const Tag&) const;
    bool allDummies(const LayoutSolverRow&) const;
    Outcome addWithArtificialVariable(const LayoutSolverRow&);
    std::optional<LayoutSymbol> markerLeavingRow(LayoutSymbol marker) const;

    void substitute(LayoutSymbol, const LayoutSolverRow& definition);
    void pivot(LayoutSymbol leaving, LayoutSymbol entering);
    bool applyConstantDelta(const Tag&, double delta);

    // Primal simplex over objectives ordered from most to least important; false if it cannot finish.
    bool optimize(const std::vector<LayoutSolverRow*>& objectives, bool onlyChangedCosts);
    LayoutSymbol chooseEntering(const std::vector<LayoutSolverRow*>& objectives,
        const std::vector<double>& tolerances, double& direction) const;
    LayoutSymbol chooseChangedEntering(const std::vector<LayoutSolverRow*>& objectives,
        const std::vector<double>& tolerances, double& direction);
    void markCostChanged(LayoutSymbol);
    void forgetCostChanges();
    bool optimizeObjective();
    // Dual simplex: restores feasibility after constants moved; false when required rows conflict.
    bool dualOptimize();
    std::vector<LayoutSolverRow*> objectiveRows();

    std::vector<SymbolKind> m_kinds { SymbolKind::invalid };
    std::vector<BasicRow> m_rows;
    std::vector<int32_t> m_rowIndex { -1 };
    // For each symbol, the basic symbols of the rows that hold it, so that substitutions and ratio
    // tests visit those rows only.
    std::vector<std::vector<LayoutSymbol>> m_columns { {} };
    std::vector<Level> m_levels;
    std::optional<LayoutSolverRow> m_artificial;
    std::vector<LayoutSymbol> m_infeasible;
    // Symbols whose objective costs changed since the objective was last known optimal.
    std::vector<LayoutSymbol> m_costChanged;
    std::vector<bool> m_costChangedFlags;
};

} // namespace UIKit
