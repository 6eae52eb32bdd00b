#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIStackView.h"

#include <gtest/gtest.h>

using namespace UIKit;

namespace {

// A view with a fixed intrinsic size.
class Sized : public UIView {
public:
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
        UIStackView::Distribution distribution;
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
    hidden->setHidden(true);
    EXPECT_EQ(stack->intrinsicContentSize(), CGSize(30, 45));
    stack->setFrame({ 0, 0, 100, 45 });
    stack->layoutIfNeeded();
    EXPECT_EQ(small->frame(), CGRect(45, 0, 10, 10));
    EXPECT_EQ(large->frame(), CGRect(35, 15, 30, 30));

    stack->setAlignment(UIStackView::Alignment::trailing);
    stack->layoutIfNeeded();
    EXPECT_EQ(small->frame().origin.x, 90);

    hidden->setHidden(false);
    EXPECT_TRUE(stack->needsLayout()) << "showing an arranged view lays the stack out again";
}

TEST(StackView, RemovingASubviewRemovesItFromTheArrangement)
{
    auto first = Sized::create({ 10, 10 });
    auto second = Sized::create({ 10, 10 });
    auto stack = UIStackView::create({ first, second });
    stack->removeArrangedSubview(first.get());
    EXPECT_EQ(stack->arrangedSubviews().size(), 1u);
    EXPECT_EQ(first->superview(), stack) << "still a subview";
    second->removeFromSuperview();
    EXPECT_TRUE(stack->arrangedSubviews().empty());
}
