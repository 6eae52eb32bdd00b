/*
 * Does the arithmetic of a tableau row: adding multiples of symbols or of whole rows, solving for
 * a symbol, and replacing a symbol by its definition. The cells stay sorted by symbol with no
 * duplicates, which the binary search and the one-pass merge both depend on. Replacing a symbol is
 * an erase followed by a row merge, and solving for one is a removal followed by scaling. Edits
 * that can alter a magnitude first drop the cached largest one.
 */
#include "platform/uikit/Layout/LayoutSolverRow.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

namespace {

// Gives the first cell whose symbol is not below the wanted one, which is also where a new cell
// belongs. It may be the end or another symbol's cell, so callers compare the symbol before using
// it.
auto findCell(const std::vector<LayoutSolverRow::Cell>& cells, LayoutSymbol symbol)
{
    return std::lower_bound(cells.begin(), cells.end(), symbol,
        [](const LayoutSolverRow::Cell& cell, LayoutSymbol wanted) { return cell.symbol < wanted; });
}

} // namespace

double LayoutSolverRow::coefficientFor(LayoutSymbol symbol) const
{
    auto cell = findCell(m_cells, symbol);
    return cell != m_cells.end() && cell->symbol == symbol ? cell->coefficient : 0.0;
}

double LayoutSolverRow::largestMagnitude() const
{
    if (!m_largestKnown) {
        double largest = 1.0;
        for (const auto& cell : m_cells)
            largest = std::max(largest, std::fabs(cell.coefficient));
        m_largest = largest;
        m_largestKnown = true;
    }
    return m_largest;
}

void LayoutSolverRow::insert(LayoutSymbol symbol, double coefficient)
{
    cellsWillChange();
    auto position = findCell(m_cells, symbol);
    auto cell = m_cells.begin() + (position - m_cells.cbegin());
    if (cell != m_cells.end() && cell->symbol == symbol) {
        cell->coefficient += coefficient;
        // Cancelled sums seldom reach exact zero: 0.1 + 0.2 - 0.3 leaves about 5.6e-17, which
        // would otherwise keep a dead symbol in the row.
        if (layoutIsNoise(cell->coefficient))
            m_cells.erase(cell);
        return;
    }
    if (!layoutIsNoise(coefficient))
        m_cells.insert(cell, Cell { symbol, coefficient });
}

void LayoutSolverRow::insert(const LayoutSolverRow& other, double coefficient, Changes* changes)
{
    // The constant moves even when the other row has no cells; the cached magnitude survives that,
    // as it ignores the constant.
    m_constant += other.m_constant * coefficient;
    if (other.m_cells.empty())
        return;
    cellsWillChange();
    // A short row goes into a long one cell by cell (the objective rows are long, definitions short);
    // rows of similar length merge in one pass.
    if (other.m_cells.size() * 16 < m_cells.size()) {
        for (const auto& cell : other.m_cells) {
            auto position = findCell(m_cells, cell.symbol);
            auto target = m_cells.begin() + (position - m_cells.cbegin());
            double product = cell.coefficient * coefficient;
            if (target != m_cells.end() && target->symbol == cell.symbol) {
                target->coefficient += product;
                if (layoutIsNoise(target->coefficient)) {
                    m_cells.erase(target);
                    if (changes)
                        changes->removed.push_back(cell.symbol);
                }
            } else if (!layoutIsNoise(product)) {
                // The search result is still the right insertion point, so the order holds without
                // sorting again.
                m_cells.insert(target, Cell { cell.symbol, product });
                if (changes)
                    changes->added.push_back(cell.symbol);
            }
        }
        return;
    }
    // Scratch space kept per thread: the swap at the end leaves the row's old buffer here for the
    // next merge to reuse.
    thread_local std::vector<Cell> merged;
    merged.clear();
    merged.reserve(m_cells.size() + other.m_cells.size());
    auto mine = m_cells.cbegin();
    auto theirs = other.m_cells.cbegin();
    while (mine != m_cells.cend() || theirs != other.m_cells.cend()) {
        if (theirs == other.m_cells.cend() || (mine != m_cells.cend() && mine->symbol < theirs->symbol)) {
            merged.push_back(*mine++);
            continue;
        }
        double sum = theirs->coefficient * coefficient;
        bool wasThere = mine != m_cells.cend() && mine->symbol == theirs->symbol;
        if (wasThere)
            sum += (mine++)->coefficient;
        bool staysThere = !layoutIsNoise(sum);
        if (staysThere)
            merged.push_back(Cell { theirs->symbol, sum });
        // Only a change of presence is reported. A symbol that was absent and whose product is
        // noise appears in neither list.
        if (changes && wasThere != staysThere)
            (staysThere ? changes->added : changes->removed).push_back(theirs->symbol);
        ++theirs;
    }
    m_cells.swap(merged);
}

void LayoutSolverRow::remove(LayoutSymbol symbol)
{
    cellsWillChange();
    auto position = findCell(m_cells, symbol);
    if (position != m_cells.cend() && position->symbol == symbol)
        m_cells.erase(position);
}

// Magnitudes do not depend on sign, so the cached largest one stays valid here.
void LayoutSolverRow::reverseSign()
{
    m_constant = -m_constant;
    for (auto& cell : m_cells)
        cell.coefficient = -cell.coefficient;
}

void LayoutSolverRow::solveFor(LayoutSymbol symbol)
{
    // Must be read before the symbol is removed, and a zero coefficient would divide by zero. For
    // `0 = 6 + 2x - 4y` solved for x the factor is -0.5, giving `x = -3 + 2y`.
    double factor = -1.0 / coefficientFor(symbol);
    cellsWillChange();
    remove(symbol);
    m_constant *= factor;
    for (auto& cell : m_cells)
        cell.coefficient *= factor;
}

void LayoutSolverRow::solveFor(LayoutSymbol lhs, LayoutSymbol rhs)
{
    // Moving lhs across gives the `0 = row` form the other overload expects: `s = 6 + 2x` becomes
    // `0 = 6 + 2x - s`, then `x = -3 + 0.5s`.
    insert(lhs, -1.0);
    solveFor(rhs);
}

bool LayoutSolverRow::substitute(LayoutSymbol symbol, const LayoutSolverRow& definition, Changes* changes)
{
    auto position = findCell(m_cells, symbol);
    if (position == m_cells.cend() || position->symbol != symbol)
        return false;
    // Copied out first because the erase invalidates the position. With `5 + 3x` and `x = 2 + y`,
    // the 3 scales the definition and the row becomes `11 + 3y`.
    double coefficient = position->coefficient;
    cellsWillChange();
    // Erased before the merge, so the definition must not contain the symbol itself or it would
    // come straight back.
    m_cells.erase(position);
    insert(definition, coefficient, changes);
    return true;
}

} // namespace UIKit
