/*
 * Checks how a stack view divides its length, aligns views across it and tracks its arranged
 * subviews, both with a frame set by hand and under layout rules. Views with a fixed intrinsic
 * size give the distributions known lengths to work from, so each expected frame can be worked out
 * on paper. A fuller screen then takes the stack through constraints, touch delivery and drawing.
 * Frames are read only after a layout pass, because changing a property does not promise new
 * frames at once.
 */
#include "ControllersTestSupport.h"
#include "RenderSupport.h"
#include "platform/uikit/AutoLayout/LayoutRuleMaker.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIStackView.h"

#include <gtest/gtest.h>

using namespace UIKit;

namespace {

// A view with a fixed intrinsic size.
class Sized : public UIView {
public:
    // The size is filled in after construction, so the view has to be made here to have its
    // intended intrinsic size before a stack measures it.
    static std::shared_ptr<Sized> create(CGSize size)
    {
        auto view = std::shared_ptr<Sized>(new Sized(CGRect {}));
        view->size = size;
        return view;
    }
    CGSize size;
    CGSize intrinsicContentSize() const override { return size; }

private:
    using UIView::UIView;
};

// Collects frames in arrangement order and in the stack's own coordinates. Hidden views are not
// filtered out, and the stack must have been laid out first.
std::vector<CGRect> frames(const UIStackView& stack)
{
    std::vector<CGRect> result;
    for (const auto& view : stack.arrangedSubviews())
        result.push_back(view->frame());
    return result;
}

} // namespace

TEST(StackView, DistributesAlongTheAxis)
{
    struct Case {
        // With 10-point gaps, 180 points are left for views that want 80. fill gives the spare 100
        // to the last view (20 + 100 = 120), fillEqually gives 180 / 3 = 60 each, and
        // fillProportionally scales by 180 / 80, making 45, 90 and 45.
        UIStackView::Distribution distribution;
        // equalSpacing widens the gaps to (200 - 80) / 2 = 60. equalCentering puts centres at 10,
        // 100 and 190, 90 apart; the outer views are equally wide, so its frames come out the same
        // as for equalSpacing.
        std::vector<CGRect> expected;
    };
    // Three views of widths 20, 40 and 20 in 200 points with spacing 10.
    const Case cases[] = {
        { UIStackView::Distribution::fill, { { 0, 0, 20, 30 }, { 30, 0, 40, 30 }, { 80, 0, 120, 30 } } },
        { UIStackView::Distribution::fillEqually,
            { { 0, 0, 60, 30 }, { 70, 0, 60, 30 }, { 140, 0, 60, 30 } } },
        { UIStackView::Distribution::fillProportionally,
            { { 0, 0, 45, 30 }, { 55, 0, 90, 30 }, { 155, 0, 45, 30 } } },
        { UIStackView::Distribution::equalSpacing,
            { { 0, 0, 20, 30 }, { 80, 0, 40, 30 }, { 180, 0, 20, 30 } } },
        { UIStackView::Distribution::equalCentering,
            { { 0, 0, 20, 30 }, { 80, 0, 40, 30 }, { 180, 0, 20, 30 } } },
    };
    for (const auto& c : cases) {
        auto stack = UIStackView::create(
            { Sized::create({ 20, 10 }), Sized::create({ 40, 10 }), Sized::create({ 20, 10 }) });
        stack->setSpacing(10);
        stack->setDistribution(c.distribution);
        // The frame is 30 high while the views ask for 10; the expected heights of 30 show that
        // the default alignment stretches them across the axis.
        stack->setFrame({ 0, 0, 200, 30 });
        stack->layoutIfNeeded();
        EXPECT_EQ(frames(*stack), c.expected) << "distribution " << static_cast<int>(c.distribution);
    }
}

TEST(StackView, AlignsAcrossTheAxisAndSkipsHiddenViews)
{
    auto small = Sized::create({ 10, 10 });
    auto hidden = Sized::create({ 50, 50 });
    auto large = Sized::create({ 30, 30 });
    auto stack = UIStackView::create({ small, hidden, large });
    stack->setAxis(UIStackView::Axis::vertical);
    stack->setSpacing(5);
    stack->setAlignment(UIStackView::Alignment::center);
    // A hidden view gives up its length and its gap, so the fitting height is 10 + 5 + 30 = 45.
    // Its 50-point width does not count towards the thickness either.
    hidden->setHidden(true);
    EXPECT_EQ(stack->systemLayoutSizeFitting({}, UILayoutPriority::fittingSizeLevel,
                  UILayoutPriority::fittingSizeLevel),
        CGSize(30, 45))
        << "left to itself, as long as its views and spacing and as thick as the thickest";
    stack->setFrame({ 0, 0, 100, 45 });
    stack->layoutIfNeeded();
    // Centred across 100 points: (100 - 10) / 2 = 45 for the small view, (100 - 30) / 2 = 35 for
    // the large one.
    EXPECT_EQ(small->frame(), CGRect(45, 0, 10, 10));
    EXPECT_EQ(large->frame(), CGRect(35, 15, 30, 30));

    stack->setAlignment(UIStackView::Alignment::trailing);
    stack->layoutIfNeeded();
    EXPECT_EQ(small->frame().origin.x, 90);

    hidden->setHidden(false);
    // 10 + 5 + 50 + 5 + 30 is exactly 100, so no view has to stretch or shrink and the positions
    // show the arrangement alone.
    stack->setFrame({ 0, 0, 100, 100 });
    stack->layoutIfNeeded();
    EXPECT_EQ(hidden->frame(), CGRect(50, 15, 50, 50)) << "a view shown again takes its room";
    EXPECT_EQ(large->frame().origin.y, 70);
}

TEST(StackView, RemovingASubviewRemovesItFromTheArrangement)
{
    auto first = Sized::create({ 10, 10 });
    auto second = Sized::create({ 10, 10 });
    auto stack = UIStackView::create({ first, second });
    // The two removals differ: this one ends only the arrangement and leaves the view in the tree,
    // while removeFromSuperview() below also takes the view out of the arrangement.
    stack->removeArrangedSubview(first.get());
    EXPECT_EQ(stack->arrangedSubviews().size(), 1u);
    EXPECT_EQ(first->superview(), stack) << "still a subview";
    second->removeFromSuperview();
    EXPECT_TRUE(stack->arrangedSubviews().empty());
}

namespace {

// A screen built the way the empty states are: a vertical stack centred in the view, 16 points in
// from either side, of a title, a message, a spacer and a button band, each with a fixed height.
struct StackScreen {
    std::shared_ptr<UIViewController> controller = UIViewController::create();
    std::shared_ptr<UIStackView> stack = UIStackView::create();
    std::shared_ptr<UILabel> title = UILabel::create();
    std::shared_ptr<UILabel> message = UILabel::create();
    std::shared_ptr<UIView> spacer = UIView::create();
    std::shared_ptr<UIView> band = UIView::create();
    std::shared_ptr<UIButton> button = UIButton::create(UIButton::ButtonType::custom);
    // Counts the button's touchUpInside actions. The action captures this, so the struct must stay
    // at its address while the button can still fire.
    int taps { 0 };

    StackScreen()
    {
        auto view = controller->view();
        view->setBackgroundColor(UIColor::create(0.1, 0.1, 0.15, 1));
        stack->setAxis(UIStackView::Axis::vertical);
        // Otherwise the stack's own frame would be turned into constraints that compete with the
        // rules below.
        stack->translatesAutoresizingMaskIntoConstraints = false;
        // The stack joins the view before its rules are made, because they refer to its superview.
        // The button and the band follow the same order.
        view->addSubview(stack);
        // The rules fix the centre and both sides but no height; that has to come from the heights
        // of the rows.
        stack->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.center().equalToSuperview();
            rule.left().equalToSuperview().offset(16);
            rule.right().equalToSuperview().offset(-16);
        });
        title->setText("No Photo Access");
        title->setFont(UIFont::systemFont(20, UIFont::Weight::semibold));
        message->setText("Select more photos to start creating");
        message->setFont(UIFont::systemFont(15));
        for (auto& label : { title, message }) {
            label->setTextColor(UIColor::white());
            label->setTextAlignment(NSTextAlignment::center);
        }
        band->setBackgroundColor(UIColor::create(0.55, 0.3, 0.95, 1));
        band->layer()->setCornerRadius(8);
        button->setTitle("Grant Access in Settings", UIControl::State::normal);
        button->setTitleColor(UIColor::white(), UIControl::State::normal);
        button->addAction([this](UIControl&) { ++taps; }, UIControl::Event::touchUpInside);
        band->addSubview(button);
        button->layoutRules().make([](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
        const std::pair<std::shared_ptr<UIView>, CGFloat> rows[]
            = { { title, 24 }, { message, 21 }, { spacer, 24 }, { band, 50 } };
        // The lambda copies height into a capture of its own, since C++17 does not let a lambda
        // capture a structured binding directly. The copy also does not depend on the loop
        // variable.
        for (auto& [row, height] : rows) {
            stack->addArrangedSubview(row);
            row->layoutRules().make([height = height](LayoutRuleMaker& rule) { rule.height().equalTo(height); });
        }
    }
};

} // namespace

TEST(StackView, AConstrainedStackIsAsHighAsItsViewsAndItsButtonTakesTaps)
{
    StackScreen screen;
    auto window = ControllersTestSupport::showWindow(screen.controller);
    CGRect bounds = screen.controller->view()->bounds();

    // 119 points in all, centred vertically. The first three rows add up to 69, which is where the
    // band starts.
    CGFloat height = 24 + 21 + 24 + 50;
    EXPECT_EQ(screen.stack->frame(),
        CGRect(16, (bounds.height() - height) / 2, bounds.width() - 32, height));
    EXPECT_EQ(screen.title->frame(), CGRect(0, 0, bounds.width() - 32, 24)) << "as wide as the stack";
    EXPECT_EQ(screen.band->frame(), CGRect(0, 69, bounds.width() - 32, 50));
    EXPECT_EQ(screen.button->frame(), CGRect(0, 0, bounds.width() - 32, 50));

    // Converting to a null view gives window coordinates, the space in which the touch is sent.
    CGPoint centre = screen.button->convertTo(CGPoint { 100, 25 }, nullptr);
    auto now = Foundation::RunLoop::main().now();
    // Both phases share the touch identifier 1 and the same point, so they read as one quick tap
    // that ends inside the button.
    UIApplication::shared()->sendTouch(1, centre, UITouch::Phase::began, now);
    UIApplication::shared()->sendTouch(1, centre, UITouch::Phase::ended, now + 0.05);
    EXPECT_EQ(screen.taps, 1);

    auto image = RenderSupport::render(*window, 2, "stack-screen");
    // The image is dereferenced below, so the test stops here if there is none.
    ASSERT_TRUE(image);
    // The image is rendered at scale 2, so a position in points is doubled to reach its pixel.
    auto at = [&](CGPoint point) { return RenderSupport::pixel(*image, std::size_t(point.x * 2), std::size_t(point.y * 2)); };
    // The point lies near the band's left edge at half height, clear of the 8-point rounded
    // corners. The band's colour becomes 0.55 * 255 = 140, 0.3 * 255 = 77 and 0.95 * 255 = 242,
    // rounded.
    EXPECT_TRUE(RenderSupport::near(at(screen.band->convertTo(CGPoint { 4, 25 }, nullptr)), { 140, 77, 242, 255 }))
        << "the button band is drawn where the stack put it";
}

TEST(StackView, AStackSizedFromOutsideSharesThatSizeOut)
{
    struct Case {
        UIStackView::Distribution distribution;
        // The gap leaves 90 points. fill keeps the 20-point view and stretches the plain one to
        // 70, fillEqually gives 45 each, and equalSpacing keeps 40 and 20 and widens the gap to
        // 40, so the spacing of 10 acts as a minimum there.
        std::vector<CGFloat> heights;
    };
    // A 40-point view with no intrinsic height, a 20-point label-like view, in 100 points, spacing 10.
    const Case cases[] = {
        { UIStackView::Distribution::fill, { 70, 20 } },
        { UIStackView::Distribution::fillEqually, { 45, 45 } },
        { UIStackView::Distribution::equalSpacing, { 40, 20 } },
    };
    for (const auto& c : cases) {
        auto root = UIView::create({ 0, 0, 200, 300 });
        auto plain = UIView::create();
        auto sized = Sized::create({ 30, 20 });
        auto stack = UIStackView::create({ plain, sized });
        stack->setAxis(UIStackView::Axis::vertical);
        stack->setSpacing(10);
        stack->setDistribution(c.distribution);
        stack->translatesAutoresizingMaskIntoConstraints = false;
        root->addSubview(stack);
        stack->layoutRules().make([](LayoutRuleMaker& rule) {
            rule.top().left().right().equalToSuperview();
            rule.height().equalTo(100);
        });
        // The low priority lets the distribution override the 40 points; a required height would
        // conflict with the 100-point stack under fill and fillEqually.
        plain->layoutRules().make([](LayoutRuleMaker& rule) { rule.height().equalTo(40).priority(250); });
        root->layoutIfNeeded();
        std::vector<CGFloat> heights { plain->frame().height(), sized->frame().height() };
        EXPECT_EQ(heights, c.heights) << "distribution " << static_cast<int>(c.distribution);
        // Whatever the distribution, the last view ends at the stack's end, so no length is left
        // over.
        EXPECT_EQ(sized->frame().maxY(), 100);
        EXPECT_EQ(sized->frame().width(), 200) << "filled across";
    }
}
