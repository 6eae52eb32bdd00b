/*
 * Renders small view and layer trees to bitmaps and checks chosen pixels, covering corners,
 * borders, shadows, gradients, opacity, masks and custom drawing. Sizes are in points, so a sample
 * position is the point multiplied by the render scale. Some tests change a tree and render it
 * again, to show the effect of one property. Others render two scenes that should look alike but
 * are painted in different ways, and compare the whole images. A few subclasses replace the
 * drawing or the backing layer, and two tests look at layer state as well as pixels.
 */
#include "RenderSupport.h"
#include "TestView.h"

#include "platform/uikit/CAGradientLayer.h"
#include "platform/uikit/CAShapeLayer.h"
#include "platform/uikit/UIBezierPath.h"
#include "platform/uikit/UIGraphicsContext.h"
#include "platform/uikit/UILabel.h"

using namespace UIKit;
using namespace RenderSupport;

namespace {

std::shared_ptr<UIColor> color(const RGBA& c)
{
    // The expected colours hold bytes from 0 to 255, while UIColor takes parts from 0 to 1.
    return UIColor::create(c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

// Fills a rounded rectangle and, with the even-odd rule, punches a hole through a square, from draw(rect).
class DrawingView : public TestView<DrawingView> {
public:
    // Keeps the rectangle passed to draw, so that a test can check it after rendering.
    CGRect drawnRect;
    void draw(CGRect rect) override
    {
        drawnRect = rect;
        UIColor::red()->setFill();
        // The inner square spans 10 to 30. A point there lies within both rectangles, and the
        // even-odd rule leaves out what is enclosed an even number of times.
        auto path = UIBezierPath::rect({ 0, 0, 40, 40 });
        path.append(UIBezierPath::rect({ 10, 10, 20, 20 }));
        path.usesEvenOddFillRule = true;
        path.fill();
        // Outside the bounds: clipped away.
        UIGraphicsGetCurrentContext()->fill({ -10, -10, 5, 5 });
    }

private:
    using TestView::TestView;
};

} // namespace

TEST(LayerRender, CornerRadiusWithMasksToBoundsClipsSubviewsAtEveryScale)
{
    for (double scale : { 1.0, 2.0, 3.0 }) {
        // The tree is built anew for each scale because the clipping switched on below would
        // otherwise carry over to the next round.
        auto root = UIView::create({ 0, 0, 100, 100 });
        auto card = UIView::create({ 0, 0, 100, 100 });
        card->setBackgroundColor(color(red));
        card->layer()->setCornerRadius(30);
        auto fill = UIView::create({ 0, 0, 100, 100 });
        fill->setBackgroundColor(color(blue));
        card->addSubview(fill);
        root->addSubview(card);

        auto unclipped = render(*root, scale, "corner-unclipped");
        ASSERT_TRUE(unclipped);
        EXPECT_EQ(unclipped->width(), std::size_t(100 * scale));
        // The subview is square and covers the whole card, so blue at the corner means that the
        // radius alone does not cut subviews.
        EXPECT_TRUE(near(pixel(*unclipped, 1, 1), blue)) << "without masksToBounds the subview spills over";

        card->setClipsToBounds(true);
        auto image = render(*root, scale, "corner-clipped");
        // Converts points to pixels, so the same checks hold at each scale.
        auto at = [&](double x, double y) {
            return pixel(*image, std::size_t(x * scale), std::size_t(y * scale));
        };
        // The corner arc has its centre at (30, 30) and radius 30. (2, 2) is about 39.6 away from
        // the centre and so cut off; (10, 10) below is about 28.3 away and stays.
        EXPECT_TRUE(near(at(2, 2), clear)) << "scale " << scale;
        EXPECT_TRUE(near(at(97, 97), clear)) << "scale " << scale;
        EXPECT_TRUE(near(at(50, 50), blue)) << "scale " << scale;
        EXPECT_TRUE(near(at(50, 1), blue)) << "edges between the corners stay";
        EXPECT_TRUE(near(at(10, 10), blue)) << "inside the arc";
    }
}

TEST(LayerRender, ChosenCornersAloneAreRounded)
{
    auto root = UIView::create({ 0, 0, 100, 100 });
    root->setBackgroundColor(color(green));
    root->layer()->setCornerRadius(40);
    // These are the top left and bottom right corners. The other two must stay square although the
    // radius applies to the whole layer.
    root->layer()->setMaskedCorners(CACornerMask::layerMinXMinYCorner | CACornerMask::layerMaxXMaxYCorner);
    auto image = render(*root, 1, "masked-corners");
    EXPECT_TRUE(near(pixel(*image, 2, 2), clear));
    EXPECT_TRUE(near(pixel(*image, 97, 97), clear));
    EXPECT_TRUE(near(pixel(*image, 97, 2), green));
    EXPECT_TRUE(near(pixel(*image, 2, 97), green));
}

TEST(LayerRender, BorderIsDrawnInsideTheBoundsAboveSubviews)
{
    auto root = UIView::create({ 0, 0, 100, 100 });
    root->setBackgroundColor(color(white));
    auto boxed = UIView::create({ 10, 10, 80, 80 });
    boxed->layer()->setBorderWidth(4);
    boxed->layer()->setBorderColor(CoreGraphics::CGColor { 0, 1, 0, 1 });
    auto inside = UIView::create({ 0, 0, 80, 80 });
    // The subview covers the whole box, so green can show only if the border is painted after the
    // subviews.
    inside->setBackgroundColor(color(blue));
    boxed->addSubview(inside);
    root->addSubview(boxed);
    auto image = render(*root, 2, "border");
    EXPECT_TRUE(near(pixel(*image, 2 * 9, 2 * 50), white)) << "nothing outside";
    EXPECT_TRUE(near(pixel(*image, 2 * 11, 2 * 50), green)) << "the border covers the subview";
    // The border runs from x = 10 to 14. Pixel 27 is 13.5 points, still inside it, while 15 points
    // is past it.
    EXPECT_TRUE(near(pixel(*image, 2 * 13 + 1, 2 * 50), green));
    EXPECT_TRUE(near(pixel(*image, 2 * 15, 2 * 50), blue));
}

TEST(LayerRender, ShadowFallsBelowTheOffsetAndIsBlurredByItsRadius)
{
    // Builds the same scene each time, so that the three renderings differ just in blur radius and
    // clipping.
    auto makeTree = [](CGFloat radius, bool clips) {
        auto root = UIView::create({ 0, 0, 100, 100 });
        root->setBackgroundColor(color(white));
        auto card = UIView::create({ 30, 30, 40, 40 });
        card->setBackgroundColor(color(blue));
        card->layer()->setShadowOpacity(1);
        card->layer()->setShadowOffset({ 0, 10 });
        card->layer()->setShadowRadius(radius);
        card->setClipsToBounds(clips);
        root->addSubview(card);
        return root;
    };
    auto sharp = render(*makeTree(0, false), 1, "shadow-sharp");
    // The card covers y 30 to 70 and its shadow, moved down by 10, covers 40 to 80. Row 75 is
    // therefore shadow alone and row 81 is past it. No shadow colour is set, so the default black
    // is expected.
    EXPECT_TRUE(near(pixel(*sharp, 50, 75), black)) << "offset 10 down";
    EXPECT_TRUE(near(pixel(*sharp, 50, 81), white));
    EXPECT_TRUE(near(pixel(*sharp, 50, 50), blue)) << "the layer is above its shadow";
    EXPECT_TRUE(near(pixel(*sharp, 25, 50), white)) << "no shadow to the side";

    auto soft = render(*makeTree(8, false), 1, "shadow-soft");
    // Without blur the shadow would end at y = 80. With it, the change from black to white is
    // spread around that line, and the limits are wide because just a middle grey matters here.
    auto edge = pixel(*soft, 50, 80);
    EXPECT_GT(edge.red, 40) << "half way across the blurred edge: grey";
    EXPECT_LT(edge.red, 215);
    // This point is 3 to the left of the card, where the sharp shadow leaves plain white.
    EXPECT_LT(pixel(*soft, 27, 60).red, 250) << "the blur reaches beside the layer";

    auto clipped = render(*makeTree(0, true), 1, "shadow-clipped");
    EXPECT_TRUE(near(pixel(*clipped, 50, 75), white)) << "masksToBounds clips the shadow away";
}

TEST(LayerRender, ShadowPathGivesTheShadowItsShape)
{
    auto root = UIView::create({ 0, 0, 100, 100 });
    root->setBackgroundColor(color(white));
    // The view has no background, so the shadow's shape can come only from the path.
    auto clearView = UIView::create({ 20, 20, 60, 60 });
    clearView->layer()->setShadowOpacity(0.5);
    clearView->layer()->setShadowRadius(0);
    clearView->layer()->setShadowOffset({ 0, 0 });
    // The path is in the layer's own coordinates: x 0 to 30 there is 20 to 50 in the root. Hence x
    // = 30 is shaded, and x = 70 is not, although it is within the view.
    clearView->layer()->setShadowPath(CoreGraphics::CGPath::rect({ 0, 0, 30, 60 }));
    root->addSubview(clearView);
    auto image = render(*root, 1, "shadow-path");
    EXPECT_TRUE(near(pixel(*image, 30, 50), { 128, 128, 128, 255 }, 4)) << "black at opacity 0.5";
    EXPECT_TRUE(near(pixel(*image, 70, 50), white)) << "outside the path";
}

TEST(LayerRender, GradientRunsFromStartToEndPoint)
{
    // An odd width puts the centre of pixel 50 at 50.5, exactly half way along, where the two
    // colours mix in equal parts.
    auto root = UIView::create({ 0, 0, 101, 20 });
    auto gradient = CAGradientLayer::create();
    gradient->setFrame({ 0, 0, 101, 20 });
    gradient->colors = { { 1, 0, 0, 1 }, { 0, 0, 1, 1 } };
    // The points are fractions of the layer's size, so (0, 0) to (1, 0) runs from the left edge to
    // the right whatever the width.
    gradient->startPoint = { 0, 0 };
    gradient->endPoint = { 1, 0 };
    root->layer()->addSublayer(gradient);
    auto image = render(*root, 1, "gradient");
    EXPECT_TRUE(near(pixel(*image, 0, 10), red, 4));
    EXPECT_TRUE(near(pixel(*image, 100, 10), blue, 4));
    EXPECT_TRUE(near(pixel(*image, 50, 10), { 128, 0, 127, 255 }, 4));
    EXPECT_TRUE(near(pixel(*image, 50, 0), pixel(*image, 50, 19), 1)) << "constant across the axis";

    // The first stop moves to the middle and the colour before it is held. With the stops at the
    // two ends, x = 25 would already be about a quarter of the way to blue.
    gradient->locations = { 0.5, 1 };
    auto stopped = render(*root, 1, "gradient-locations");
    EXPECT_TRUE(near(pixel(*stopped, 25, 10), red, 4)) << "red up to the first stop";
}

TEST(LayerRender, OpacityAppliesToTheWholeSubtreeOnce)
{
    auto root = UIView::create({ 0, 0, 50, 50 });
    root->setBackgroundColor(color(black));
    auto half = UIView::create({ 0, 0, 50, 50 });
    // Half white over black gives 128. If the opacity applied to each view separately, the overlap
    // would come to 0.5 + 0.5 × 0.5 = 0.75, about 191.
    half->setAlpha(0.5);
    half->setBackgroundColor(color(white));
    auto overlapping = UIView::create({ 0, 0, 25, 50 });
    overlapping->setBackgroundColor(color(white));
    half->addSubview(overlapping);
    root->addSubview(half);
    auto image = render(*root, 1, "opacity");
    EXPECT_TRUE(near(pixel(*image, 10, 10), { 128, 128, 128, 255 }, 2)) << "overlap is not doubled";
    EXPECT_TRUE(near(pixel(*image, 40, 10), { 128, 128, 128, 255 }, 2));

    half->setHidden(true);
    EXPECT_TRUE(near(pixel(*render(*root, 1, "hidden"), 10, 10), black));
}

TEST(LayerRender, ShapeLayerMaskAndMaskViewCutTheLayer)
{
    auto root = UIView::create({ 0, 0, 100, 100 });
    auto masked = UIView::create({ 0, 0, 100, 100 });
    masked->setBackgroundColor(color(red));
    auto circle = CAShapeLayer::create();
    // The circle's radius is 50, and (3, 3) is about 66 from its centre, so it is cut away. The
    // mask's fill is left at its default, which has to be opaque for the red to show in full.
    circle->path = UIBezierPath::ovalIn({ 0, 0, 100, 100 }).cgPath();
    masked->layer()->setMask(circle);
    root->addSubview(masked);
    auto image = render(*root, 1, "shape-mask");
    EXPECT_TRUE(near(pixel(*image, 3, 3), clear));
    EXPECT_TRUE(near(pixel(*image, 50, 50), red));

    auto maskView = UIView::create({ 50, 0, 50, 100 });
    // For a mask the alpha counts and the colour does not: a black mask still leaves the view red.
    // It covers just the right half, so the left half disappears.
    maskView->setBackgroundColor(UIColor::create(0, 0.5));
    masked->setMask(maskView);
    auto halved = render(*root, 1, "mask-view");
    EXPECT_TRUE(near(pixel(*halved, 25, 50), clear));
    // Sampled colours are not premultiplied: red stays 255 while the alpha is 128.
    EXPECT_TRUE(near(pixel(*halved, 75, 50), { 255, 0, 0, 128 }, 2)) << "the mask's alpha is kept";
}

TEST(LayerRender, EvenOddShapeLayerLeavesAHole)
{
    auto root = UIView::create({ 0, 0, 100, 100 });
    auto ring = CAShapeLayer::create();
    ring->setFrame({ 0, 0, 100, 100 });
    auto path = UIBezierPath::ovalIn({ 0, 0, 100, 100 });
    // The inner oval has radius 25 and the outer 50. (50, 12) is about 38 from the centre, between
    // the two.
    path.append(UIBezierPath::ovalIn({ 25, 25, 50, 50 }));
    ring->path = path.cgPath();
    ring->fillRule = CoreGraphics::CGPathFillRule::evenOdd;
    ring->fillColor = CoreGraphics::CGColor { 0, 0, 1, 1 };
    root->layer()->addSublayer(ring);
    auto image = render(*root, 1, "even-odd");
    EXPECT_TRUE(near(pixel(*image, 50, 50), clear));
    EXPECT_TRUE(near(pixel(*image, 50, 12), blue));

    // Both ovals run in the same direction, so the centre has a winding number of 2. That is not
    // zero, and the hole is filled.
    ring->fillRule = CoreGraphics::CGPathFillRule::winding;
    EXPECT_TRUE(near(pixel(*render(*root, 1, "winding"), 50, 50), blue));
}

TEST(LayerRender, DrawRectDrawsInBoundsSpaceClippedToTheBounds)
{
    auto root = UIView::create({ 0, 0, 100, 100 });
    auto drawing = DrawingView::create({ 20, 20, 40, 40 });
    root->addSubview(drawing);
    // Moving the bounds origin scrolls the content: the view at (20, 20) is shown at (10, 10),
    // while the rectangle passed to its draw stays in its own coordinates.
    root->setBounds({ 10, 10, 100, 100 });
    auto image = render(*root, 2, "draw-rect");
    EXPECT_EQ(drawing->drawnRect, CGRect(0, 0, 40, 40));
    auto at = [&](int x, int y) { return pixel(*image, std::size_t(2 * x), std::size_t(2 * y)); };
    // (12, 12) is (2, 2) in the view, on the red band; (30, 30) is (20, 20), in the middle of the
    // hole.
    EXPECT_TRUE(near(at(12, 12), red)) << "frame (20, 20) less the root's bounds origin (10, 10)";
    EXPECT_TRUE(near(at(30, 30), clear)) << "the even-odd hole";
    EXPECT_TRUE(near(at(6, 6), clear)) << "drawing outside the bounds is clipped";
}

namespace {

// A view whose own layer is a gradient, as a view class with its own layer class has.
class GradientBackedView : public UIView {
public:
    static std::shared_ptr<GradientBackedView> create(const CGRect& frame)
    {
        // The constructor is private, so std::make_shared could not call it; the object is created
        // here and handed to the shared pointer.
        return std::shared_ptr<GradientBackedView>(new GradientBackedView(frame));
    }
    // The unchecked cast holds because the constructor gives the view a CAGradientLayer. Passing
    // another kind of layer there would make this cast invalid.
    CAGradientLayer& gradient() { return static_cast<CAGradientLayer&>(*layer()); }

private:
    explicit GradientBackedView(const CGRect& frame)
        : UIView(frame, CAGradientLayer::create())
    { }
};

} // namespace

TEST(LayerRender, AViewCanBeBackedByAGradientLayer)
{
    auto view = GradientBackedView::create({ 0, 0, 100, 10 });
    ASSERT_NE(std::dynamic_pointer_cast<CAGradientLayer>(view->layer()), nullptr);
    // The view must be the delegate of the layer it was given, just as for one it makes itself.
    EXPECT_EQ(view->layer()->delegate(), view.get());
    view->gradient().colors = { { 0, 0, 1, 1 }, { 1, 0, 0, 1 } };
    view->gradient().startPoint = { 0, 0 };
    view->gradient().endPoint = { 1, 0 };
    auto image = render(*view, 1, "gradient-backed");
    // The end pixels have their centres half a pixel in from the ends, so they are not quite the
    // pure end colours; the tolerance allows for that.
    EXPECT_TRUE(near(pixel(*image, 0, 5), blue, 4));
    EXPECT_TRUE(near(pixel(*image, 99, 5), red, 4));
}

TEST(LayerRender, AViewScaledToNothingHidesOnlyItself)
{
    // The onboarding's logo shrinks to scale 0 as its page leaves; what is drawn after it stays.
    auto root = UIView::create({ 0, 0, 40, 20 });
    auto shrunk = UIView::create({ 0, 0, 20, 20 });
    shrunk->setBackgroundColor(color(blue));
    // This matrix has no inverse, so a renderer that passes it on to its drawing context could
    // upset whatever is painted later.
    shrunk->setTransform(CGAffineTransform::scale(0, 0));
    // It is added second and so painted after the shrunk view, which makes it the one to show
    // whether drawing goes on.
    auto after = UIView::create({ 20, 0, 20, 20 });
    after->setBackgroundColor(color(red));
    root->addSubview(shrunk);
    root->addSubview(after);

    auto image = render(*root, 1, "scaled-to-nothing");
    ASSERT_TRUE(image);
    EXPECT_TRUE(near(pixel(*image, 10, 10), clear));
    EXPECT_TRUE(near(pixel(*image, 30, 10), red));
}

TEST(Layer, ModelChangesAreAnnouncedAndPresentationValuesAreDrawn)
{
    // Collects the opacity a layer had just before each announced change.
    std::vector<CGFloat> opacitiesBefore;
    CALayer::modelWillChangeCallback
        = [&](CALayer&, const CALayerProperties& before) { opacitiesBefore.push_back(before.opacity); };
    auto view = UIView::create({ 0, 0, 10, 10 });
    view->setBackgroundColor(UIColor::white());
    view->setAlpha(0.5);
    // The callback is shared by all layers and refers to a local vector, so it has to be removed
    // before the test ends. This comes before the assertion, which returns from the test at once
    // if it fails.
    CALayer::modelWillChangeCallback = nullptr;
    ASSERT_FALSE(opacitiesBefore.empty());
    // The last change is setAlpha(0.5), announced while the opacity is still 1.
    EXPECT_EQ(opacitiesBefore.back(), 1) << "the value until then";

    // Starting from a copy of the model keeps the background and size, so the presentation differs
    // in opacity alone.
    CALayerProperties shown = view->layer()->model();
    shown.opacity = 1;
    view->layer()->setPresentation(shown);
    EXPECT_EQ(view->alpha(), 0.5) << "the model is what code reads";
    EXPECT_TRUE(near(pixel(*render(*view, 1, "presentation"), 5, 5), white))
        << "the presentation is what is drawn";
    // Without a presentation the model is drawn again, and its opacity of 0.5 gives white with an
    // alpha of 128.
    view->layer()->setPresentation(std::nullopt);
    EXPECT_TRUE(near(pixel(*render(*view, 1, "model"), 5, 5), { 255, 255, 255, 128 }, 2));
}

namespace {

// Replaces draw with a drawing of nothing, which a renderer cannot know without drawing.
class EmptyDrawingView : public TestView<EmptyDrawingView> {
public:
    void draw(CGRect) override { }

private:
    using TestView::TestView;
};

// Inherits a replaced draw.
class InheritedDrawingView : public TestView<InheritedDrawingView, DrawingView> {
    using TestView<InheritedDrawingView, DrawingView>::TestView;
};

// Adds nothing to a plain view.
class PlainSubclassView : public TestView<PlainSubclassView> {
    using TestView::TestView;
};

} // namespace

TEST(Layer, OnlyLayersWithDrawingOfTheirOwnCountAsDrawing)
{
    CGRect frame { 0, 0, 10, 10 };
    // Each case sets either a view or a layer and leaves the other null; the loop takes the view's
    // layer if there is a view.
    struct Case {
        const char* what;
        std::shared_ptr<UIView> view;
        std::shared_ptr<CALayer> layer;
        bool draws;
    };
    // The answer depends on the kind of layer and on whether draw is replaced, not on what would
    // appear. That is why a draw with an empty body still counts, as does one replaced further up
    // the class chain.
    std::vector<Case> cases {
        { "a plain view", UIView::create(frame), nullptr, false },
        { "a subclass that keeps draw", PlainSubclassView::create(frame), nullptr, false },
        { "a view that replaces draw", DrawingView::create(frame), nullptr, true },
        { "a replacement of draw that draws nothing", EmptyDrawingView::create(frame), nullptr, true },
        { "a subclass of a drawing view", InheritedDrawingView::create(frame), nullptr, true },
        { "a label", UILabel::create(frame), nullptr, true },
        { "a view backed by a gradient", GradientBackedView::create(frame), nullptr, true },
        { "a layer of its own", nullptr, CALayer::create(), false },
        { "a shape layer", nullptr, CAShapeLayer::create(), true },
        { "a gradient layer", nullptr, CAGradientLayer::create(), true },
    };
    for (const auto& entry : cases)
        EXPECT_EQ((entry.view ? entry.view->layer() : entry.layer)->drawsContents(), entry.draws) << entry.what;
}

TEST(LayerRender, ATranslucentBackgroundAloneLooksAsThroughAGroup)
{
    // A plain view is painted straight through; one that replaces draw goes through a group. The
    // two must look the same, rounded corners and an alpha in the colour included.
    auto scene = [](const std::shared_ptr<UIView>& dimming) {
        auto root = UIView::create({ 0, 0, 60, 40 });
        root->setBackgroundColor(color(blue));
        dimming->setBackgroundColor(UIColor::create(1, 1, 1, 0.8));
        dimming->setAlpha(0.5);
        dimming->layer()->setCornerRadius(8);
        root->addSubview(dimming);
        return root;
    };
    CGRect frame { 5, 5, 50, 30 };
    auto straight = render(*scene(UIView::create(frame)), 2, "translucent-background");
    auto grouped = render(*scene(EmptyDrawingView::create(frame)), 2, "translucent-background-grouped");
    ASSERT_TRUE(straight && grouped);
    // The white has an effective alpha of 0.4, so red and green become 0.4 × 255 = 102 and blue
    // stays at 255.
    EXPECT_TRUE(near(pixel(*straight, 60, 40), { 102, 102, 255, 255 }, 2)) << "white at 0.8 × 0.5 over blue";
    // Pixel 11 is between 5.5 and 6 points, barely inside the view's frame, where the corner of
    // radius 8 leaves the root's blue.
    EXPECT_TRUE(near(pixel(*straight, 11, 11), blue)) << "outside the rounded corner";
    EXPECT_LE(largestDifference(*straight, *grouped), 1) << "the same pixels to rounding";
}

TEST(LayerRender, AShapeMaskCutsAsItsPathWhetherItsColourIsWholeOrNot)
{
    // An opaque fill or outline is painted through directly, an almost opaque one through a group
    // of the mask: the two must look the same, and the outline must be cut where it is.
    auto scene = [](bool outline, CGFloat alpha) {
        auto root = UIView::create({ 0, 0, 100, 60 });
        auto gradient = GradientBackedView::create({ 10, 10, 80, 40 });
        gradient->gradient().colors = { { 0, 0, 1, 1 }, { 1, 0, 0, 1 } };
        gradient->gradient().startPoint = { 0, 0 };
        gradient->gradient().endPoint = { 1, 0 };
        auto mask = CAShapeLayer::create();
        mask->setFrame({ 0, 0, 80, 40 });
        if (outline) {
            mask->path = CoreGraphics::CGPath::rect({ 0, 0, 80, 40 });
            // The line is centred on the path, 2 points to each side. The gradient ends at its
            // bounds, so just the inner 2 points show, from x = 10 to 12 in the root.
            mask->lineWidth = 4;
            mask->strokeColor = CoreGraphics::CGColor { 0, 0, 0, alpha };
            // The fill has to be cleared explicitly, as a shape layer fills with opaque black by
            // default and would let the middle show.
            mask->fillColor = CoreGraphics::CGColor { 0, 0, 0, 0 };
        } else {
            mask->path = UIBezierPath::roundedRect({ 0, 0, 80, 40 }, 12).cgPath();
            mask->fillColor = CoreGraphics::CGColor { 0, 0, 0, alpha };
        }
        gradient->layer()->setMask(mask);
        root->addSubview(gradient);
        return root;
    };
    for (bool outline : { true, false }) {
        auto direct = render(*scene(outline, 1), 2, outline ? "outline-mask" : "fill-mask");
        // An alpha of 0.999 is 254.7 of 255, so it is not whole and yet changes a pixel by no more
        // than rounding does.
        auto grouped = render(*scene(outline, 0.999), 2, outline ? "outline-mask-grouped" : "fill-mask-grouped");
        ASSERT_TRUE(direct && grouped);
        EXPECT_LE(largestDifference(*direct, *grouped), 1) << (outline ? "outline" : "fill");
        if (outline) {
            // Pixel 22 is 11 points, in the middle of the visible strip and 1 point into the
            // gradient, so it is nearly pure blue.
            EXPECT_TRUE(near(pixel(*direct, 22, 60), blue, 20)) << "the left edge shows the gradient";
            EXPECT_TRUE(near(pixel(*direct, 100, 60), clear)) << "the middle is cut away";
        } else {
            // (100, 60) is (50, 30) in points, half way along the gradient. (21, 21) is about half
            // a point into the gradient's corner, outside the mask's arc of radius 12.
            EXPECT_TRUE(near(pixel(*direct, 100, 60), { 128, 0, 127, 255 }, 10)) << "the middle shows";
            EXPECT_TRUE(near(pixel(*direct, 21, 21), clear)) << "outside the rounded corner";
        }
    }
}
