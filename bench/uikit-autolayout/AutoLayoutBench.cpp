// Auto layout of a screen of 200 constrained views: 50 rows stacked under each other, each row a
// container holding a label sized by its text, a fixed square and a view stretched between them.
// Measures the first layout pass (engine set up, solve, frames set), a pass after one constant
// change at the top of the stack (every row below moves), and a pass with nothing changed.
//   uikit_autolayout_bench [rounds]
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIView.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace UIKit;
using Clock = std::chrono::steady_clock;

namespace {

struct Screen {
    std::shared_ptr<UIView> root;
    std::shared_ptr<Constraint> firstRowTop;
    std::vector<std::shared_ptr<UIView>> rows;
    int viewCount { 0 };
};

Screen makeScreen()
{
    Screen screen;
    screen.root = UIView::create({ 0, 0, 375, 4000 });
    std::shared_ptr<UIView> previous;
    for (int row = 0; row < 50; ++row) {
        auto container = UIView::create();
        screen.root->addSubview(container);
        auto label = UILabel::create();
        label->setText("Row " + std::to_string(row) + " of the list");
        auto square = UIView::create();
        auto filler = UIView::create();
        container->addSubview(label);
        container->addSubview(square);
        container->addSubview(filler);
        container->layoutRules().make([&](LayoutRuleMaker& rule) {
            if (previous) {
                rule.top().equalTo(previous->layoutRules().bottom()).offset(8);
            } else {
                screen.firstRowTop = rule.top().equalToSuperview().offset(20).constraint();
            }
            rule.left().right().equalToSuperview().inset(16);
            rule.height().equalTo(60);
        });
        label->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.left().equalToSuperview().offset(8);
            rule.centerY().equalToSuperview();
        });
        square->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.right().equalToSuperview().inset(8);
            rule.centerY().equalToSuperview();
            rule.size().equalTo(CGSize { 44, 44 });
        });
        filler->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.left().equalTo(label->layoutRules().right()).offset(8);
            rule.right().equalTo(square->layoutRules().left()).offset(-8);
            rule.top().bottom().equalToSuperview().inset(10);
        });
        screen.rows.push_back(container);
        previous = container;
        screen.viewCount += 4;
    }
    return screen;
}

double microseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

struct Figures {
    std::vector<double> samples;
    void add(double value) { samples.push_back(value); }
    void print(const char* what)
    {
        std::sort(samples.begin(), samples.end());
        std::printf("%-46s median %9.1f us   min %9.1f us   max %9.1f us   (%zu runs)\n", what,
            samples[samples.size() / 2], samples.front(), samples.back(), samples.size());
    }
};

} // namespace

int main(int argc, char** argv)
{
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    Figures first;
    Figures change;
    Figures unchanged;
    int views = 0;
    for (int round = 0; round < rounds; ++round) {
        Screen screen = makeScreen();
        views = screen.viewCount;
        auto start = Clock::now();
        screen.root->layoutIfNeeded();
        first.add(microseconds(Clock::now() - start));
        for (int step = 0; step < 20; ++step) {
            screen.firstRowTop->updateOffset(step % 2 ? 20 : 40);
            start = Clock::now();
            screen.root->layoutIfNeeded();
            change.add(microseconds(Clock::now() - start));
            start = Clock::now();
            screen.root->layoutIfNeeded();
            unchanged.add(microseconds(Clock::now() - start));
        }
        double expected = 20 + 49 * 68;
        if (screen.rows.back()->frame().minY() != expected) {
            std::printf("unexpected layout: last row at %.1f, expected %.1f\n",
                screen.rows.back()->frame().minY(), expected);
            return 1;
        }
    }
    std::printf("auto layout of %d constrained views (50 rows of 4)\n", views);
    first.print("first pass (engine, solve, frames)");
    change.print("after one constant change (all rows move)");
    unchanged.print("pass with nothing changed");
    return 0;
}
