/*
 * Keeps the bookkeeping around a tableau that does the solving: which constraints are in, which
 * symbol stands for which variable, and which variables are being edited. Callers add, remove or
 * change constraints, and then updateVariables writes the solution into the variables. When the
 * tableau reports an internal failure, it is thrown away and filled again from the recorded
 * constraints, so the records must hold only what was accepted. An edit is an ordinary optional
 * constraint whose constant is moved by suggestValue.
 */
#include "platform/uikit/Layout/LayoutSolver.h"

#include "platform/uikit/Layout/LayoutSolverTableau.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace UIKit {

namespace {

Foundation::Error makeError(LayoutSolverErrorCode code, std::string description)
{
    return Foundation::Error { layoutSolverErrorDomain, static_cast<int>(code), std::move(description) };
}

// Checked before anything reaches the tableau, because an infinity or NaN would spread through its
// arithmetic to other constraints.
bool isUsable(const LayoutSolverConstraint& constraint)
{
    const auto& expression = constraint.expression();
    if (!std::isfinite(expression.constant))
        return false;
    return std::all_of(expression.terms.begin(), expression.terms.end(),
        [](const LayoutTerm& term) { return std::isfinite(term.coefficient); });
}

} // namespace

// Constraints are known by address, so two equal but separate objects are two entries; the shared
// pointer in the record keeps each address valid while it serves as a key.
struct LayoutSolver::Storage {
    struct ConstraintRecord {
        std::shared_ptr<LayoutSolverConstraint> constraint;
        LayoutSolverTableau::Tag tag;
        // Rises with each constraint that goes in. The map has no order of its own, and rebuild
        // sorts by this number.
        unsigned long long order { 0 };
        // The expression's constant as this solver has it; deltas are measured from here.
        double constant { 0 };
    };
    struct VariableRecord {
        LayoutSymbol symbol { 0 };
        // Counts terms, not constraints: a variable that appears in two terms of one constraint
        // counts twice, and releaseVariables gives back the same two.
        size_t uses { 0 };
    };

    LayoutSolverTableau tableau;
    std::unordered_map<const LayoutSolverConstraint*, ConstraintRecord> constraints;
    std::unordered_map<LayoutVariable, VariableRecord> variables;
    std::unordered_map<LayoutVariable, std::shared_ptr<LayoutSolverConstraint>> edits;
    unsigned long long nextOrder { 0 };
};

LayoutSolver::LayoutSolver()
    : m_storage(std::make_unique<Storage>())
{ }

LayoutSolver::~LayoutSolver() = default;

// Shared by addConstraint and rebuild. It does not rebuild on failure itself, which keeps rebuild
// from calling itself again.
LayoutSolver::AddResult LayoutSolver::addToTableau(const std::shared_ptr<LayoutSolverConstraint>& constraint)
{
    auto& storage = *m_storage;
    const auto& expression = constraint->expression();
    std::vector<std::pair<LayoutSymbol, double>> terms;
    terms.reserve(expression.terms.size());
    for (const auto& term : expression.terms) {
        // A new variable needs its symbol before the tableau is asked, but its use count stays
        // zero until the constraint is accepted; that zero marks it for removal below.
        auto [record, inserted] = storage.variables.try_emplace(term.variable);
        if (inserted)
            record->second.symbol = storage.tableau.newExternalSymbol();
        terms.emplace_back(record->second.symbol, term.coefficient);
    }

    LayoutSolverTableau::Tag tag;
    auto outcome = storage.tableau.addConstraint(
        terms, expression.constant, constraint->relation(), constraint->priority(), tag);
    if (outcome == LayoutSolverTableau::Outcome::done) {
        for (const auto& term : expression.terms)
            ++storage.variables[term.variable].uses;
        storage.constraints.emplace(constraint.get(),
            Storage::ConstraintRecord { constraint, tag, storage.nextOrder++, expression.constant });
        return AddResult::added;
    }
    // Variables first seen in a constraint that did not go in are not the solver's to keep.
    for (const auto& term : expression.terms) {
        auto record = storage.variables.find(term.variable);
        // Variables that other constraints use have a count above zero and stay. One that is
        // repeated in this expression is already gone at its second term, hence the check for the
        // end.
        if (record != storage.variables.end() && record->second.uses == 0) {
            storage.tableau.forgetSymbol(record->second.symbol);
            storage.variables.erase(record);
        }
    }
    return outcome == LayoutSolverTableau::Outcome::unsatisfiable ? AddResult::unsatisfiable
                                                                  : AddResult::failed;
}

std::optional<Foundation::Error> LayoutSolver::addConstraint(
    const std::shared_ptr<LayoutSolverConstraint>& constraint)
{
    if (!constraint)
        return makeError(
            LayoutSolverErrorCode::invalidConstraint, "No constraint to add to the layout engine");
    if (m_storage->constraints.contains(constraint.get()))
        return makeError(LayoutSolverErrorCode::duplicateConstraint,
            "The constraint " + constraint->description() + " is already in the layout engine");
    double priority = constraint->priority();
    // Written as a negated range so that a NaN priority, for which both comparisons are false, is
    // refused too.
    if (!(priority > 0.0 && priority <= layoutPriorityRequired))
        return makeError(LayoutSolverErrorCode::invalidConstraint,
            "The constraint " + constraint->description()
                + " was not added: a priority must be above 0 and at most 1000");
    if (!isUsable(*constraint))
        return makeError(LayoutSolverErrorCode::invalidConstraint,
            "The constraint " + constraint->description()
                + " has a number that is not finite and was not added");

    switch (addToTableau(constraint)) {
    case AddResult::added:
        return std::nullopt;
    case AddResult::unsatisfiable:
        return makeError(LayoutSolverErrorCode::unsatisfiableConstraint,
            "Unable to simultaneously satisfy constraints. Will attempt to recover by breaking constraint "
                + constraint->description());
    case AddResult::failed:
        break;
    }
    // The failed attempt may have left the tableau half changed. The new constraint was not
    // recorded, so the rebuild leaves it out.
    rebuild();
    return makeError(LayoutSolverErrorCode::internalFailure,
        "The layout engine could not place the constraint " + constraint->description() + " and left it out");
}

void LayoutSolver::releaseVariables(const LayoutSolverConstraint& constraint)
{
    auto& storage = *m_storage;
    for (const auto& term : constraint.expression().terms) {
        auto record = storage.variables.find(term.variable);
        // The decrement is part of the condition and happens for each term found. With two uses
        // left, the first term leaves one and continues; the second leaves none, and the symbol is
        // given up.
        if (record == storage.variables.end() || --record->second.uses > 0)
            continue;
        storage.tableau.forgetSymbol(record->second.symbol);
        storage.variables.erase(record);
    }
}

std::optional<Foundation::Error> LayoutSolver::removeConstraint(
    const std::shared_ptr<LayoutSolverConstraint>& constraint)
{
    auto& storage = *m_storage;
    auto record = constraint ? storage.constraints.find(constraint.get()) : storage.constraints.end();
    if (record == storage.constraints.end())
        return makeError(LayoutSolverErrorCode::unknownConstraint,
            "The constraint " + (constraint ? constraint->description() : std::string("(none)"))
                + " is not in the layout engine");
    // The tag is copied out because erasing destroys the record. The record goes before the
    // tableau is asked, so a rebuild after a failed removal does not bring the constraint back.
    auto tag = record->second.tag;
    storage.constraints.erase(record);
    auto outcome = storage.tableau.removeConstraint(tag);
    releaseVariables(*constraint);
    if (outcome != LayoutSolverTableau::Outcome::done)
        rebuild();
    return std::nullopt;
}

bool LayoutSolver::hasConstraint(const std::shared_ptr<LayoutSolverConstraint>& constraint) const
{
    return constraint && m_storage->constraints.contains(constraint.get());
}

// Moves the constant of a constraint in place, without removing and adding it. On an error both
// the record and the constraint keep the old value.
std::optional<Foundation::Error> LayoutSolver::setConstant(
    const std::shared_ptr<LayoutSolverConstraint>& constraint, double constant)
{
    auto& storage = *m_storage;
    auto record = constraint ? storage.constraints.find(constraint.get()) : storage.constraints.end();
    if (record == storage.constraints.end())
        return makeError(LayoutSolverErrorCode::unknownConstraint,
            "The constraint " + (constraint ? constraint->description() : std::string("(none)"))
                + " is not in the layout engine");
    if (!std::isfinite(constant))
        return makeError(LayoutSolverErrorCode::invalidConstraint,
            "The constant of " + constraint->description() + " cannot become " + layoutNumberText(constant));
    // Measured from the solver's own record: from -8 to -12 the tableau gets -4. An unchanged
    // constant costs nothing.
    double delta = constant - record->second.constant;
    if (delta == 0.0)
        return std::nullopt;

    switch (storage.tableau.changeConstant(record->second.tag, delta)) {
    case LayoutSolverTableau::Outcome::done:
        // Record and constraint change together and only after the tableau accepted the delta,
        // since rebuild reads the constant back from the constraint.
        record->second.constant = constant;
        constraint->m_expression.constant = constant;
        return std::nullopt;
    case LayoutSolverTableau::Outcome::unsatisfiable: {
        // A temporary copy, made only so that the message can describe the refused constraint.
        LayoutSolverConstraint wanted(
            constraint->expression(), constraint->relation(), constraint->priority());
        wanted.m_expression.constant = constant;
        return makeError(LayoutSolverErrorCode::unsatisfiableConstraint,
            "Unable to simultaneously satisfy constraints. Kept " + constraint->description() + " instead of "
                + wanted.description());
    }
    case LayoutSolverTableau::Outcome::failed:
        break;
    }
    rebuild();
    return makeError(LayoutSolverErrorCode::internalFailure,
        "The layout engine could not move the constant of " + constraint->description());
}

std::optional<Foundation::Error> LayoutSolver::addEditVariable(
    const LayoutVariable& variable, double priority)
{
    if (m_storage->edits.contains(variable))
        return makeError(LayoutSolverErrorCode::duplicateEditVariable,
            "The variable " + variable.name() + " is already being edited");
    // Unlike other constraints, an edit may not be required: it has to give way when a suggested
    // value conflicts with required constraints.
    if (!(priority > 0.0 && priority < layoutPriorityRequired))
        return makeError(LayoutSolverErrorCode::invalidConstraint,
            "An edit of " + variable.name() + " needs an optional priority (below 1000), not "
                + layoutNumberText(priority));
    auto constraint
        = LayoutSolverConstraint::create(variable, LayoutRelation::equal, variable.value(), priority);
    // The edit is registered only once its constraint is in. It starts at the variable's current
    // value, so starting an edit does not ask for a different one.
    if (auto error = addConstraint(constraint))
        return error;
    m_storage->edits.emplace(variable, std::move(constraint));
    return std::nullopt;
}

std::optional<Foundation::Error> LayoutSolver::removeEditVariable(const LayoutVariable& variable)
{
    auto edit = m_storage->edits.find(variable);
    if (edit == m_storage->edits.end())
        return makeError(LayoutSolverErrorCode::unknownEditVariable,
            "The variable " + variable.name() + " is not being edited");
    // Moved out first: the shared pointer in the map dies with the entry, while removeConstraint
    // takes its argument by reference and uses it to the end.
    auto constraint = std::move(edit->second);
    m_storage->edits.erase(edit);
    return removeConstraint(constraint);
}

bool LayoutSolver::hasEditVariable(const LayoutVariable& variable) const
{
    return m_storage->edits.contains(variable);
}

std::optional<Foundation::Error> LayoutSolver::suggestValue(const LayoutVariable& variable, double value)
{
    auto edit = m_storage->edits.find(variable);
    if (edit == m_storage->edits.end())
        return makeError(LayoutSolverErrorCode::unknownEditVariable,
            "The variable " + variable.name() + " is not being edited; add an edit before suggesting values");
    // The edit reads `variable - value == 0`.
    return setConstant(edit->second, -value);
}

// The one place where this solver writes to the variables, so adding, removing and suggesting show
// no effect until it runs. Tiny remainders of the arithmetic are written as exactly zero.
void LayoutSolver::updateVariables()
{
    for (const auto& [variable, record] : m_storage->variables) {
        double value = m_storage->tableau.valueOf(record.symbol);
        variable.setValue(layoutNearZero(value) ? 0.0 : value);
    }
}

// Drops constraints, variables and edits together. The variables keep the values last written to
// them.
void LayoutSolver::reset()
{
    m_storage = std::make_unique<Storage>();
}

// Starts an empty tableau and adds the recorded constraints again in their old order. The records
// are copied first, because the maps are cleared before the adding and the copies keep the
// constraints alive meanwhile.
void LayoutSolver::rebuild()
{
    auto& storage = *m_storage;
    std::vector<Storage::ConstraintRecord> records;
    records.reserve(storage.constraints.size());
    for (auto& [key, record] : storage.constraints)
        records.push_back(record);
    std::sort(records.begin(), records.end(),
        [](const auto& lhs, const auto& rhs) { return lhs.order < rhs.order; });

    storage.tableau = LayoutSolverTableau {};
    storage.constraints.clear();
    storage.variables.clear();
    // Symbols, tags and use counts are made anew here. A constraint that does not go in this time
    // is left out without an error.
    for (const auto& record : records)
        addToTableau(record.constraint);
    // An edit whose constraint was left out is dropped as well, so suggestValue reports it as
    // unknown instead of looking for a missing constraint.
    std::erase_if(
        storage.edits, [&](const auto& edit) { return !storage.constraints.contains(edit.second.get()); });
}

} // namespace UIKit
