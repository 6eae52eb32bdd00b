// The small shared views: pass-through containers, gradients, shadows, outer corners, wrapping
// labels and navigation-bar borders.
#include "core/Controls/AutoLayoutLabel.h"
#include "core/Controls/ClearButtonTextField.h"
#include "core/Controls/KSLGradientView.h"
#include "core/Controls/KaselGradientView.h"
#include "core/Controls/KaselOuterCornerView.h"
#include "core/Controls/KaselShadowView.h"
#include "core/Controls/PassThroughView.h"
#include "core/Controls/UINavigationBar+Border.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/CAShapeLayer.h"
#include "platform/uikit/ViewRenderer.h"
#include "tests/core/ControlsSupport.h"
#include "tests/platform/uikit/RenderSupport.h"

using namespace Kasels;
using namespace UIKit;

namespace {

using ControlsTest = ControlsSupport::ControlsTest;

} // namespace

// The overlay lies on top of `behind` and covers it, so a touch gets through only where the
// overlay's pointInside answers no. Points over a usable subview go to that subview, and points
// over bare overlay, a hidden subview or one with interaction switched off fall through to
// `behind`.
TEST_F(ControlsTest, PassThroughViewTakesOnlyTouchesOnItsSubviews)
{
    auto behind = UIView::create(root->bounds());
    root->addSubview(behind);
    auto overlay = PassThroughView::create(root->bounds());
    root->addSubview(overlay);
    EXPECT_EQ(root->hitTest({ 50, 50 }, nullptr), behind) << "no subviews";

    // The four squares lie apart on the diagonal, so a probe point meets one at most: (50, 50) is
    // in `button`, which spans 40 to 80, (110, 110) in `hidden`, (210, 210) in `inert`, (310, 310)
    // in `clear`, and (10, 10) in none.
    auto button = UIView::create({ 40, 40, 40, 40 });
    auto hidden = UIView::create({ 100, 100, 40, 40 });
    hidden->setHidden(true);
    auto inert = UIView::create({ 200, 200, 40, 40 });
    inert->isUserInteractionEnabled = false;
    auto clear = UIView::create({ 300, 300, 40, 40 });
    clear->setAlpha(0);
    for (auto& view : { button, hidden, inert, clear })
        overlay->addSubview(view);
    EXPECT_EQ(root->hitTest({ 50, 50 }, nullptr), button);
    EXPECT_EQ(root->hitTest({ 10, 10 }, nullptr), behind);
    EXPECT_EQ(root->hitTest({ 110, 110 }, nullptr), behind);
    EXPECT_EQ(root->hitTest({ 210, 210 }, nullptr), behind);
    // Alpha is not looked at: the overlay answers yes, and the clear subview itself takes nothing.
    EXPECT_TRUE(overlay->pointInside({ 310, 310 }, nullptr));
    EXPECT_EQ(root->hitTest({ 310, 310 }, nullptr), overlay);
}

// `poking` starts at 20 inside a parent that is 10 wide, so it lies wholly outside `small`. The
// point (30, 30) is within `poking` but not within `small`, and the overlay refuses it because it
// does not search deeper than its own subviews.
TEST_F(ControlsTest, PassThroughViewAsksOnlyItsDirectSubviews)
{
    auto overlay = PassThroughView::create(root->bounds());
    root->addSubview(overlay);
    auto small = UIView::create({ 0, 0, 10, 10 });
    auto poking = UIView::create({ 20, 20, 40, 40 });
    small->addSubview(poking);
    overlay->addSubview(small);
    EXPECT_FALSE(overlay->pointInside({ 30, 30 }, nullptr));
    EXPECT_TRUE(overlay->pointInside({ 5, 5 }, nullptr));
}

TEST_F(ControlsTest, KSLGradientViewRunsPurpleToBlueWithinItsCorners)
{
    auto view = KSLGradientView::create({ 0, 0, 100, 40 }, 12);
    root->addSubview(view);
    ASSERT_EQ(view->gradientLayer->colors.size(), 2u);
    EXPECT_EQ(view->gradientLayer->colors[0], (CoreGraphics::CGColor { 0.612, 0.035, 0.859, 1 }));
    EXPECT_EQ(view->gradientLayer->colors[1], (CoreGraphics::CGColor { 0.11, 0.059, 0.843, 1 }));
    EXPECT_EQ(view->gradientLayer->startPoint, CGPoint(0, 0));
    EXPECT_EQ(view->gradientLayer->endPoint, CGPoint(1, 0));
    EXPECT_EQ(view->gradientLayer->superlayer(), view->layer().get());
    // The frame and the mask depend on the view's size, so they are checked after a layout pass;
    // the colours and the end points above are there from creation.
    root->layoutIfNeeded();
    EXPECT_EQ(view->gradientLayer->frame(), CGRect(0, 0, 100, 40));
    // mask() hands back a general layer, and the cast gives null for any other kind, so the
    // assertion has to come before the path is read.
    auto mask = std::dynamic_pointer_cast<CAShapeLayer>(view->gradientLayer->mask());
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->path->boundingBox(), CGRect(0, 0, 100, 40));

    auto image = ViewRenderer::render(*view, 1);
    ASSERT_TRUE(image);
    // With a corner radius of 12 the arc's centre is (12, 12). The middle of pixel (0, 0) is about
    // 16.3 away from it, more than 12, so the mask cuts that pixel off.
    EXPECT_TRUE(RenderSupport::near(RenderSupport::pixel(*image, 0, 0), RenderSupport::clear));
    // Both samples sit at mid-height, clear of the rounded corners. With even blending from 0.612
    // to 0.11, red is about 140 of 255 at x = 12 and about 43 at x = 88, while blue stays near 215
    // on the right.
    auto left = RenderSupport::pixel(*image, 12, 20);
    auto right = RenderSupport::pixel(*image, 88, 20);
    EXPECT_GT(left.red, right.red);
    EXPECT_GT(right.blue, 200);

    // A new size gets a new mask.
    view->setFrame({ 0, 0, 60, 30 });
    root->layoutIfNeeded();
    EXPECT_EQ(std::dynamic_pointer_cast<CAShapeLayer>(view->gradientLayer->mask())->path->boundingBox(),
        CGRect(0, 0, 60, 30));
}

TEST_F(ControlsTest, KaselGradientViewUpdatesOnSettingAndFlattensWhenDisabled)
{
    auto view = KaselGradientView::createFromNib({ 0, 0, 40, 40 });
    // A reference to the live layer, so the checks below see later changes without fetching it
    // again.
    auto& gradient = view->gradientLayer();
    ASSERT_EQ(gradient.colors.size(), 2u);
    EXPECT_EQ(gradient.colors[0], (CoreGraphics::CGColor { 0.11, 0.059, 0.843, 1 })) << "blue on the left";
    view->setEndColor(UIColor::red());
    EXPECT_EQ(gradient.colors[1], UIColor::red()->cgColor());
    view->setStartPosition({ 0, 1 });
    EXPECT_EQ(gradient.startPoint, CGPoint(0, 1));

    // Unlike the two setters above, whose effect is on the layer at once, this plain field changes
    // nothing until updateGradient runs.
    view->isGradientEnabled = false;
    EXPECT_EQ(gradient.colors[1], UIColor::red()->cgColor()) << "shown at the next updateGradient";
    view->updateGradient();
    // Switched off, the gradient takes the background colour for its stops. None is set yet, so
    // they are clear; after green is set and updateGradient is called again, the first stop is
    // green.
    EXPECT_EQ(gradient.colors[0], CoreGraphics::CGColor::clear());
    EXPECT_EQ(gradient.colors[1], CoreGraphics::CGColor::clear());
    auto image = ViewRenderer::render(*view, 1);
    EXPECT_TRUE(RenderSupport::near(RenderSupport::pixel(*image, 20, 20), RenderSupport::clear));
    view->setBackgroundColor(UIColor::green());
    view->updateGradient();
    EXPECT_EQ(gradient.colors[0], UIColor::green()->cgColor());
}

TEST_F(ControlsTest, KaselShadowViewSetsItsShadowAtEveryLayout)
{
    auto view = KaselShadowView::create({ 10, 10, 50, 50 });
    root->addSubview(view);
    root->layoutIfNeeded();
    auto layer = view->layer();
    EXPECT_EQ(layer->shadowRadius(), 2);
    // The colour carries the half transparency itself, so an opacity of 1 gives a shadow of 0.5 in
    // all.
    EXPECT_EQ(layer->shadowColor(), CoreGraphics::CGColor::black().copy(0.5));
    EXPECT_EQ(layer->shadowOpacity(), 1);
    EXPECT_EQ(layer->shadowOffset(), CGSize(0, 2));
    // Spoiling the opacity by hand shows that layout writes it again. Without setNeedsLayout the
    // view would count as laid out, and layoutIfNeeded could pass it by.
    layer->setShadowOpacity(0);
    view->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(layer->shadowOpacity(), 1);
}

TEST_F(ControlsTest, KaselOuterCornerViewFillsOutsideTheCircle)
{
    auto view = KaselOuterCornerView::create({ 0, 0, 40, 40 });
    auto image = ViewRenderer::render(*view, 1);
    ASSERT_TRUE(image);
    // The three probes fit a circle of radius 40 around the view's top-right corner (40, 0). Pixel
    // (1, 38) is about 54 away and filled; (38, 38) is about 38.5 away and (2, 2) about 37.6, both
    // inside and left clear.
    EXPECT_TRUE(RenderSupport::near(RenderSupport::pixel(*image, 1, 38), RenderSupport::black));
    EXPECT_TRUE(RenderSupport::near(RenderSupport::pixel(*image, 38, 38), RenderSupport::clear));
    EXPECT_TRUE(RenderSupport::near(RenderSupport::pixel(*image, 2, 2), RenderSupport::clear));

    // Not a mirror: the square starts at x = -40, so the filled corner is the bottom-right one.
    view->setLeft(false);
    // The corner is drawn content, so the setter has to mark the layer for redrawing, or the old
    // corner would stay on show.
    EXPECT_TRUE(view->layer()->needsDisplay());
    image = ViewRenderer::render(*view, 1);
    EXPECT_TRUE(RenderSupport::near(RenderSupport::pixel(*image, 38, 38), RenderSupport::black));
    EXPECT_TRUE(RenderSupport::near(RenderSupport::pixel(*image, 1, 38), RenderSupport::clear));
}

TEST_F(ControlsTest, AutoLayoutLabelWrapsAtItsLaidOutWidth)
{
    auto label = AutoLayoutLabel::create();
    // Zero means no limit on the number of lines; a label allows one by default and would not
    // wrap.
    label->setNumberOfLines(0);
    label->setText("A label that wraps its lines at the width the layout gave it");
    root->addSubview(label);
    // No rule gives a height. It has to come from the label's own content size, which depends on
    // the width at which the text wraps.
    label->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().equalToSuperview().offset(10);
        rule.top().equalToSuperview().offset(10);
        rule.width().equalTo(120);
    });
    root->layoutIfNeeded();
    // The width from layout is passed on as the wrapping width. Without that the label would
    // measure its text as one long line and come out too low.
    EXPECT_EQ(label->preferredMaxLayoutWidth(), 120);
    // A single letter gives the height of one line. More than twice that height means the text
    // really took several lines.
    auto oneLine = UILabel::create();
    oneLine->setText("A");
    EXPECT_GT(label->frame().height(), oneLine->intrinsicContentSize().height * 2);
    EXPECT_EQ(label->frame().width(), 120);
}

TEST_F(ControlsTest, BottomBordersHangUnderTheBar)
{
    auto bar = UIView::create({ 0, 20, 375, 44 });
    root->addSubview(bar);
    auto other = UIView::create({ 0, 0, 10, 10 });
    other->tag = 7;
    bar->addSubview(other);
    // This view carries the border tag but sits one level down, so it shows whether removal
    // searches beyond the bar's own subviews. `other` has a different tag and must survive as
    // well.
    auto nested = UIView::create();
    nested->tag = navigationBarBorderTag;
    other->addSubview(nested);

    // The same call twice gives two borders: adding one does not replace the one before.
    addBottomBorder(*bar, UIColor::red(), 2);
    addBottomBorder(*bar, UIColor::red(), 2);
    root->layoutIfNeeded();
    std::vector<std::shared_ptr<UIView>> borders;
    for (auto& subview : bar->subviews()) {
        if (subview->tag == navigationBarBorderTag)
            borders.push_back(subview);
    }
    ASSERT_EQ(borders.size(), 2u);
    // The frame is in the bar's coordinates. The bar is 44 high, so a border at y = 44 begins
    // right at its lower edge and hangs 2 points below it.
    EXPECT_EQ(borders[0]->frame(), CGRect(0, 44, 375, 2));
    EXPECT_FALSE(borders[0]->translatesAutoresizingMaskIntoConstraints);
    bool bottomConstantIsHeight = false;
    // The constraint ties a subview to the bar and is looked up on the bar. A constant equal to
    // the height puts the border's bottom at 44 + 2 = 46 and so its top at 44.
    for (auto& constraint : bar->constraints()) {
        if (constraint->firstAttribute() == NSLayoutAttribute::bottom
            && constraint->firstItem().view() == borders[0])
            bottomConstantIsHeight = constraint->constant() == 2;
    }
    EXPECT_TRUE(bottomConstantIsHeight);

    removeBorderViews(*bar);
    EXPECT_EQ(bar->subviews().size(), 1u);
    EXPECT_EQ(nested->superview(), other) << "only direct subviews go";
    // Removing a view from its parent also drops the constraints between them, so none may be left
    // on the bar.
    EXPECT_TRUE(bar->constraints().empty());
}

TEST_F(ControlsTest, ClearButtonTextFieldTintsItsClearButtonWhite)
{
    auto field = ClearButtonTextField::create({ 10, 10, 200, 30 });
    // The clear button needs both this mode and some text to be shown, and the layout pass below
    // is what prepares it.
    field->setClearButtonMode(UITextField::ViewMode::always);
    field->setText("Sunset");
    root->addSubview(field);
    root->layoutIfNeeded();
    auto button = field->clearButton();
    ASSERT_TRUE(button->image(UIControl::State::normal));
    // The tint colours an image only if it is drawn as a template, so the white tint depends on
    // this mode.
    EXPECT_EQ(
        button->image(UIControl::State::normal)->renderingMode(), UIImage::RenderingMode::alwaysTemplate);
    EXPECT_EQ(button->tintColor(), UIColor::white());

    // Every pass repeats it; a button without an image keeps none.
    auto bare = UIButton::create();
    field->addSubview(bare);
    field->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_FALSE(bare->image(UIControl::State::normal));
    EXPECT_EQ(bare->tintColor(), UIColor::white());
}
