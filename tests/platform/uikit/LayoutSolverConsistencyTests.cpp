#include "platform/uikit/Layout/LayoutSolver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace UIKit;

namespace {

using ConstraintList = std::vector<std::shared_ptr<LayoutSolverConstraint>>;

double violation(const LayoutSolverConstraint& constraint)
{
    double value = constraint.expression().value();
    switch (constraint.relation()) {
    case LayoutRelation::equal:
        return std::fabs(value);
    case LayoutRelation::lessThanOrEqual:
        return std::max(0.0, value);
    case LayoutRelation::greaterThanOrEqual:
        return std::max(0.0, -value);
    }
    return 0;
}

// What any optimal solution shares: required constraints hold, and the total error of each optional
// priority is the least possible, from the highest priority down.
std::map<double, double, std::greater<>> errorsByPriority(
    LayoutSolver& solver, const ConstraintList& constraints)
{
    solver.updateVariables();
    // The solver's tolerance, like its rounding, grows with the size of the solution.
    double size = 1;
    for (const auto& constraint : constraints) {
        for (const auto& term : constraint->expression().terms)
            size = std::max(size, std::fabs(term.variable.value()));
    }
    std::map<double, double, std::greater<>> errors;
    for (const auto& constraint : constraints) {
        if (constraint->isRequired())
            EXPECT_LT(violation(*constraint), 1e-7 * size) << constraint->description();
        else
            errors[constraint->priority()] += violation(*constraint);
    }
    return errors;
}

void expectSameErrors(const std::map<double, double, std::greater<>>& actual,
    const std::map<double, double, std::greater<>>& expected, int step)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (auto [priority, error] : expected)
        EXPECT_NEAR(actual.at(priority), error, 1e-6 * (1 + error))
            << "priority " << priority << ", step " << step;
}

std::optional<Foundation::Error> addAllTo(LayoutSolver& solver, const ConstraintList& constraints)
{
    for (const auto& constraint : constraints) {
        if (auto error = solver.addConstraint(constraint))
            return error;
    }
    return std::nullopt;
}

} // namespace

namespace {

struct Session {
    const char* name;
    unsigned seed;
    int variableCount;
    std::vector<double> coefficients;
    int constantStep; // constants are multiples of this between -150 and 150
    int steps;
    int minimumConflicts;
};

// Random adds, removals and constant changes on one solver, each checked against a solver built from
// scratch with the same constraints: same required result, same least error at every priority, and
// conflicts reported exactly when a fresh solver finds them too.
void runSession(const Session& session)
{
    std::mt19937 random(session.seed);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    auto constant = [&] {
        int range = 150 / session.constantStep;
        return double(session.constantStep * pick(-range, range));
    };
    int last = session.variableCount - 1;

    std::vector<LayoutVariable> variables;
    for (int index = 0; index < session.variableCount; ++index)
        variables.emplace_back("x" + std::to_string(index));

    ConstraintList accepted;
    LayoutSolver solver;
    // Weak pulls keep every variable bounded so that optimal solutions are comparable.
    for (const auto& variable : variables) {
        accepted.push_back(LayoutSolverConstraint::create(variable, LayoutRelation::equal, pick(0, 100), 1));
        ASSERT_FALSE(solver.addConstraint(accepted.back()));
    }
    const size_t pinned = accepted.size();
    const std::vector<double> priorities { 1000, 1000, 1000, 999, 750, 500, 250, 2 };
    int lastCoefficient = int(session.coefficients.size()) - 1;

    int conflicts = 0;
    for (int step = 0; step < session.steps; ++step) {
        int operation = pick(0, 9);
        if (operation < 5 || accepted.size() == pinned) {
            LayoutExpression expression(constant());
            for (int term = pick(1, 3); term > 0; --term)
                expression += LayoutExpression(
                    variables[pick(0, last)], session.coefficients[pick(0, lastCoefficient)]);
            auto relation = static_cast<LayoutRelation>(pick(0, 2));
            auto constraint = LayoutSolverConstraint::create(expression, relation, 0, priorities[pick(0, 7)]);
            if (auto error = solver.addConstraint(constraint)) {
                ASSERT_EQ(error->code, static_cast<int>(LayoutSolverErrorCode::unsatisfiableConstraint));
                LayoutSolver fresh;
                ASSERT_FALSE(addAllTo(fresh, accepted));
                EXPECT_TRUE(fresh.addConstraint(constraint)) << "false conflict at step " << step;
                ++conflicts;
            } else {
                accepted.push_back(constraint);
            }
        } else if (operation < 7) {
            size_t index = pinned + static_cast<size_t>(pick(0, int(accepted.size() - pinned) - 1));
            ASSERT_FALSE(solver.removeConstraint(accepted[index]));
            accepted.erase(accepted.begin() + long(index));
        } else {
            auto constraint
                = accepted[pinned + static_cast<size_t>(pick(0, int(accepted.size() - pinned) - 1))];
            double moved = constant();
            if (auto error = solver.setConstant(constraint, moved)) {
                ASSERT_EQ(error->code, static_cast<int>(LayoutSolverErrorCode::unsatisfiableConstraint));
                auto wanted = LayoutSolverConstraint::create(
                    constraint->expression() - constraint->expression().constant + moved,
                    constraint->relation(), 0, constraint->priority());
                ConstraintList others;
                std::copy_if(accepted.begin(), accepted.end(), std::back_inserter(others),
                    [&](const auto& each) { return each != constraint; });
                LayoutSolver fresh;
                ASSERT_FALSE(addAllTo(fresh, others));
                EXPECT_TRUE(fresh.addConstraint(wanted)) << "false conflict at step " << step;
                ++conflicts;
            } else {
                EXPECT_EQ(constraint->expression().constant, moved);
            }
        }

        auto incremental = errorsByPriority(solver, accepted);
        LayoutSolver fresh;
        ASSERT_FALSE(addAllTo(fresh, accepted)) << "step " << step;
        expectSameErrors(incremental, errorsByPriority(fresh, accepted), step);
        if (testing::Test::HasFailure())
            return;
    }
    // The run must have exercised conflicts, or it proves little about them.
    EXPECT_GT(conflicts, session.minimumConflicts);
}

} // namespace

TEST(LayoutSolverConsistency, IncrementalChangesMatchFreshSolves)
{
    const std::vector<Session> sessions {
        // Assorted multipliers: long chains of pivots and badly scaled rows.
        { "assorted", 20240611, 10, { -2, -1, -0.5, 0.5, 1, 1, 3 }, 1, 400, 10 },
        // Few variables, unit coefficients and round constants: constraints restate each other often.
        { "restating", 16, 4, { -1, 1 }, 5, 1500, 10 },
    };
    for (const auto& session : sessions) {
        SCOPED_TRACE(session.name);
        runSession(session);
    }
}
