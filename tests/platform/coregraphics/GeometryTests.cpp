/*
 * Checks the arithmetic of transforms, rectangles and paths on small cases that can be followed by
 * hand. The order in which transform steps act is the main thing pinned down, because chaining and
 * concatenating read in opposite directions. Results that pass through a sine or cosine are
 * compared within a tolerance, the others exactly.
 */
#include "platform/coregraphics/CGAffineTransform.h"
#include "platform/coregraphics/CGGeometry.h"
#include "platform/coregraphics/CGPath.h"

#include <gtest/gtest.h>
#include <numbers>

using namespace CoreGraphics;

namespace {

void expectNear(CGPoint actual, CGPoint expected)
{
    // A quarter turn built from a double is not exact: the cosine comes out tiny rather than zero.
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << toString(actual);
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << toString(actual);
}

} // namespace

TEST(CGAffineTransform, ChainedStepsActOnAPointInReverseOrderOfTheCalls)
{
    // translatedBy, rotated and scaledBy each put their step before the receiver: the scale acts
    // first, then the rotation, then the translation.
    auto t = CGAffineTransform::identity().translatedBy(10, 20).rotated(std::numbers::pi / 2).scaledBy(2, 3);
    // (1, 1) is scaled to (2, 3), turned to (-3, 2) and moved to (7, 22). The origin below is
    // changed by the translation alone.
    expectNear(CGPoint { 1, 1 }.applying(t), { 7, 22 });
    expectNear(CGPoint { 0, 0 }.applying(t), { 10, 20 });
}

TEST(CGAffineTransform, ConcatenatingAppliesTheReceiverFirst)
{
    auto scale = CGAffineTransform::scale(2, 2);
    auto move = CGAffineTransform::translation(5, 0);
    // Scaling first gives (2, 2) and then (7, 2); moving first gives (6, 1) and then (12, 2).
    expectNear(CGPoint { 1, 1 }.applying(scale.concatenating(move)), { 7, 2 });
    expectNear(CGPoint { 1, 1 }.applying(move.concatenating(scale)), { 12, 2 });
}

TEST(CGAffineTransform, RotationIsCounterClockwiseInAYUpSpaceAndInvertsBack)
{
    auto t = CGAffineTransform::rotation(std::numbers::pi / 2).translatedBy(3, -4).scaledBy(0.5, 2);
    expectNear(CGPoint { 1, 0 }.applying(CGAffineTransform::rotation(std::numbers::pi / 2)), { 0, 1 });
    expectNear(CGPoint { 7, 9 }.applying(t).applying(t.inverted()), { 7, 9 });
    auto singular = CGAffineTransform::scale(0, 1);
    // A scale of zero loses x and has no inverse, so inverted() hands back the transform
    // unchanged. Callers cannot tell this from the result's type.
    EXPECT_EQ(singular.inverted(), singular);
}

TEST(CGRect, IntegralRoundsOutwardAndIntersectionClips)
{
    // Edges are rounded, not sizes: 333.33 to 666.67 becomes 333 to 667, a width of 334.
    // Neighbouring thirds thus overlap by a pixel. Negative sizes are turned round first, so 4
    // with -2 is the span 2 to 4.
    struct Case {
        CGRect rect;
        CGRect integral;
    };
    Case cases[] = {
        { { 0.5, 0.5, 1, 1 }, { 0, 0, 2, 2 } },
        { { 1000.0 / 3, 0, 1000.0 / 3, 10 }, { 333, 0, 334, 10 } },
        { { 2000.0 / 3, 0, 1000.0 / 3, 10 }, { 666, 0, 334, 10 } },
        { { 4, 4, -2, -2 }, { 2, 2, 2, 2 } },
    };
    for (auto& c : cases)
        EXPECT_EQ(c.rect.integral(), c.integral) << toString(c.rect);

    EXPECT_EQ(CGRect(0, 0, 10, 10).intersection({ 5, -5, 10, 10 }), CGRect(5, 0, 5, 5));
    EXPECT_TRUE(CGRect(0, 0, 10, 10).intersection({ 20, 20, 1, 1 }).isNull());
    EXPECT_TRUE(CGRect::null().isEmpty());
    // The result is the box around the turned corners: x from -20 to 0 and y from 0 to 10.
    auto turned = CGRect(0, 0, 10, 20).applying(CGAffineTransform::rotation(std::numbers::pi / 2));
    EXPECT_NEAR(turned.minX(), -20, 1e-9);
    EXPECT_NEAR(turned.maxY(), 10, 1e-9);
    EXPECT_NEAR(turned.width(), 20, 1e-9);
}

TEST(CGPath, RectanglesAndRoundedRectanglesAreClosedSubpaths)
{
    auto rect = CGPath::rect({ 1, 2, 3, 4 });
    // A start point, three lines and the closing element; the fourth side comes from the close.
    ASSERT_EQ(rect.elements().size(), 5u);
    EXPECT_EQ(rect.elements().back().type, CGPath::ElementType::closeSubpath);
    EXPECT_EQ(rect.boundingBox(), CGRect(1, 2, 3, 4));

    // Radii of 8 become 5 across and 2 up, so the curves stay inside the 10 x 4 box.
    auto rounded = CGPath::roundedRect({ 0, 0, 10, 4 }, 8, 8);
    EXPECT_EQ(rounded.boundingBox(), CGRect(0, 0, 10, 4)) << "radii are clamped to half the sides";
    EXPECT_TRUE(CGPath().isEmpty());
}
