// Auto layout of a screen of 200 constrained views: 50 rows stacked under each other, each row a
// container holding a label sized by its text, a fixed square and a view stretched between them.
// Measures the first layout pass (engine set up, solve, frames set), a pass after one constant
// change at the top of the stack (every row below moves), and a pass with nothing changed.
// The bound is the plain way to the same frames: the same views, unconstrained, placed by hand
// from the same label measurements and rounded to pixels as the engine rounds; its frames must be
// the engine's, and the first pass is given as a multiple of it.
//   uikit_autolayout_bench [rounds]
#include "platform/uikit/AutoLayout/LayoutEngine.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIView.h"

#include <algorithm>
#include <chrono>
#include <cmath>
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

// The same rows without constraints.
Screen makePlainScreen()
{
    Screen screen;
    screen.root = UIView::create({ 0, 0, 375, 4000 });
    for (int row = 0; row < 50; ++row) {
        auto container = UIView::create();
        screen.root->addSubview(container);
        auto label = UILabel::create();
        label->setText("Row " + std::to_string(row) + " of the list");
        container->addSubview(label);
        container->addSubview(UIView::create());
        container->addSubview(UIView::create());
        screen.rows.push_back(container);
        screen.viewCount += 4;
    }
    return screen;
}

// Places every row as the constraints of makeScreen do, edges rounded to pixels as the engine
// rounds them.
void layOutByHand(Screen& screen)
{
    double scale = LayoutEngine::displayScale();
    auto round = [scale](double value) { return std::round(value * scale) / scale; };
    auto place = [&](UIView& view, double left, double top, double right, double bottom) {
        double x0 = round(left), y0 = round(top), x1 = round(right), y1 = round(bottom);
        view.setFrame({ x0, y0, x1 - x0, y1 - y0 });
    };
    double top = 20;
    for (auto& container : screen.rows) {
        place(*container, 16, top, 375 - 16, top + 60);
        const auto& parts = container->subviews();
        CGSize text = parts[0]->intrinsicContentSize();
        place(*parts[0], 8, 30 - text.height / 2, 8 + text.width, 30 + text.height / 2);
        place(*parts[1], 343 - 8 - 44, 30 - 22, 343 - 8, 30 + 22);
        place(*parts[2], 8 + text.width + 8, 10, 343 - 8 - 44 - 8, 60 - 10);
        top += 68;
    }
}

bool sameFrames(const Screen& constrained, const Screen& plain)
{
    for (std::size_t row = 0; row < constrained.rows.size(); ++row) {
        if (constrained.rows[row]->frame() != plain.rows[row]->frame())
            return false;
        for (std::size_t part = 0; part < 3; ++part) {
            if (constrained.rows[row]->subviews()[part]->frame() != plain.rows[row]->subviews()[part]->frame())
                return false;
        }
    }
    return true;
}

double microseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

struct Figures {
    std::vector<double> samples;
    void add(double value) { samples.push_back(value); }
    double median()
    {
        std::sort(samples.begin(), samples.end());
        return samples[samples.size() / 2];
    }
    void print(const char* what)
    {
        double middle = median();
        std::printf("%-46s median %9.1f us   min %9.1f us   max %9.1f us   (%zu runs)\n", what, middle,
            samples.front(), samples.back(), samples.size());
    }
};

} // namespace

int main(int argc, char** argv)
{
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    Figures first;
    Figures change;
    Figures unchanged;
    Figures byHand;
    int views = 0;
    for (int round = 0; round < rounds; ++round) {
        // Both start from fresh views, so neither finds a measurement the other made.
        Screen plain = makePlainScreen();
        auto start = Clock::now();
        layOutByHand(plain);
        byHand.add(microseconds(Clock::now() - start));
        Screen screen = makeScreen();
        views = screen.viewCount;
        start = Clock::now();
        screen.root->layoutIfNeeded();
        first.add(microseconds(Clock::now() - start));
        if (!sameFrames(screen, plain)) {
            std::printf("the frames placed by hand are not the engine's\n");
            return 1;
        }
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
    byHand.print("bound: the same frames placed by hand");
    change.print("after one constant change (all rows move)");
    unchanged.print("pass with nothing changed");
    std::printf("first pass / bound: %.1f\n", first.median() / byHand.median());
    return 0;
}
