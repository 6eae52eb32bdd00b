// How long the layout solver takes for a screen of 200 constrained views (left, top, width and height
// each; 8 constraints per view mixing required, 750 and 250): the first solve from nothing, then one
// constant change, as when a stored constraint handle moves inside an animation.
//
// Run: build-x/bench/uikit-layout/uikit_layout_bench
#include "platform/uikit/Layout/LayoutSolver.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace UIKit;
using Clock = std::chrono::steady_clock;

namespace {

// Must be a multiple of the column count: cells outside the last column refer to the view after
// them, and view 199 is in column 3, so that never runs past the end.
constexpr int viewCount = 200;
constexpr int columns = 4;

struct Frame {
    explicit Frame(const std::string& name)
        : left(name + ".left")
        , top(name + ".top")
        , width(name + ".width")
        , height(name + ".height")
    { }
    // The right and bottom edges are expressions over the stored variables, so a frame adds four
    // unknowns to the solver and not six.
    LayoutExpression right() const { return left + width; }
    LayoutExpression bottom() const { return top + height; }

    LayoutVariable left, top, width, height;
};

// A scrolling grid: rows of four cells with spacing; the cells share the row's width, prefer an
// intrinsic size through hugging and compression resistance, and have a preferred height.
struct Screen {
    Frame container { "container" };
    std::vector<Frame> views;
    // Kept here so that the same constraint objects can be added to a new solver in each round.
    std::vector<std::shared_ptr<LayoutSolverConstraint>> constraints;
    // Handles to two entries of the list above, through which the constants are changed later.
    std::shared_ptr<LayoutSolverConstraint> containerWidth;
    std::shared_ptr<LayoutSolverConstraint> firstTop;

    Screen()
    {
        // All frames exist before the first constraint is made, because a cell's width refers to
        // the next view.
        for (int index = 0; index < viewCount; ++index)
            views.emplace_back("view" + std::to_string(index));
        auto make = [&](const LayoutExpression& lhs, LayoutRelation relation, const LayoutExpression& rhs,
                        double priority = layoutPriorityRequired) {
            constraints.push_back(LayoutSolverConstraint::create(lhs, relation, rhs, priority));
            return constraints.back();
        };
        using enum LayoutRelation;
        make(container.left, equal, 0);
        make(container.top, equal, 0);
        containerWidth = make(container.width, equal, 375);
        for (int index = 0; index < viewCount; ++index) {
            const auto& view = views[index];
            // View 5, for example, is in column 1 of the second row: its left follows view 4 and
            // its top is that of view 4.
            int column = index % columns;
            if (column == 0) {
                make(view.left, equal, container.left + 16);
                if (index == 0)
                    firstTop = make(view.top, equal, container.top + 20);
                else
                    make(view.top, equal, views[index - columns].bottom() + 8);
            } else {
                make(view.left, equal, views[index - 1].right() + 8);
                make(view.top, equal, views[index - column].top);
            }
            // Only the last cell is tied to the container's right edge. The others pass the limit
            // along by preferring the width of their right neighbour.
            if (column == columns - 1)
                make(view.right(), lessThanOrEqual, container.right() - 16);
            else
                make(view.width, equal, views[index + 1].width, 750);
            // At container width 375 four cells of 85 do not fit: 16 + 4 * 85 + 3 * 8 is 380, past
            // the limit of 359, so some 750 preference has to give way. At 414 the limit is 398
            // and they fit.
            make(view.width, greaterThanOrEqual, 85, 750); // compression resistance
            make(view.width, lessThanOrEqual, 85, 250); // hugging
            make(view.height, greaterThanOrEqual, 44);
            // Conflicts with the limit of 48 below on purpose of priority: 750 outranks 250, so
            // the height settles at 50, which also meets the required minimum of 44.
            make(view.height, equal, 50, 750);
            make(view.height, lessThanOrEqual, 48, 250);
        }
        // Makes the content height depend on the whole chain of rows. With 50 rows of 50 and 49
        // gaps of 8 it is 20 + 2500 + 392 + 20 = 2932.
        make(container.height, equal, views.back().bottom() + 20);
    }

    void addTo(LayoutSolver& solver) const
    {
        // Adds in the order of creation. A refused constraint is reported and the rest are still
        // added.
        for (const auto& constraint : constraints) {
            if (auto error = solver.addConstraint(constraint))
                std::printf("unexpected: %s\n", error->localizedDescription.c_str());
        }
    }
};

double microsecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Sorts its own copy and needs at least one sample. For an even count the median is the upper
// middle one, the 11th smallest of 20.
void report(const char* what, std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    std::printf("%-52s median %9.1f us   min %9.1f us   max %9.1f us\n", what, samples[samples.size() / 2],
        samples.front(), samples.back());
}

} // namespace

int main()
{
    // Built once, outside the timings, so the first pass measures the solver's work and not the
    // making of constraints.
    Screen screen;
    std::printf("%d views, %zu variables, %zu constraints\n", viewCount, size_t(viewCount + 1) * 4,
        screen.constraints.size());

    std::vector<double> firstPass;
    for (int round = 0; round < 20; ++round) {
        // The clock starts before the solver is constructed, so its setup counts; its destruction
        // at the end of the round does not.
        auto start = Clock::now();
        LayoutSolver solver;
        screen.addTo(solver);
        solver.updateVariables();
        firstPass.push_back(microsecondsSince(start));
    }
    report("first pass (add everything, read values)", firstPass);

    // This solver lives through all the changes below, so each one starts from an already solved
    // system.
    LayoutSolver solver;
    screen.addTo(solver);
    solver.updateVariables();
    std::printf("check: view5 at (%.2f, %.2f) %.2f x %.2f, content height %.2f\n",
        screen.views[5].left.value(), screen.views[5].top.value(), screen.views[5].width.value(),
        screen.views[5].height.value(), screen.container.height.value());

    std::vector<double> localChange;
    std::vector<double> wideChange;
    std::vector<double> removeAndAdd;
    for (int round = 0; round < 200; ++round) {
        // The constant is stored with the terms moved to one side, top - container.top - 20 = 0,
        // hence the minus sign. Even rounds set 120 and odd ones 20; as the screen starts at 20,
        // the first round is already a real change.
        auto start = Clock::now();
        (void)solver.setConstant(screen.firstTop, -(round % 2 ? 20 : 120));
        solver.updateVariables();
        localChange.push_back(microsecondsSince(start));

        // Starts with 414 for the same reason, since the container was built 375 wide.
        start = Clock::now();
        (void)solver.setConstant(screen.containerWidth, round % 2 ? -375 : -414);
        solver.updateVariables();
        wideChange.push_back(microsecondsSince(start));

        // Takes the constraint out and puts the same object back; the time covers both calls and
        // one update of the values.
        start = Clock::now();
        (void)solver.removeConstraint(screen.firstTop);
        (void)solver.addConstraint(screen.firstTop);
        solver.updateVariables();
        removeAndAdd.push_back(microsecondsSince(start));
    }
    report("constant change: first row's top (every view moves)", localChange);
    report("constant change: screen width 375 <-> 414", wideChange);
    report("same top change by remove + add", removeAndAdd);
    solver.updateVariables();
    // The last round, 199, is odd and leaves the top at 20 and the width at 375 again, so these
    // figures can be compared with the first check.
    std::printf("check: view5 at (%.2f, %.2f) %.2f x %.2f\n", screen.views[5].left.value(),
        screen.views[5].top.value(), screen.views[5].width.value(), screen.views[5].height.value());
    return 0;
}
