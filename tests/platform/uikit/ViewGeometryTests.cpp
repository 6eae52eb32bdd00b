/*
 * Checks how a view's frame, bounds, centre and transform depend on each other, how points and
 * rectangles convert between views, and how the view tree and the layer tree keep step. The
 * expected numbers follow from small round frames: a transform acts about the centre, and a
 * conversion climbs from one view to a common space and descends to the other. Results of
 * transforms and conversions are compared with a tiny tolerance, plain frames exactly. The
 * hierarchy tests change the tree through views and then read both views and layers.
 */
#include "platform/uikit/UIView.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace UIKit;

namespace {

// The sine and cosine of a quarter turn are not exact in floating point, so exact equality would
// fail on rounding alone.
void expectNear(CGPoint actual, CGPoint expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << "y";
}

void expectNear(const CGRect& actual, const CGRect& expected)
{
    expectNear(actual.origin, expected.origin);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-9) << "width";
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-9) << "height";
}

} // namespace

TEST(ViewGeometry, FrameBoundsAndCenterStayInStep)
{
    auto view = UIView::create({ 10, 20, 100, 50 });
    EXPECT_EQ(view->frame(), CGRect(10, 20, 100, 50));
    EXPECT_EQ(view->bounds(), CGRect(0, 0, 100, 50));
    // The centre is the origin plus half the size: 10 + 50 = 60 and 20 + 25 = 45.
    EXPECT_EQ(view->center(), CGPoint(60, 45));

    view->setCenter({ 100, 100 });
    EXPECT_EQ(view->frame(), CGRect(50, 75, 100, 50));
    view->setBounds({ 0, 0, 40, 40 });
    // The centre stays at (100, 100), so the new origin is 100 - 20 = 80 on both axes.
    EXPECT_EQ(view->frame(), CGRect(80, 80, 40, 40)) << "bounds change about the centre";
}

TEST(ViewGeometry, TransformTurnsAboutTheCentreAndFrameIsTheBoundingBox)
{
    auto view = UIView::create({ 50, 75, 100, 50 });
    view->setTransform(CGAffineTransform::rotation(std::numbers::pi / 2));
    EXPECT_EQ(view->center(), CGPoint(100, 100));
    EXPECT_EQ(view->bounds().size, CGSize(100, 50));
    // The quarter turn makes the box 50 wide and 100 high about the centre (100, 100), so its
    // origin is (100 - 25, 100 - 50).
    expectNear(view->frame(), { 75, 50, 50, 100 });
    // Setting a transform replaces the rotation and does not add to it: 100 × 50 doubled is 200 ×
    // 100, with its origin at (0, 50).
    view->setTransform(CGAffineTransform::scale(2, 2));
    expectNear(view->frame(), { 0, 50, 200, 100 });
}

TEST(ViewGeometry, ConversionGoesThroughTransformsAndBack)
{
    auto root = UIView::create({ 0, 0, 400, 400 });
    auto scaled = UIView::create({ 100, 100, 100, 100 });
    auto child = UIView::create({ 10, 10, 20, 20 });
    root->addSubview(scaled);
    scaled->addSubview(child);
    scaled->setTransform(CGAffineTransform::scale(2, 2));

    // The child's corner at (10, 10) lies 40 left of and above the middle (50, 50) of its parent.
    // Doubled to 80 and taken from the parent's centre at (150, 150), that gives 70.
    expectNear(child->convertTo(CGPoint { 0, 0 }, root.get()), { 70, 70 });
    // A null target stands for the top of the tree, which here is the root, so the result is the
    // same.
    expectNear(child->convertTo(CGPoint { 0, 0 }, nullptr), { 70, 70 });
    expectNear(child->convertFrom(CGPoint { 70, 70 }, root.get()), { 0, 0 });
    // The way back halves the distance from the centre: x is (110 - 150) / 2 + 50 - 10 = 20, and y
    // is (90 - 150) / 2 + 50 - 10 = 10.
    expectNear(root->convertTo(CGPoint { 110, 90 }, child.get()), { 20, 10 });
    expectNear(child->convertTo(CGRect { 0, 0, 20, 20 }, root.get()), { 70, 70, 40, 40 });
    expectNear(root->convertTo(CGRect { 70, 70, 40, 40 }, child.get()), { 0, 0, 20, 20 });
}

TEST(ViewGeometry, RotationMapsCornersClockwiseOnScreen)
{
    auto root = UIView::create({ 0, 0, 300, 300 });
    auto rotated = UIView::create({ 50, 75, 100, 50 });
    root->addSubview(rotated);
    rotated->setTransform(CGAffineTransform::rotation(std::numbers::pi / 2));
    // The top-left corner, 50 left of and 25 above the centre, turns to 25 right of and 50 above it.
    expectNear(rotated->convertTo(CGPoint { 0, 0 }, root.get()), { 125, 50 });
    expectNear(rotated->convertFrom(CGPoint { 125, 50 }, root.get()), { 0, 0 });
}

TEST(ViewGeometry, BoundsOriginShiftsSubviewsLikeAScrollOffset)
{
    auto root = UIView::create({ 0, 0, 320, 480 });
    auto scroller = UIView::create({ 0, 100, 320, 200 });
    auto content = UIView::create({ 0, 50, 320, 40 });
    root->addSubview(scroller);
    scroller->addSubview(content);
    // The size is unchanged, so only the origin of the inner space moves.
    scroller->setBounds({ 0, 30, 320, 200 });
    EXPECT_EQ(scroller->frame(), CGRect(0, 100, 320, 200)) << "the frame does not move";
    // The content's 50, less the offset of 30, plus the scroller's 100, gives 120.
    expectNear(content->convertTo(CGPoint { 0, 0 }, root.get()), { 0, 120 });
    expectNear(root->convertTo(CGPoint { 5, 125 }, content.get()), { 5, 5 });
}

TEST(ViewGeometry, ViewsOfDifferentTreesMeetAtTheirRoots)
{
    auto first = UIView::create({ 0, 0, 100, 100 });
    auto inFirst = UIView::create({ 10, 20, 10, 10 });
    first->addSubview(inFirst);
    auto second = UIView::create({ 500, 500, 100, 100 });
    auto inSecond = UIView::create({ 30, 40, 10, 10 });
    second->addSubview(inSecond);
    // Each root's own space is taken as the same space, so the second root's frame at (500, 500)
    // does not count: 10 - 30 and 20 - 40 both give -20.
    expectNear(inFirst->convertTo(CGPoint { 0, 0 }, inSecond.get()), { -20, -20 });
}

TEST(ViewHierarchy, SubviewsAndLayersKeepTheSameOrder)
{
    auto root = UIView::create();
    auto a = UIView::create(), b = UIView::create(), c = UIView::create();
    auto extra = CALayer::create();
    // A layer that belongs to no view, placed among the views' layers to show how the two orders
    // are matched.
    root->layer()->addSublayer(extra);
    root->addSubview(a);
    root->addSubview(b);
    root->insertSubview(c, 0);
    ASSERT_EQ(root->subviews(), (std::vector { c, a, b }));
    // Index 0 counts subviews, not layers: c goes directly below a, and the free layer stays
    // beneath it.
    EXPECT_EQ(root->layer()->sublayers(), (std::vector { extra, c->layer(), a->layer(), b->layer() }));

    root->bringSubviewToFront(c.get());
    root->sendSubviewToBack(b.get());
    EXPECT_EQ(root->subviews(), (std::vector { b, a, c }));
    // Sending a view to the back puts its layer below the free layer too.
    EXPECT_EQ(root->layer()->sublayers(), (std::vector { b->layer(), extra, a->layer(), c->layer() }));

    root->addSubview(a); // re-adding moves it to the front
    EXPECT_EQ(root->subviews(), (std::vector { b, c, a }));

    auto other = UIView::create();
    other->addSubview(c); // adding elsewhere takes it away
    EXPECT_EQ(root->subviews(), (std::vector { b, a }));
    EXPECT_EQ(c->superview(), other);
    EXPECT_EQ(c->layer()->superlayer(), other->layer().get());

    a->removeFromSuperview();
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_EQ(root->layer()->sublayers(), (std::vector { b->layer(), extra }));
}

TEST(ViewHierarchy, AViewCannotBecomeItsOwnAncestor)
{
    auto root = UIView::create();
    auto child = UIView::create();
    root->addSubview(child);
    // Adding an ancestor, or the view itself, changes nothing, so the tree cannot form a loop.
    child->addSubview(root);
    child->addSubview(child);
    EXPECT_EQ(root->superview(), nullptr);
    EXPECT_TRUE(child->subviews().empty());
}

TEST(ViewHierarchy, ViewWithTagSearchesDepthFirst)
{
    auto root = UIView::create();
    auto branch = UIView::create();
    auto deep = UIView::create();
    auto later = UIView::create();
    deep->tag = 123;
    later->tag = 123;
    root->addSubview(branch);
    branch->addSubview(deep);
    root->addSubview(later);
    // Both views carry the tag. The deeper one wins because its whole branch is searched before
    // the next sibling.
    EXPECT_EQ(root->viewWithTag(123), deep);
    EXPECT_EQ(root->viewWithTag(7), nullptr);
}

TEST(ViewHierarchy, ASubviewOutlivesItsSuperview)
{
    auto child = UIView::create();
    {
        auto root = UIView::create();
        root->addSubview(child);
    }
    // The root is gone at the end of the block while the test still holds the child, so the links
    // to the parent must read null and not dangle.
    EXPECT_EQ(child->superview(), nullptr);
    EXPECT_EQ(child->layer()->superlayer(), nullptr);
    child->removeFromSuperview();
}
