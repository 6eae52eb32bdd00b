#pragma once

// One row of the layout solver's tableau: a constant plus coefficients of symbols, kept sorted by symbol
// so that rows merge in one pass. Read as `basic = constant + Σ coefficient·symbol` once a row is solved
// for its basic symbol, and as `0 = constant + Σ coefficient·symbol` before that.
#include <cstdint>
#include <vector>

namespace UIKit {

using LayoutSymbol = uint32_t;

// Decisions (is a row infeasible, may a symbol enter, is a cost zero) treat anything closer to zero
// than this as zero, and no pivot is ever taken on such a coefficient.
constexpr double layoutSolverEpsilon = 1e-8;
// Rows only forget coefficients below this: rounding noise. Chains of multipliers make real
// coefficients far smaller than the decision epsilon, and dropping those shifts the solution.
constexpr double layoutSolverNoise = 1e-12;

inline bool layoutNearZero(double value)
{
    return value < layoutSolverEpsilon && value > -layoutSolverEpsilon;
}

inline bool layoutIsNoise(double value)
{
    return value < layoutSolverNoise && value > -layoutSolverNoise;
}

class LayoutSolverRow {
public:
    struct Cell {
        LayoutSymbol symbol { 0 };
        double coefficient { 0 };
    };

    // Symbols that came into or went out of a row during a merge, for the tableau's column index.
    struct Changes {
        std::vector<LayoutSymbol> added;
        std::vector<LayoutSymbol> removed;
    };

    LayoutSolverRow() = default;
    explicit LayoutSolverRow(double constant)
        : m_constant(constant)
    { }

    double constant() const { return m_constant; }
    void addToConstant(double delta) { m_constant += delta; }
    const std::vector<Cell>& cells() const { return m_cells; }
    double coefficientFor(LayoutSymbol) const;
    // The largest coefficient's magnitude, at least 1; kept until the cells change, as the
    // objective rows it is asked of are long and change less often than it is asked.
    double largestMagnitude() const;

    // Adds `coefficient·symbol`; a sum that falls to (near) zero removes the symbol.
    void insert(LayoutSymbol, double coefficient);
    // Adds `coefficient·other`, constant included.
    void insert(const LayoutSolverRow& other, double coefficient, Changes* = nullptr);
    void remove(LayoutSymbol);
    void reverseSign();

    // Turns `0 = row` into `symbol = row'`; the symbol must be in the row.
    void solveFor(LayoutSymbol);
    // Turns `lhs = row` into `rhs = row'`; rhs must be in the row.
    void solveFor(LayoutSymbol lhs, LayoutSymbol rhs);
    // Replaces the symbol by the row that defines it; false when the symbol was not there. The
    // symbol itself is not reported as removed.
    bool substitute(LayoutSymbol, const LayoutSolverRow& definition, Changes* = nullptr);

private:
    void cellsWillChange() { m_largestKnown = false; }

    double m_constant { 0 };
    std::vector<Cell> m_cells;
    mutable double m_largest { 1 };
    mutable bool m_largestKnown { false };
};

} // namespace UIKit
