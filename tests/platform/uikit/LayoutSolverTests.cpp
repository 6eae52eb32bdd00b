/*
 * Puts constraints and edit values into a solver and compares the solved numbers and error codes
 * with results worked out by hand or by a second solver. A constraint is created first, then
 * handed to a solver, and the same shared pointer later serves to remove it or move its constant.
 * Solved values reach the variables through updateVariables(), so the tests call it, directly or
 * through solved(), before they read a value. Most steps build on the state left by the previous
 * ones, so their order matters; where table rows must not affect one another, a new solver is made
 * for each row.
 */
#include "platform/uikit/Layout/LayoutSolver.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace UIKit;

namespace {

using Relation = LayoutRelation;

// A solver with shorthands that fail the test on any unexpected error.
class LayoutSolverTest : public testing::Test {
protected:
    // Adds the constraint to the fixture's solver and returns it as the key for later calls. A
    // refusal is recorded as a failure but does not stop the test, so the returned constraint may
    // be one the solver does not hold.
    std::shared_ptr<LayoutSolverConstraint> require(const LayoutExpression& lhs, Relation relation,
        const LayoutExpression& rhs, double priority = layoutPriorityRequired)
    {
        auto constraint = LayoutSolverConstraint::create(lhs, relation, rhs, priority);
        auto error = solver.addConstraint(constraint);
        // The message is evaluated only when the expectation fails, which is when the optional
        // holds an error, so a success does not dereference an empty optional.
        EXPECT_FALSE(error) << error->localizedDescription;
        return constraint;
    }

    double solved(const LayoutVariable& variable)
    {
        solver.updateVariables();
        return variable.value();
    }

    LayoutSolver solver;
};

// Four edges of a view, as the view layer maps frames.
struct Frame {
    // The prefix becomes part of the variable names and so of constraint descriptions, such as
    // b.left == a.left + a.width + 12.
    explicit Frame(const std::string& name)
        : left(name + ".left")
        , top(name + ".top")
        , width(name + ".width")
        , height(name + ".height")
    { }
    // The far edges are sums, not unknowns of their own. A constraint on right() ties left and
    // width together and leaves the solver to decide which of them gives way.
    LayoutExpression right() const { return left + width; }
    LayoutExpression bottom() const { return top + height; }

    LayoutVariable left, top, width, height;
};

} // namespace

// Priorities are compared before errors are summed: at x = 100 the fifty pulls to 0 miss by 5000
// in total, yet they lose to a single miss of 100 at 751.
TEST_F(LayoutSolverTest, HigherPriorityAlwaysWins)
{
    LayoutVariable x("x");
    // Many weak pulls never outweigh one stronger one, even one priority step apart.
    for (int index = 0; index < 50; ++index)
        require(x, Relation::equal, 0, 750);
    auto high = require(x, Relation::equal, 100, 751);
    EXPECT_DOUBLE_EQ(solved(x), 100);

    // This pull stays to the end without showing, because something stronger fixes x at each later
    // step: the required 50, then 100 at 751, then the pulls to 0 at 750.
    require(x, Relation::equal, 300, 250);
    auto required = require(x, Relation::equal, 50, layoutPriorityRequired);
    EXPECT_DOUBLE_EQ(solved(x), 50);
    EXPECT_FALSE(solver.removeConstraint(required));
    EXPECT_DOUBLE_EQ(solved(x), 100);
    EXPECT_FALSE(solver.removeConstraint(high));
    EXPECT_DOUBLE_EQ(solved(x), 0);
}

// With one pull to 0 and one to 100 at the same priority, any x between them has a total error of
// 100, so that priority alone does not decide. The first two rows differ in the order of adding
// and expect the earlier target.
TEST_F(LayoutSolverTest, EqualPrioritiesInConflictKeepTheEarlierOneAndLeaveTheRestToLowerPriorities)
{
    struct Case {
        std::vector<std::pair<double, double>> pulls; // (target, priority) in the order they are added
        double expected;
    };
    // In the fourth row x = 130 would cost 130 + 30 = 160 at 750, against 100 anywhere from 0 to
    // 100, so the weaker pull gets x no further than 100. In the last row x = 0 costs 200 and x =
    // 100 costs 100, so the order of adding has no say.
    const std::vector<Case> cases {
        { { { 0, 750 }, { 100, 750 } }, 0 },
        { { { 100, 750 }, { 0, 750 } }, 100 },
        // The total error at 750 is 100 anywhere between the two; 250 picks the point.
        { { { 0, 750 }, { 100, 750 }, { 30, 250 } }, 30 },
        { { { 0, 750 }, { 100, 750 }, { 130, 250 } }, 100 },
        // Two against one at the same priority: the sum of errors favours the pair.
        { { { 0, 500 }, { 100, 500 }, { 100, 500 } }, 100 },
    };
    for (const auto& each : cases) {
        LayoutSolver fresh;
        LayoutVariable x("x");
        for (auto [target, priority] : each.pulls)
            EXPECT_FALSE(
                fresh.addConstraint(LayoutSolverConstraint::create(x, Relation::equal, target, priority)));
        fresh.updateVariables();
        EXPECT_DOUBLE_EQ(x.value(), each.expected) << "case ending at " << each.expected;
    }
}

// One natural size is modelled as two inequalities around 120, an upper bound for hugging and a
// lower bound for compression resistance. Their separate priorities let a slot at 500 win in one
// direction and lose in the other: 200 breaks the upper bound by 80 at 250, while 80 would break
// the lower bound by 40 at 750.
TEST_F(LayoutSolverTest, IntrinsicSizeHuggingAndCompressionResistance)
{
    // A label of intrinsic width 120 inside a slot whose width comes from a constraint at some priority.
    struct Case {
        double slotWidth;
        double slotPriority;
        double expected;
    };
    const std::vector<Case> cases {
        { 80, layoutPriorityRequired, 80 }, // required beats compression resistance (750)
        { 80, 500, 120 }, // compression resistance (750) beats the 500 slot
        { 200, 500, 200 }, // the 500 slot beats hugging (250)
        { 200, 200, 120 }, // hugging (250) beats the 200 slot
    };
    for (const auto& each : cases) {
        LayoutSolver fresh;
        LayoutVariable width("label.width");
        auto add = [&](Relation relation, double value, double priority) {
            EXPECT_FALSE(
                fresh.addConstraint(LayoutSolverConstraint::create(width, relation, value, priority)));
        };
        add(Relation::lessThanOrEqual, 120, layoutPriorityDefaultLow);
        add(Relation::greaterThanOrEqual, 120, layoutPriorityDefaultHigh);
        add(Relation::equal, each.slotWidth, each.slotPriority);
        fresh.updateVariables();
        EXPECT_DOUBLE_EQ(width.value(), each.expected) << each.slotWidth << " at " << each.slotPriority;
    }
}

// The weak pull asks for a point and the required bounds clamp it: 0 becomes 10, 100 becomes 40,
// and 25 lies between them and is met exactly.
TEST_F(LayoutSolverTest, InequalitiesBoundWhatTheyMust)
{
    LayoutVariable x("x");
    require(x, Relation::greaterThanOrEqual, 10);
    require(x, Relation::lessThanOrEqual, 40);
    auto pull = require(x, Relation::equal, 0, 250);
    EXPECT_DOUBLE_EQ(solved(x), 10);
    EXPECT_FALSE(solver.setConstant(pull, -100)); // x == 100, preferred
    EXPECT_DOUBLE_EQ(solved(x), 40);
    EXPECT_FALSE(solver.setConstant(pull, -25));
    EXPECT_DOUBLE_EQ(solved(x), 25);
}

TEST_F(LayoutSolverTest, ConstantChangesMatchAFreshSolve)
{
    // One constraint of each kind is moved; each result is compared with a solver built from scratch.
    Frame a("a"), b("b");
    // Returns the constraints in the order of the constants, so one index picks both a constraint
    // and its number.
    auto build = [&](LayoutSolver& target, std::vector<double> constants) {
        std::vector<std::shared_ptr<LayoutSolverConstraint>> made {
            LayoutSolverConstraint::create(a.left, Relation::equal, constants[0]),
            LayoutSolverConstraint::create(a.width, Relation::equal, constants[1], 750),
            LayoutSolverConstraint::create(b.left, Relation::equal, a.right() + constants[2]),
            LayoutSolverConstraint::create(b.width, Relation::greaterThanOrEqual, constants[3]),
            LayoutSolverConstraint::create(b.width, Relation::lessThanOrEqual, constants[4], 250),
            LayoutSolverConstraint::create(b.right(), Relation::lessThanOrEqual, constants[5], 500),
        };
        for (const auto& constraint : made)
            EXPECT_FALSE(target.addConstraint(constraint));
        return made;
    };
    // Both solvers write to the same variables of a and b, so the values are copied out right
    // after the update, before the other solver overwrites them.
    auto values = [&](LayoutSolver& source) {
        source.updateVariables();
        return std::vector<double> { a.left.value(), a.width.value(), b.left.value(), b.width.value() };
    };

    std::vector<double> constants { 16, 100, 8, 20, 60, 400 };
    auto made = build(solver, constants);
    // The changes add up, since earlier ones stay in constants. At the sixth, b.left is 30 + 140 +
    // 12 = 182 and b.width is at least 90, so b.right() is at least 272 and the optional cap of
    // 150 has to be missed by 122.
    const std::vector<std::pair<size_t, double>> changes {
        { 0, 30 },
        { 1, 140 },
        { 2, 12 },
        { 3, 90 },
        { 4, 40 },
        { 5, 150 },
        { 5, 1000 },
        { 1, 10 },
        { 0, -5 },
    };
    for (auto [index, constant] : changes) {
        constants[index] = constant;
        // The solver stores lhs - rhs: a constant on the right side enters negated.
        EXPECT_FALSE(solver.setConstant(made[index], -constant));
        LayoutSolver fresh;
        build(fresh, constants);
        auto expected = values(fresh);
        // The comparison is exact. b.width is bounded but not pulled to a point, for example
        // anywhere from 20 to 60 after the first change, so both solvers must also settle on the
        // same value within such a range.
        EXPECT_EQ(values(solver), expected) << "after constraint " << index << " -> " << constant;
    }
    // The description reads back the moved constant: the stored -12 appears as + 12 on the right,
    // where the terms with negative coefficients go too.
    EXPECT_EQ(made[2]->description(), "b.left == a.left + a.width + 12");
}

// The required chain makes x = y = z + 10 with z at least 5, and the pull of priority 1 draws z
// down to that bound. The resulting x = 15 is the reference that must survive each refused
// constraint.
TEST_F(LayoutSolverTest, UnsatisfiableRequiredConstraintIsReportedAndDropped)
{
    LayoutVariable x("x"), y("y"), z("z");
    require(x, Relation::equal, y);
    require(y, Relation::equal, z + 10);
    require(z, Relation::greaterThanOrEqual, 5);
    require(x, Relation::lessThanOrEqual, 100, 750);
    require(z, Relation::equal, 0, 1);
    EXPECT_DOUBLE_EQ(solved(x), 15);

    // Each conflicts with the required set through a different path of the tableau.
    const std::vector<std::shared_ptr<LayoutSolverConstraint>> conflicts {
        LayoutSolverConstraint::create(x, Relation::equal, z + 3), // restates others with another constant
        LayoutSolverConstraint::create(x, Relation::lessThanOrEqual, 4),
        LayoutSolverConstraint::create(y - z, Relation::greaterThanOrEqual, 11),
    };
    // None of the three can hold: x is z + 10 rather than z + 3, x is at least 15 and so above 4,
    // and y - z is 10 and so below 11.
    for (const auto& conflict : conflicts) {
        auto error = solver.addConstraint(conflict);
        ASSERT_TRUE(error) << conflict->description();
        EXPECT_EQ(error->code, static_cast<int>(LayoutSolverErrorCode::unsatisfiableConstraint));
        EXPECT_EQ(error->domain, layoutSolverErrorDomain);
        EXPECT_NE(error->localizedDescription.find(conflict->description()), std::string::npos);
        EXPECT_EQ(error->localizedDescription.find('\n'), std::string::npos);
        EXPECT_FALSE(solver.hasConstraint(conflict));
        // A refused constraint is unknown to the solver, so removing it is an error as well. The
        // solution is read again to show that neither attempt disturbed it.
        EXPECT_TRUE(solver.removeConstraint(conflict));
        EXPECT_DOUBLE_EQ(solved(x), 15);
    }
    EXPECT_EQ(conflicts[1]->description(), "x <= 4");

    // The solver goes on working: a redundant restatement is fine, and so are new constraints.
    auto redundant = require(x, Relation::equal, z + 10);
    // The chain carries the pull along: z = 50 gives x = 60, still under the optional limit of
    // 100. Once this pull is gone, the one of priority 1 takes z back to 5.
    auto pull = require(z, Relation::equal, 50, 500);
    EXPECT_DOUBLE_EQ(solved(x), 60);
    // Dropping the restatement loosens nothing, because x == y and y == z + 10 still imply it.
    EXPECT_FALSE(solver.removeConstraint(redundant));
    EXPECT_FALSE(solver.removeConstraint(pull));
    EXPECT_DOUBLE_EQ(solved(x), 15);
}

TEST_F(LayoutSolverTest, RemovingARestatedConstraintKeepsTheRestatement)
{
    // `-x2 == 0` restates `x2 == 0`; once the first goes, the restatement must still hold. The terms are
    // written in the order that once sent the removal through the wrong row.
    LayoutVariable x0("x0"), x1("x1"), x2("x2"), x3("x3");
    auto first = require(x2, Relation::equal, 0);
    auto sum = require(x1 + x2 + 10, Relation::greaterThanOrEqual, 0);
    require(-x2 + x3 + x1 + 10, Relation::equal, 0);
    require(-x2 - x3 - 10, Relation::equal, 0);
    // Moving the constant from 10 to 0 tightens x1 + x2 >= -10 to x1 + x2 >= 0.
    EXPECT_FALSE(solver.setConstant(sum, 0));
    require(-x2, Relation::equal, 0);
    require(-x0 - x1 - x2, Relation::lessThanOrEqual, 0);
    // This is what would expose a lost restatement. With x2 free, the equations give x1 = 2 * x2
    // and the last inequality x0 >= -3 * x2, so x0 could reach -5 by raising x2 to 5/3 or more.
    require(x0 + 5, Relation::lessThanOrEqual, 0, 750);
    EXPECT_FALSE(solver.removeConstraint(first));
    // With x2 held at 0, -x2 - x3 - 10 == 0 gives x3 = -10 and the other equation gives x1 = 0.
    // That leaves x0 >= 0, so the optional x0 <= -5 is missed by 5.
    EXPECT_DOUBLE_EQ(solved(x2), 0);
    EXPECT_DOUBLE_EQ(solved(x1), 0);
    EXPECT_DOUBLE_EQ(solved(x3), -10);
    EXPECT_DOUBLE_EQ(solved(x0), 0);
}

TEST_F(LayoutSolverTest, ConstantChangeThatBreaksRequiredConstraintsIsRefused)
{
    LayoutVariable left("left"), width("width");
    require(left, Relation::greaterThanOrEqual, 16);
    auto container = require(left + width, Relation::equal, 375 - 16);
    auto fixedWidth = require(width, Relation::equal, 343);
    EXPECT_DOUBLE_EQ(solved(left), 16);

    // A width of 400 would need left = 359 - 400 = -41, below the required 16.
    auto error = solver.setConstant(fixedWidth, -400);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, static_cast<int>(LayoutSolverErrorCode::unsatisfiableConstraint));
    EXPECT_EQ(error->localizedDescription,
        "Unable to simultaneously satisfy constraints. Kept width == 343 instead of width == 400");
    // A refused change leaves the constraint with its old constant and the solver with its old
    // solution, so the two still agree.
    EXPECT_EQ(fixedWidth->expression().constant, -343);
    EXPECT_DOUBLE_EQ(solved(left), 16);
    EXPECT_DOUBLE_EQ(solved(width), 343);

    // Consistent changes still go through afterwards.
    EXPECT_FALSE(solver.setConstant(container, -(414 - 16)));
    // The container now totals 398, so left is 398 - 343 = 55, and after the next change 398 - 300
    // = 98. Both respect the minimum of 16.
    EXPECT_DOUBLE_EQ(solved(left), 55);
    EXPECT_FALSE(solver.setConstant(fixedWidth, -300));
    EXPECT_DOUBLE_EQ(solved(left), 98);
}

TEST_F(LayoutSolverTest, MisuseIsReportedNotFatal)
{
    LayoutVariable x("x");
    auto constraint = require(x, Relation::equal, 10);
    struct Case {
        std::optional<Foundation::Error> error;
        LayoutSolverErrorCode expected;
    };
    auto stranger = LayoutSolverConstraint::create(x, Relation::equal, 20);
    LayoutVariable y("y");
    // The calls run in the listed order while the table is being built, all on the solver that
    // holds x == 10; the loop below examines the errors they returned. Priorities 0 and 1001, a
    // coefficient made infinite by dividing by zero and a NaN constant all count as invalid
    // constraints.
    const std::vector<Case> cases {
        { solver.addConstraint(constraint), LayoutSolverErrorCode::duplicateConstraint },
        { solver.removeConstraint(stranger), LayoutSolverErrorCode::unknownConstraint },
        { solver.removeConstraint(nullptr), LayoutSolverErrorCode::unknownConstraint },
        { solver.setConstant(stranger, 4), LayoutSolverErrorCode::unknownConstraint },
        { solver.addConstraint(nullptr), LayoutSolverErrorCode::invalidConstraint },
        { solver.addConstraint(LayoutSolverConstraint::create(x, Relation::equal, 1, 0)),
            LayoutSolverErrorCode::invalidConstraint },
        { solver.addConstraint(LayoutSolverConstraint::create(x, Relation::equal, 1, 1001)),
            LayoutSolverErrorCode::invalidConstraint },
        { solver.addConstraint(LayoutSolverConstraint::create(x / 0.0, Relation::equal, 1)),
            LayoutSolverErrorCode::invalidConstraint },
        { solver.setConstant(constraint, std::nan("")), LayoutSolverErrorCode::invalidConstraint },
        { solver.suggestValue(y, 3), LayoutSolverErrorCode::unknownEditVariable },
        { solver.removeEditVariable(y), LayoutSolverErrorCode::unknownEditVariable },
        { solver.addEditVariable(y, layoutPriorityRequired), LayoutSolverErrorCode::invalidConstraint },
    };
    for (size_t index = 0; index < cases.size(); ++index) {
        ASSERT_TRUE(cases[index].error) << "case " << index;
        EXPECT_EQ(cases[index].error->code, static_cast<int>(cases[index].expected)) << "case " << index;
    }
    EXPECT_DOUBLE_EQ(solved(x), 10);
    // Constraints are found by identity, not by content: a new object that also says x == 10 is
    // unknown, while the original can be removed, but not twice.
    EXPECT_TRUE(solver.removeConstraint(LayoutSolverConstraint::create(x, Relation::equal, 10)));
    EXPECT_FALSE(solver.removeConstraint(constraint));
    EXPECT_TRUE(solver.removeConstraint(constraint));
}

TEST_F(LayoutSolverTest, EditsFollowSuggestionsWithinStrongerConstraints)
{
    Frame thumb("thumb");
    require(thumb.left, Relation::greaterThanOrEqual, 0);
    require(thumb.width, Relation::equal, 30);
    require(thumb.right(), Relation::lessThanOrEqual, 200, 750);
    // At 500 the edit is weaker than the limit on the right edge at 750 and than the required
    // constraints, so those clamp what it suggests.
    ASSERT_FALSE(solver.addEditVariable(thumb.left, 500));
    EXPECT_TRUE(solver.hasEditVariable(thumb.left));
    // A second edit on the same variable is an error, not an update, even with another priority.
    auto duplicate = solver.addEditVariable(thumb.left, 400);
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(duplicate->code, static_cast<int>(LayoutSolverErrorCode::duplicateEditVariable));

    // The width of 30 turns right() <= 200 into left <= 170, so 169 passes and 400 ends at 170,
    // while -20 stops at the required 0. The last row checks that the clamped suggestions leave
    // nothing behind.
    const std::vector<std::pair<double, double>> drags {
        { 50, 50 },
        { 169, 169 },
        { 400, 170 },
        { -20, 0 },
        { 120.5, 120.5 },
    };
    for (auto [suggested, expected] : drags) {
        EXPECT_FALSE(solver.suggestValue(thumb.left, suggested));
        EXPECT_DOUBLE_EQ(solved(thumb.left), expected) << "suggested " << suggested;
    }
    // Without the edit, the thumb stays where the constraints allow and nothing pulls it.
    EXPECT_FALSE(solver.removeEditVariable(thumb.left));
    EXPECT_FALSE(solver.hasEditVariable(thumb.left));
    // The last suggestion was 120.5 at 500, so this weaker pull could not bring the thumb to 10 if
    // the edit were still in effect.
    require(thumb.left, Relation::equal, 10, 250);
    EXPECT_DOUBLE_EQ(solved(thumb.left), 10);
}

TEST_F(LayoutSolverTest, RemovingConstraintsRestoresThePreviousSolution)
{
    Frame root("root"), card("card"), label("label");
    require(root.left, Relation::equal, 0);
    require(root.top, Relation::equal, 0);
    require(root.width, Relation::equal, 375);
    require(root.height, Relation::equal, 667);
    require(card.left, Relation::equal, root.left + 16);
    require(card.right(), Relation::equal, root.right() - 16);
    require(card.top, Relation::equal, root.bottom());
    require(card.height, Relation::equal, 355);
    require(label.left, Relation::equal, card.left + 10);
    require(label.top, Relation::equal, card.top + 20);
    require(label.width, Relation::lessThanOrEqual, 90, 250);
    require(label.width, Relation::greaterThanOrEqual, 90, 750);
    require(label.height, Relation::equal, 21, 750);

    // The order fixes the indices used below: 6 is card.width, 10 is label.width and 11 is
    // label.height. The vector holds copies, so reading them relies on copies sharing the value
    // that updateVariables() sets.
    std::vector<LayoutVariable> all { root.left, root.top, root.width, root.height, card.left, card.top,
        card.width, card.height, label.left, label.top, label.width, label.height };
    auto snapshot = [&] {
        solver.updateVariables();
        std::vector<double> values;
        for (const auto& variable : all)
            values.push_back(variable.value());
        return values;
    };
    auto before = snapshot();
    EXPECT_EQ(before[6], 343);

    // A slide, a squeeze and a wider label, then everything taken away in a scrambled order.
    std::vector<std::shared_ptr<LayoutSolverConstraint>> added {
        require(card.bottom(), Relation::equal, root.bottom(), 750),
        require(label.right(), Relation::lessThanOrEqual, card.left + 60),
        require(label.width, Relation::equal, 300, 500),
        require(card.width, Relation::equal, 200, 900),
        require(label.height, Relation::greaterThanOrEqual, 40),
    };
    // The two required additions decide the result. The label starts 10 inside the card and must
    // end by 60, which leaves a width of 50 despite the requests for 90 and 300, and its height
    // rises from 21 to 40. The optional pulls on the card lose to required constraints that
    // already fix its frame.
    auto during = snapshot();
    EXPECT_NE(during, before);
    EXPECT_EQ(during[10], 50);
    EXPECT_EQ(during[11], 40);
    for (size_t index : { 3, 0, 4, 1, 2 })
        EXPECT_FALSE(solver.removeConstraint(added[index]));
    // The original constraints determine all twelve variables, so there is one solution to return
    // to, whatever the order of removal.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(LayoutSolverTest, ChainOfTwoHundredViewsWithSpacing)
{
    constexpr int count = 200;
    constexpr double margin = 16, spacing = 8;
    LayoutVariable containerWidth("container.width");
    std::vector<Frame> views;
    for (int index = 0; index < count; ++index)
        views.emplace_back("view" + std::to_string(index));
    // No view is given a width. Margins take 32, gaps 199 * 8 = 1592 and the views 200 * 10 =
    // 2000, so a container of 3624 makes the equal widths come out as 10.
    auto width = require(containerWidth, Relation::equal, 2 * margin + (count - 1) * spacing + count * 10);
    require(views.front().left, Relation::equal, margin);
    for (int index = 1; index < count; ++index) {
        require(views[index].left, Relation::equal, views[index - 1].right() + spacing);
        require(views[index].width, Relation::equal, views[0].width);
        require(views[index].top, Relation::equal, views[0].top);
    }
    // This closes the chain. Without it the container's width would not reach the views, and
    // changing that one constant would move nothing.
    require(views.back().right(), Relation::equal, containerWidth - margin);
    require(views[0].top, Relation::equal, 20);
    for (auto& view : views) {
        require(view.width, Relation::greaterThanOrEqual, 4, 750);
        require(view.height, Relation::equal, 44, 250);
    }

    // A failed ASSERT leaves the lambda, not the test, so the next width is still tried. Left
    // edges get a wider tolerance than widths because they build on all the views before them: the
    // last is at 16 + 199 * 18 = 3598 when the width is 10.
    auto check = [&](double expectedWidth) {
        solver.updateVariables();
        for (int index = 0; index < count; ++index) {
            ASSERT_NEAR(views[index].width.value(), expectedWidth, 1e-9) << index;
            ASSERT_NEAR(views[index].left.value(), margin + index * (expectedWidth + spacing), 1e-7) << index;
            ASSERT_EQ(views[index].top.value(), 20);
            ASSERT_EQ(views[index].height.value(), 44);
        }
    };
    check(10);
    EXPECT_FALSE(solver.setConstant(width, -(2 * margin + (count - 1) * spacing + count * 12.5)));
    check(12.5);
    // Too narrow for the 750 minimum width: the required chain still holds, the widths give way.
    EXPECT_FALSE(solver.setConstant(width, -(2 * margin + (count - 1) * spacing + count * 2)));
    check(2);
}

TEST_F(LayoutSolverTest, ResetAndReuseAfterEveryConstraintIsGone)
{
    LayoutVariable x("x"), y("y");
    auto first = require(x + y, Relation::equal, 10);
    auto second = require(x, Relation::equal, 4);
    EXPECT_DOUBLE_EQ(solved(y), 6);
    EXPECT_FALSE(solver.removeConstraint(first));
    EXPECT_FALSE(solver.removeConstraint(second));
    require(y, Relation::equal, x * 2);
    // This would be refused if the required x == 4 were still in force.
    require(x, Relation::equal, 3);
    EXPECT_DOUBLE_EQ(solved(y), 6);

    solver.reset();
    EXPECT_FALSE(solver.hasConstraint(second));
    require(x, Relation::equal, 7, 500);
    require(y, Relation::equal, 7, 1);
    // The constraint object outlives its removal and the reset and can be added again. Being
    // required, it overrides the pull to 7 at 500.
    EXPECT_FALSE(solver.addConstraint(second));
    EXPECT_DOUBLE_EQ(solved(x), 4);
    // The weakest pull settles y, so neither earlier relation is still in force: x + y == 10 would
    // give 6 and y == x * 2 would give 8.
    EXPECT_DOUBLE_EQ(solved(y), 7);
}
