#include "platform/uikit/Layout/LayoutSolverTableau.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace UIKit {

namespace {

// A generous bound on the pivots of one optimisation: reaching it means the numbers went bad (cycling
// on noise), not that the problem is large.
size_t pivotLimit(size_t rowCount)
{
    return 10000 + rowCount * 50;
}

// How close to zero a cost of this objective row must be to count as zero. Rounding noise grows with
// the size of the numbers in the row, so the threshold does too; an absolute one lets badly scaled
// systems cycle forever on noise.
double costTolerance(const LayoutSolverRow& objective)
{
    return layoutSolverEpsilon * objective.largestMagnitude();
}

std::vector<double> costTolerances(const std::vector<LayoutSolverRow*>& objectives)
{
    std::vector<double> tolerances;
    tolerances.reserve(objectives.size());
    for (const auto* objective : objectives)
        tolerances.push_back(costTolerance(*objective));
    return tolerances;
}

bool lexicographicallyLess(
    const std::vector<double>& lhs, const std::vector<double>& rhs, const std::vector<double>& tolerances)
{
    for (size_t index = 0; index < lhs.size(); ++index) {
        if (lhs[index] < rhs[index] - tolerances[index])
            return true;
        if (lhs[index] > rhs[index] + tolerances[index])
            return false;
    }
    return false;
}

} // namespace

LayoutSymbol LayoutSolverTableau::newSymbol(SymbolKind kind)
{
    m_kinds.push_back(kind);
    m_rowIndex.push_back(-1);
    m_columns.emplace_back();
    return static_cast<LayoutSymbol>(m_kinds.size() - 1);
}

LayoutSolverRow* LayoutSolverTableau::rowFor(LayoutSymbol symbol)
{
    int32_t index = m_rowIndex[symbol];
    return index < 0 ? nullptr : &m_rows[static_cast<size_t>(index)].row;
}

const LayoutSolverRow* LayoutSolverTableau::rowFor(LayoutSymbol symbol) const
{
    int32_t index = m_rowIndex[symbol];
    return index < 0 ? nullptr : &m_rows[static_cast<size_t>(index)].row;
}

void LayoutSolverTableau::insertRow(LayoutSymbol basic, LayoutSolverRow row)
{
    for (const auto& cell : row.cells())
        m_columns[cell.symbol].push_back(basic);
    m_rowIndex[basic] = static_cast<int32_t>(m_rows.size());
    m_rows.push_back(BasicRow { basic, std::move(row) });
}

LayoutSolverRow LayoutSolverTableau::takeRow(LayoutSymbol basic)
{
    auto index = static_cast<size_t>(m_rowIndex[basic]);
    LayoutSolverRow row = std::move(m_rows[index].row);
    for (const auto& cell : row.cells())
        removeFromColumn(cell.symbol, basic);
    if (index + 1 != m_rows.size()) {
        m_rows[index] = std::move(m_rows.back());
        m_rowIndex[m_rows[index].basic] = static_cast<int32_t>(index);
    }
    m_rows.pop_back();
    m_rowIndex[basic] = -1;
    return row;
}

void LayoutSolverTableau::removeFromColumn(LayoutSymbol symbol, LayoutSymbol basic)
{
    auto& column = m_columns[symbol];
    auto found = std::find(column.begin(), column.end(), basic);
    if (found == column.end())
        return;
    *found = column.back();
    column.pop_back();
}

void LayoutSolverTableau::removeColumn(LayoutSymbol symbol)
{
    for (LayoutSymbol basic : m_columns[symbol])
        rowFor(basic)->remove(symbol);
    m_columns[symbol].clear();
    for (auto& level : m_levels)
        level.objective.remove(symbol);
    if (m_artificial)
        m_artificial->remove(symbol);
}

LayoutSolverTableau::Level* LayoutSolverTableau::findLevel(double priority)
{
    for (auto& level : m_levels) {
        if (level.priority == priority)
            return &level;
    }
    return nullptr;
}

LayoutSolverTableau::Level& LayoutSolverTableau::levelFor(double priority)
{
    if (auto* level = findLevel(priority))
        return *level;
    auto position = std::find_if(
        m_levels.begin(), m_levels.end(), [&](const Level& level) { return level.priority < priority; });
    return *m_levels.insert(position, Level { priority, LayoutSolverRow {}, 0 });
}

void LayoutSolverTableau::releaseLevel(double priority)
{
    auto level = std::find_if(
        m_levels.begin(), m_levels.end(), [&](const Level& each) { return each.priority == priority; });
    if (level == m_levels.end() || --level->constraintCount > 0)
        return;
    // What rounding left in the row no longer weighs on those symbols.
    for (const auto& cell : level->objective.cells())
        markCostChanged(cell.symbol);
    m_levels.erase(level);
}

std::vector<LayoutSolverRow*> LayoutSolverTableau::objectiveRows()
{
    std::vector<LayoutSolverRow*> rows;
    rows.reserve(m_levels.size());
    for (auto& level : m_levels)
        rows.push_back(&level.objective);
    return rows;
}

double LayoutSolverTableau::valueTolerance() const
{
    double largest = 1.0;
    for (const auto& entry : m_rows)
        largest = std::max(largest, std::fabs(entry.row.constant()));
    return layoutSolverEpsilon * largest;
}

LayoutSymbol LayoutSolverTableau::chooseSubject(const LayoutSolverRow& row, const Tag& tag) const
{
    for (const auto& cell : row.cells()) {
        if (kindOf(cell.symbol) == SymbolKind::external && !layoutNearZero(cell.coefficient))
            return cell.symbol;
    }
    // A slack or error symbol with a negative coefficient can be basic with a non-negative value,
    // because the row's constant is non-negative.
    for (LayoutSymbol candidate : { tag.marker, tag.other }) {
        if (!candidate)
            continue;
        auto kind = kindOf(candidate);
        if ((kind == SymbolKind::slack || kind == SymbolKind::error)
            && row.coefficientFor(candidate) < -layoutSolverEpsilon)
            return candidate;
    }
    return 0;
}

bool LayoutSolverTableau::allDummies(const LayoutSolverRow& row) const
{
    return std::all_of(row.cells().begin(), row.cells().end(),
        [&](const LayoutSolverRow::Cell& cell) { return kindOf(cell.symbol) == SymbolKind::dummy; });
}

LayoutSolverTableau::Outcome LayoutSolverTableau::addConstraint(
    const std::vector<std::pair<LayoutSymbol, double>>& terms, double constant, LayoutRelation relation,
    double priority, Tag& tag)
{
    bool required = priority >= layoutPriorityRequired;
    tag = Tag {};
    tag.priority = required ? layoutPriorityRequired : priority;

    LayoutSolverRow row(constant);
    for (const auto& [symbol, coefficient] : terms) {
        if (const auto* definition = rowFor(symbol))
            row.insert(*definition, coefficient);
        else
            row.insert(symbol, coefficient);
    }

    Level* level = nullptr;
    if (!required) {
        level = &levelFor(priority);
        ++level->constraintCount;
    }
    if (relation == LayoutRelation::equal) {
        if (required) {
            tag.marker = newSymbol(SymbolKind::dummy);
            tag.markerCoefficient = 1.0;
            row.insert(tag.marker, 1.0);
        } else {
            tag.marker = newSymbol(SymbolKind::error);
            tag.other = newSymbol(SymbolKind::error);
            tag.markerCoefficient = -1.0;
            row.insert(tag.marker, -1.0);
            row.insert(tag.other, 1.0);
            level->objective.insert(tag.marker, 1.0);
            level->objective.insert(tag.other, 1.0);
            markCostChanged(tag.marker);
            markCostChanged(tag.other);
        }
    } else {
        double coefficient = relation == LayoutRelation::lessThanOrEqual ? 1.0 : -1.0;
        tag.marker = newSymbol(SymbolKind::slack);
        tag.markerCoefficient = coefficient;
        row.insert(tag.marker, coefficient);
        if (!required) {
            tag.other = newSymbol(SymbolKind::error);
            row.insert(tag.other, -coefficient);
            level->objective.insert(tag.other, 1.0);
            markCostChanged(tag.other);
        }
    }
    if (row.constant() < 0.0)
        row.reverseSign();

    LayoutSymbol subject = chooseSubject(row, tag);
    if (!subject && allDummies(row)) {
        // Only required equalities that restate others end up here: redundant when the constants agree.
        if (std::fabs(row.constant()) > valueTolerance())
            return Outcome::unsatisfiable;
        row.addToConstant(-row.constant());
        subject = tag.marker;
    }
    if (subject) {
        row.solveFor(subject);
        substitute(subject, row);
        insertRow(subject, std::move(row));
    } else {
        auto outcome = addWithArtificialVariable(row);
        if (outcome != Outcome::done)
            return outcome;
    }
    return optimizeObjective() && dualOptimize() ? Outcome::done : Outcome::failed;
}

LayoutSolverTableau::Outcome LayoutSolverTableau::addWithArtificialVariable(const LayoutSolverRow& row)
{
    // Phase one: minimise an artificial variable equal to the row; the constraint can hold exactly
    // when the minimum is zero.
    LayoutSymbol artificial = newSymbol(SymbolKind::slack);
    insertRow(artificial, row);
    m_artificial = row;
    bool optimized = optimize({ &*m_artificial }, false);
    bool satisfiable = optimized && std::fabs(m_artificial->constant()) <= valueTolerance();
    m_artificial.reset();

    if (!satisfiable) {
        // Forget the row that carries the new constraint; what remains is the system as it was.
        if (!rowFor(artificial)) {
            if (auto leaving = markerLeavingRow(artificial)) {
                LayoutSolverRow definition = takeRow(*leaving);
                definition.solveFor(*leaving, artificial);
                substitute(artificial, definition);
            }
            removeColumn(artificial);
        } else {
            takeRow(artificial);
        }
        if (!optimized)
            return Outcome::failed;
        return optimizeObjective() && dualOptimize() ? Outcome::unsatisfiable : Outcome::failed;
    }

    if (rowFor(artificial)) {
        LayoutSolverRow definition = takeRow(artificial);
        // What is left of the artificial value is rounding; keeping it would leave a row a hair infeasible.
        definition.addToConstant(-definition.constant());
        if (!definition.cells().empty()) {
            LayoutSymbol entering = 0;
            for (auto wanted :
                { SymbolKind::slack, SymbolKind::error, SymbolKind::external, SymbolKind::dummy }) {
                for (const auto& cell : definition.cells()) {
                    if (kindOf(cell.symbol) == wanted && !layoutNearZero(cell.coefficient)) {
                        entering = cell.symbol;
                        break;
                    }
                }
                if (entering)
                    break;
            }
            // A row of noise alone says nothing more: the constraint already holds through the others.
            if (entering) {
                definition.solveFor(artificial, entering);
                substitute(entering, definition);
                insertRow(entering, std::move(definition));
            }
        }
    }
    removeColumn(artificial);
    return Outcome::done;
}

std::optional<LayoutSymbol> LayoutSolverTableau::markerLeavingRow(LayoutSymbol marker) const
{
    // A required equality that restates others sits in a row of dummies only. If the marker is in
    // such a row, it goes through there: the restatement takes over, and no real symbol ever reaches a
    // row whose basic symbol must stay zero.
    LayoutSymbol restatement = 0;
    for (LayoutSymbol basic : m_columns[marker]) {
        if (kindOf(basic) == SymbolKind::dummy && !layoutNearZero(rowFor(basic)->coefficientFor(marker))
            && (!restatement || basic < restatement))
            restatement = basic;
    }
    if (restatement)
        return restatement;
    // Otherwise prefer the restricted row that keeps every other row feasible, then any restricted row,
    // then an unrestricted one; ties go to the lowest symbol so that results never depend on storage
    // order.
    constexpr double unbounded = std::numeric_limits<double>::max();
    double firstRatio = unbounded;
    double secondRatio = unbounded;
    LayoutSymbol first = 0;
    LayoutSymbol second = 0;
    LayoutSymbol third = 0;
    auto better = [](double ratio, LayoutSymbol basic, double bestRatio, LayoutSymbol best) {
        if (!best || ratio < bestRatio - layoutSolverEpsilon)
            return true;
        return ratio <= bestRatio + layoutSolverEpsilon && basic < best;
    };
    for (LayoutSymbol basic : m_columns[marker]) {
        const auto& row = *rowFor(basic);
        double coefficient = row.coefficientFor(marker);
        if (layoutNearZero(coefficient))
            continue;
        if (!isRestricted(basic)) {
            if (!third || basic < third)
                third = basic;
        } else if (coefficient < 0.0) {
            double ratio = -row.constant() / coefficient;
            if (better(ratio, basic, firstRatio, first)) {
                firstRatio = ratio;
                first = basic;
            }
        } else {
            double ratio = row.constant() / coefficient;
            if (better(ratio, basic, secondRatio, second)) {
                secondRatio = ratio;
                second = basic;
            }
        }
    }
    for (LayoutSymbol found : { first, second, third }) {
        if (found)
            return found;
    }
    return std::nullopt;
}

LayoutSolverTableau::Outcome LayoutSolverTableau::removeConstraint(const Tag& tag)
{
    bool required = tag.priority >= layoutPriorityRequired;
    if (!required) {
        if (auto* level = findLevel(tag.priority)) {
            for (LayoutSymbol error : { tag.marker, tag.other }) {
                if (!error || kindOf(error) != SymbolKind::error)
                    continue;
                if (const auto* definition = rowFor(error)) {
                    level->objective.insert(*definition, -1.0);
                    for (const auto& cell : definition->cells())
                        markCostChanged(cell.symbol);
                } else {
                    level->objective.insert(error, -1.0);
                    markCostChanged(error);
                }
            }
        }
    }

    // The marker is in this constraint's row only: make it basic, then that row is the constraint.
    if (rowFor(tag.marker)) {
        takeRow(tag.marker);
    } else if (auto leaving = markerLeavingRow(tag.marker)) {
        LayoutSolverRow definition = takeRow(*leaving);
        definition.solveFor(*leaving, tag.marker);
        substitute(tag.marker, definition);
    }
    // In exact arithmetic nothing of the constraint is left; clear what rounding may have left behind.
    for (LayoutSymbol symbol : { tag.marker, tag.other }) {
        if (!symbol)
            continue;
        if (rowFor(symbol))
            takeRow(symbol);
        removeColumn(symbol);
    }
    if (!required)
        releaseLevel(tag.priority);
    return optimizeObjective() && dualOptimize() ? Outcome::done : Outcome::failed;
}

bool LayoutSolverTableau::applyConstantDelta(const Tag& tag, double delta)
{
    // Every row is a combination of original constraint rows; the marker's coefficient in a row says
    // how much of this constraint's row it holds, and so how far its constant moves.
    bool consistent = true;
    auto move = [&](LayoutSymbol basic, LayoutSolverRow& row, double change) {
        row.addToConstant(change);
        switch (kindOf(basic)) {
        case SymbolKind::external:
            break;
        case SymbolKind::dummy:
            if (std::fabs(row.constant()) > valueTolerance())
                consistent = false;
            break;
        default:
            if (row.constant() < -layoutSolverEpsilon)
                m_infeasible.push_back(basic);
        }
    };
    if (auto* row = rowFor(tag.marker)) {
        move(tag.marker, *row, -delta / tag.markerCoefficient);
        return consistent;
    }
    for (LayoutSymbol basic : m_columns[tag.marker]) {
        auto& row = *rowFor(basic);
        move(basic, row, row.coefficientFor(tag.marker) * delta / tag.markerCoefficient);
    }
    return consistent;
}

LayoutSolverTableau::Outcome LayoutSolverTableau::changeConstant(const Tag& tag, double delta)
{
    if (applyConstantDelta(tag, delta) && dualOptimize())
        return Outcome::done;
    applyConstantDelta(tag, -delta);
    m_infeasible.clear();
    for (const auto& entry : m_rows) {
        if (isRestricted(entry.basic) && entry.row.constant() < -layoutSolverEpsilon)
            m_infeasible.push_back(entry.basic);
    }
    return dualOptimize() ? Outcome::unsatisfiable : Outcome::failed;
}

void LayoutSolverTableau::forgetSymbol(LayoutSymbol symbol)
{
    if (rowFor(symbol))
        takeRow(symbol);
    removeColumn(symbol);
}

double LayoutSolverTableau::valueOf(LayoutSymbol symbol) const
{
    const auto* row = rowFor(symbol);
    return row ? row->constant() : 0.0;
}

void LayoutSolverTableau::substitute(LayoutSymbol symbol, const LayoutSolverRow& definition)
{
    auto holders = std::move(m_columns[symbol]);
    m_columns[symbol].clear();
    LayoutSolverRow::Changes changes;
    for (LayoutSymbol basic : holders) {
        auto& row = *rowFor(basic);
        changes.added.clear();
        changes.removed.clear();
        row.substitute(symbol, definition, &changes);
        for (LayoutSymbol added : changes.added)
            m_columns[added].push_back(basic);
        for (LayoutSymbol removed : changes.removed)
            removeFromColumn(removed, basic);
        if (isRestricted(basic) && row.constant() < -layoutSolverEpsilon)
            m_infeasible.push_back(basic);
    }
    for (auto& level : m_levels)
        if (level.objective.substitute(symbol, definition)) {
            for (const auto& cell : definition.cells())
                markCostChanged(cell.symbol);
        }
    if (m_artificial)
        m_artificial->substitute(symbol, definition);
}

void LayoutSolverTableau::pivot(LayoutSymbol leaving, LayoutSymbol entering)
{
    LayoutSolverRow row = takeRow(leaving);
    row.solveFor(leaving, entering);
    substitute(entering, row);
    insertRow(entering, std::move(row));
}

bool LayoutSolverTableau::optimizeObjective()
{
    // Optimal already: no cost has changed since (most required constraints go in this way).
    if (m_costChanged.empty())
        return true;
    return optimize(objectiveRows(), true);
}

LayoutSymbol LayoutSolverTableau::chooseEntering(const std::vector<LayoutSolverRow*>& objectives,
    const std::vector<double>& tolerances, double& direction) const
{
    // One sweep over all objective rows in symbol order: a symbol's cost is decided by the most
    // important row in which it is not (near) zero.
    std::vector<size_t> positions(objectives.size(), 0);
    for (;;) {
        LayoutSymbol symbol = 0;
        for (size_t level = 0; level < objectives.size(); ++level) {
            const auto& cells = objectives[level]->cells();
            if (positions[level] < cells.size() && (!symbol || cells[positions[level]].symbol < symbol))
                symbol = cells[positions[level]].symbol;
        }
        if (!symbol)
            return 0;
        double cost = 0.0;
        bool decided = false;
        for (size_t level = 0; level < objectives.size(); ++level) {
            const auto& cells = objectives[level]->cells();
            if (positions[level] >= cells.size() || cells[positions[level]].symbol != symbol)
                continue;
            double coefficient = cells[positions[level]++].coefficient;
            if (!decided && std::fabs(coefficient) > tolerances[level]) {
                cost = coefficient;
                decided = true;
            }
        }
        auto kind = kindOf(symbol);
        if (!decided || kind == SymbolKind::dummy || (kind != SymbolKind::external && cost > 0.0))
            continue;
        direction = cost < 0.0 ? 1.0 : -1.0;
        return symbol;
    }
}

void LayoutSolverTableau::markCostChanged(LayoutSymbol symbol)
{
    if (m_costChangedFlags.size() <= symbol)
        m_costChangedFlags.resize(m_kinds.size(), false);
    if (!m_costChangedFlags[symbol]) {
        m_costChangedFlags[symbol] = true;
        m_costChanged.push_back(symbol);
    }
}

LayoutSymbol LayoutSolverTableau::chooseChangedEntering(
    const std::vector<LayoutSolverRow*>& objectives, const std::vector<double>& tolerances, double& direction)
{
    // At the optimum no cost is negative, and only substitutions into the objective change costs;
    // so only the symbols touched since can enter. Those that cannot are forgotten as they are seen.
    LayoutSymbol entering = 0;
    double enteringCost = 0.0;
    size_t kept = 0;
    for (LayoutSymbol symbol : m_costChanged) {
        double cost = 0.0;
        for (size_t level = 0; level < objectives.size(); ++level) {
            double coefficient = objectives[level]->coefficientFor(symbol);
            if (std::fabs(coefficient) > tolerances[level]) {
                cost = coefficient;
                break;
            }
        }
        auto kind = kindOf(symbol);
        bool eligible = cost != 0.0 && kind != SymbolKind::dummy
            && (kind == SymbolKind::external || cost < 0.0) && !rowFor(symbol);
        if (!eligible) {
            m_costChangedFlags[symbol] = false;
            continue;
        }
        m_costChanged[kept++] = symbol;
        if (!entering || symbol < entering) {
            entering = symbol;
            enteringCost = cost;
        }
    }
    m_costChanged.resize(kept);
    direction = enteringCost < 0.0 ? 1.0 : -1.0;
    return entering;
}

void LayoutSolverTableau::forgetCostChanges()
{
    for (LayoutSymbol symbol : m_costChanged)
        m_costChangedFlags[symbol] = false;
    m_costChanged.clear();
}

bool LayoutSolverTableau::optimize(const std::vector<LayoutSolverRow*>& objectives, bool onlyChangedCosts)
{
    size_t limit = pivotLimit(m_rows.size());
    // Refreshed now and then: the noise floor only needs the rows' rough size.
    std::vector<double> tolerances;
    for (size_t iteration = 0; iteration <= limit; ++iteration) {
        if (iteration % 64 == 0)
            tolerances = costTolerances(objectives);
        // Entering: the lowest symbol whose cost is lexicographically negative in the direction it may
        // move (restricted symbols only grow; external ones move either way). Lowest-first avoids cycling.
        double direction = 1.0;
        LayoutSymbol entering = onlyChangedCosts ? chooseChangedEntering(objectives, tolerances, direction)
                                                 : chooseEntering(objectives, tolerances, direction);
        if (!entering)
            return true;

        LayoutSymbol leaving = 0;
        double bestRatio = std::numeric_limits<double>::max();
        for (LayoutSymbol basic : m_columns[entering]) {
            if (!isRestricted(basic))
                continue;
            const auto& row = *rowFor(basic);
            double coefficient = row.coefficientFor(entering) * direction;
            if (coefficient > -layoutSolverEpsilon)
                continue;
            double ratio = -row.constant() / coefficient;
            if (!leaving || ratio < bestRatio - layoutSolverEpsilon
                || (ratio <= bestRatio + layoutSolverEpsilon && basic < leaving)) {
                bestRatio = ratio;
                leaving = basic;
            }
        }
        // The objective is a sum of non-negative errors, so it cannot fall without bound.
        if (!leaving)
            return false;
        pivot(leaving, entering);
    }
    return false;
}

bool LayoutSolverTableau::dualOptimize()
{
    if (m_infeasible.empty())
        return true;
    auto objectives = objectiveRows();
    std::vector<double> ratios(objectives.size());
    std::vector<double> bestRatios(objectives.size());
    size_t limit = pivotLimit(m_rows.size());
    size_t pivots = 0;
    double tolerance = valueTolerance();
    auto tolerances = costTolerances(objectives);
    while (!m_infeasible.empty()) {
        LayoutSymbol leaving = m_infeasible.back();
        m_infeasible.pop_back();
        const auto* row = rowFor(leaving);
        if (!row || !isRestricted(leaving) || row->constant() >= -tolerance)
            continue;

        // Entering: the symbol that lifts this row to zero at the lexicographically smallest cost.
        if (pivots % 64 == 63)
            tolerances = costTolerances(objectives);
        LayoutSymbol entering = 0;
        for (const auto& cell : row->cells()) {
            auto kind = kindOf(cell.symbol);
            if (kind == SymbolKind::dummy)
                continue;
            double coefficient = cell.coefficient;
            if (kind == SymbolKind::external) {
                if (layoutNearZero(coefficient))
                    continue;
                for (size_t level = 0; level < objectives.size(); ++level)
                    ratios[level] = std::fabs(objectives[level]->coefficientFor(cell.symbol) / coefficient);
            } else {
                if (coefficient <= layoutSolverEpsilon)
                    continue;
                for (size_t level = 0; level < objectives.size(); ++level)
                    ratios[level] = objectives[level]->coefficientFor(cell.symbol) / coefficient;
            }
            if (!entering || lexicographicallyLess(ratios, bestRatios, tolerances)) {
                entering = cell.symbol;
                bestRatios = ratios;
            }
        }
        if (!entering || ++pivots > limit) {
            m_infeasible.clear();
            return false;
        }
        pivot(leaving, entering);
    }
    // Dual pivots keep every cost non-negative: nothing they touched can improve the objective.
    forgetCostChanges();
    return true;
}

} // namespace UIKit
