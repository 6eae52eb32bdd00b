#include "platform/uikit/Layout/LayoutSolverRow.h"

#include <algorithm>

namespace UIKit {

namespace {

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

void LayoutSolverRow::insert(LayoutSymbol symbol, double coefficient)
{
    auto position = findCell(m_cells, symbol);
    auto cell = m_cells.begin() + (position - m_cells.cbegin());
    if (cell != m_cells.end() && cell->symbol == symbol) {
        cell->coefficient += coefficient;
        if (layoutIsNoise(cell->coefficient))
            m_cells.erase(cell);
        return;
    }
    if (!layoutIsNoise(coefficient))
        m_cells.insert(cell, Cell { symbol, coefficient });
}

void LayoutSolverRow::insert(const LayoutSolverRow& other, double coefficient)
{
    m_constant += other.m_constant * coefficient;
    if (other.m_cells.empty())
        return;
    std::vector<Cell> merged;
    merged.reserve(m_cells.size() + other.m_cells.size());
    auto mine = m_cells.cbegin();
    auto theirs = other.m_cells.cbegin();
    while (mine != m_cells.cend() || theirs != other.m_cells.cend()) {
        if (theirs == other.m_cells.cend() || (mine != m_cells.cend() && mine->symbol < theirs->symbol)) {
            merged.push_back(*mine++);
            continue;
        }
        double sum = theirs->coefficient * coefficient;
        if (mine != m_cells.cend() && mine->symbol == theirs->symbol)
            sum += (mine++)->coefficient;
        if (!layoutIsNoise(sum))
            merged.push_back(Cell { theirs->symbol, sum });
        ++theirs;
    }
    m_cells.swap(merged);
}

void LayoutSolverRow::remove(LayoutSymbol symbol)
{
    auto position = findCell(m_cells, symbol);
    if (position != m_cells.cend() && position->symbol == symbol)
        m_cells.erase(position);
}

void LayoutSolverRow::reverseSign()
{
    m_constant = -m_constant;
    for (auto& cell : m_cells)
        cell.coefficient = -cell.coefficient;
}

void LayoutSolverRow::solveFor(LayoutSymbol symbol)
{
    double factor = -1.0 / coefficientFor(symbol);
    remove(symbol);
    m_constant *= factor;
    for (auto& cell : m_cells)
        cell.coefficient *= factor;
}

void LayoutSolverRow::solveFor(LayoutSymbol lhs, LayoutSymbol rhs)
{
    insert(lhs, -1.0);
    solveFor(rhs);
}

bool LayoutSolverRow::substitute(LayoutSymbol symbol, const LayoutSolverRow& definition)
{
    auto position = findCell(m_cells, symbol);
    if (position == m_cells.cend() || position->symbol != symbol)
        return false;
    double coefficient = position->coefficient;
    m_cells.erase(position);
    insert(definition, coefficient);
    return true;
}

} // namespace UIKit
