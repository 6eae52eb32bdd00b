/*
 * Checks which view a touch lands on, by building small view trees and comparing the result of
 * hitTest on the root with the view expected there. Points are given in the root's coordinates, so
 * the expected answers follow from adding up the frame origins on the way down. Two subclasses
 * replace one step of the search each, and Tree supplies the overlapping layout that several tests
 * share.
 */
#include "TestView.h"

#include "platform/uikit/UIView.h"

#include <gtest/gtest.h>
#include <numbers>

using namespace UIKit;

namespace {

// Takes touches a margin outside its bounds, as a small control with a larger touch area does.
class GenerousView : public TestView<GenerousView> {
public:
    bool pointInside(CGPoint point, const UIEvent*) const override
    {
        // A negative inset grows the rectangle: bounds of 10 × 10 become -20 to 30 on both axes.
        // The point is in this view's own coordinates.
        return bounds().insetBy(-20, -20).contains(point);
    }

private:
    using TestView::TestView;
};

// Sends every touch inside it to a view it chooses.
class RedirectingView : public TestView<RedirectingView> {
public:
    std::shared_ptr<UIView> target;
    std::shared_ptr<UIView> hitTest(CGPoint point, const UIEvent* event) override
    {
        // The base search runs first, so a touch that misses this view still gives null and the
        // search can go on elsewhere.
        auto hit = UIView::hitTest(point, event);
        return hit ? target : nullptr;
    }

private:
    using TestView::TestView;
};

struct Tree {
    std::shared_ptr<UIView> root = UIView::create({ 0, 0, 300, 300 });
    std::shared_ptr<UIView> back = UIView::create({ 0, 0, 200, 200 });
    std::shared_ptr<UIView> front = UIView::create({ 100, 100, 100, 100 });
    std::shared_ptr<UIView> inner = UIView::create({ 10, 10, 20, 20 });
    Tree()
    {
        // Order matters: front is added after back and so lies above it where they overlap, from
        // 100 to 200 on both axes.
        root->addSubview(back);
        root->addSubview(front);
        front->addSubview(inner);
    }
};

} // namespace

TEST(HitTest, FindsTheDeepestFrontmostView)
{
    Tree tree;
    // 115 is 15 inside front and 5 inside inner, whose area in root coordinates is 110 to 130.
    EXPECT_EQ(tree.root->hitTest({ 115, 115 }, nullptr), tree.inner);
    EXPECT_EQ(tree.root->hitTest({ 150, 150 }, nullptr), tree.front)
        << "front sibling wins where they overlap";
    EXPECT_EQ(tree.root->hitTest({ 50, 50 }, nullptr), tree.back);
    EXPECT_EQ(tree.root->hitTest({ 250, 20 }, nullptr), tree.root);
    EXPECT_EQ(tree.root->hitTest({ 350, 20 }, nullptr), nullptr);
}

TEST(HitTest, SkipsHiddenNonInteractiveAndNearlyTransparentViews)
{
    struct Case {
        const char* name;
        std::function<void(UIView&)> change;
        bool frontStillHit;
    };
    // The last two cases bracket the limit: alpha 0.01 still takes a view out of the search, 0.02
    // does not.
    const Case cases[] = {
        { "hidden", [](UIView& v) { v.setHidden(true); }, false },
        { "interaction off", [](UIView& v) { v.isUserInteractionEnabled = false; }, false },
        { "alpha 0", [](UIView& v) { v.setAlpha(0); }, false },
        { "alpha 0.01", [](UIView& v) { v.setAlpha(0.01); }, false },
        { "alpha 0.02", [](UIView& v) { v.setAlpha(0.02); }, true },
    };
    for (const auto& c : cases) {
        // Each case gets a fresh tree, so one change cannot hide the effect of the next.
        Tree tree;
        c.change(*tree.front);
        auto hit = tree.root->hitTest({ 150, 150 }, nullptr);
        EXPECT_EQ(hit == tree.front, c.frontStillHit) << c.name;
        if (!c.frontStillHit) {
            EXPECT_EQ(hit, tree.back) << c.name << ": the touch reaches the view behind";
            EXPECT_EQ(tree.root->hitTest({ 115, 115 }, nullptr), tree.back) << c.name << ": subviews go too";
        }
    }
}

TEST(HitTest, SubviewsOutsideTheirSuperviewAreNotHit)
{
    Tree tree;
    // In root coordinates this covers x 230 to 280 and y 110 to 160. The touch at (240, 120) is
    // within it but outside inner and front, so the search stops before reaching it.
    auto outside = UIView::create({ 120, 0, 50, 50 });
    tree.inner->addSubview(outside);
    EXPECT_EQ(tree.root->hitTest({ 240, 120 }, nullptr), tree.root);
}

TEST(HitTest, FollowsTransforms)
{
    auto root = UIView::create({ 0, 0, 300, 300 });
    auto bar = UIView::create({ 50, 125, 200, 50 });
    root->addSubview(bar);
    // The turn is about the centre (150, 150), so the bar now covers x 125 to 175 and y 50 to 250.
    // The second point lies in the frame it had before the turn.
    bar->setTransform(CGAffineTransform::rotation(std::numbers::pi / 2));
    EXPECT_EQ(root->hitTest({ 150, 60 }, nullptr), bar) << "the turned bar stands upright";
    EXPECT_EQ(root->hitTest({ 60, 150 }, nullptr), root);
}

TEST(HitTest, OverriddenPointInsideAndHitTestAreUsed)
{
    auto root = UIView::create({ 0, 0, 300, 300 });
    auto generous = GenerousView::create({ 100, 100, 10, 10 });
    root->addSubview(generous);
    // In the view's coordinates this is (-10, -10), within the margin of 20; (70, 70) below is
    // (-30, -30), beyond it.
    EXPECT_EQ(root->hitTest({ 90, 90 }, nullptr), generous);
    EXPECT_EQ(root->hitTest({ 70, 70 }, nullptr), root);

    auto redirecting = RedirectingView::create({ 0, 200, 100, 100 });
    // The target is not added to the tree, so it can be returned only through the override.
    auto target = UIView::create();
    redirecting->target = target;
    root->addSubview(redirecting);
    EXPECT_EQ(root->hitTest({ 50, 250 }, nullptr), target);
}
