// The constraint builder: every form the screens write, stored handles, remake and update.
#include "platform/foundation/Console.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/AutoLayout/UILayoutGuide.h"
#include "platform/uikit/UIView.h"

#include <gtest/gtest.h>

using namespace UIKit;

namespace {

// Checks the rule-based constraint builder by writing lines for a view, running a layout pass and
// comparing the resulting frames. Lines come in through make, remake and update; a handle taken
// with constraint() outlives the block and can later change its inset or offset, or be switched on
// and off. Such changes reach the frames at the next layoutIfNeeded. Where complaints matter, the
// console is captured and its lines are counted.
std::shared_ptr<UIView> child(const std::shared_ptr<UIView>& parent)
{
    auto view = UIView::create();
    parent->addSubview(view);
    return view;
}

} // namespace

TEST(AutoLayoutBuilderTest, LinesRelateEdgesCentresAndSizes)
{
    auto root = UIView::create({ 0, 0, 375, 667 });
    auto card = child(root);
    auto title = child(card);
    auto message = child(card);
    auto fill = child(card);
    auto icon = child(root);
    card->layoutRules().make([&](LayoutRuleMaker& rule) {
        // Centring 335 x 200 in 375 x 667 gives x = (375 - 335) / 2 = 20 and y = (667 - 200) / 2 =
        // 233.5.
        rule.center().equalToSuperview();
        rule.width().equalTo(335);
        rule.height().equalTo(200);
    });
    title->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalToSuperview().offset(32);
        // One inset on two edges moves both inwards: the left edge to 16 and the right edge to 335
        // - 16, which leaves a width of 303.
        rule.left().right().equalToSuperview().inset(16);
        rule.height().equalTo(24);
    });
    message->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalTo(title->layoutRules().bottom()).offset(8);
        // A view given without an attribute stands for the same attribute of that view, here its
        // left edge. Likewise the width below is 303 * 0.5 = 151.5.
        rule.left().equalTo(title);
        rule.width().equalTo(title).multipliedBy(0.5);
        rule.height().equalTo(36);
    });
    fill->layoutRules().make([&](LayoutRuleMaker& rule) {
        // The insets are top, left, bottom, right, so the frame is x = 2, y = 1, width 335 - 2 - 4
        // = 329 and height 200 - 1 - 3 = 196.
        rule.edges().equalToSuperview().inset(UIEdgeInsets { 1, 2, 3, 4 });
    });
    icon->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.size().equalTo(CGSize { 12, 16 });
        // The card's centre is at 233.5 + 100 = 333.5; two points lower and half of the height 16
        // back up gives y = 327.5.
        rule.centerY().equalTo(card).offset(2);
        // A plain number for an edge is measured from the superview, unlike the numbers for width
        // and height, which are sizes.
        rule.left().equalTo(20);
    });
    // The test never sets this flag; make turns it off.
    EXPECT_FALSE(card->translatesAutoresizingMaskIntoConstraints);
    root->layoutIfNeeded();
    EXPECT_EQ(card->frame(), CGRect(20, 233.5, 335, 200));
    EXPECT_EQ(title->frame(), CGRect(16, 32, 303, 24));
    EXPECT_EQ(message->frame(), CGRect(16, 64, 151.5, 36));
    EXPECT_EQ(fill->frame(), CGRect(2, 1, 329, 196));
    EXPECT_EQ(icon->frame(), CGRect(20, 327.5, 12, 16));
}

TEST(AutoLayoutBuilderTest, AStoredHandleSlidesACardByItsInset)
{
    // top = screen bottom; an inset measured against a bottom edge raises the card.
    auto screen = UIView::create({ 0, 0, 375, 812 });
    screen->setSafeAreaInsets({ 44, 0, 34, 0 });
    auto modal = child(screen);
    std::shared_ptr<Constraint> bottomConstraint;
    modal->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().right().equalToSuperview();
        rule.height().equalTo(355);
        bottomConstraint = rule.top().equalTo(screen->layoutRules().bottom()).constraint();
    });
    ASSERT_TRUE(bottomConstraint);
    screen->layoutIfNeeded();
    EXPECT_EQ(modal->frame().minY(), 812);
    // The inset is 355 + 34 = 389, so the top goes to 812 - 389 = 423 and the bottom edge rests at
    // 778, right above the safe area.
    bottomConstraint->updateInset(355 + screen->safeAreaInsets().bottom);
    screen->layoutIfNeeded();
    EXPECT_EQ(modal->frame().minY(), 423);
    EXPECT_EQ(modal->frame().maxY(), 778);
    // An offset replaces the earlier inset instead of adding to it: 812 - 100 = 712.
    bottomConstraint->updateOffset(-100);
    screen->layoutIfNeeded();
    EXPECT_EQ(modal->frame().minY(), 712);
    bottomConstraint->updateInset(0);
    screen->layoutIfNeeded();
    EXPECT_EQ(modal->frame().minY(), 812);
}

TEST(AutoLayoutBuilderTest, InsetsPushEachEdgeInwards)
{
    auto root = UIView::create({ 0, 0, 200, 100 });
    auto view = child(root);
    std::shared_ptr<Constraint> edges;
    view->layoutRules().make(
        [&](LayoutRuleMaker& rule) { edges = rule.edges().equalToSuperview().constraint(); });
    // A single handle stands for four constraints, and one updateInset reaches them all with the
    // right sign for each edge.
    ASSERT_EQ(edges->layoutConstraints().size(), 4u);
    edges->updateInset(10);
    root->layoutIfNeeded();
    EXPECT_EQ(view->frame(), CGRect(10, 10, 180, 80));
    edges->updateInset(UIEdgeInsets { 1, 2, 3, 4 });
    root->layoutIfNeeded();
    EXPECT_EQ(view->frame(), CGRect(2, 1, 194, 96));
}

TEST(AutoLayoutBuilderTest, RemakeReplacesEveryBuilderConstraintOfTheView)
{
    Foundation::ConsoleCapture capture;
    auto track = UIView::create({ 0, 0, 51, 24 });
    auto thumb = child(track);
    auto place = [&](bool on) {
        // Remake has to drop the previous side before adding the new one. With left and right both
        // held and the width fixed at 18, the lines would conflict in a 51-point track.
        thumb->layoutRules().remake([&](LayoutRuleMaker& rule) {
            rule.width().height().equalTo(18);
            rule.centerY().equalToSuperview();
            if (on)
                rule.right().equalToSuperview().offset(-3);
            else
                rule.left().equalToSuperview().offset(3);
        });
    };
    place(false);
    track->layoutIfNeeded();
    EXPECT_EQ(thumb->frame(), CGRect(3, 3, 18, 18));
    place(true);
    track->layoutIfNeeded();
    // The right edge is at 51 - 3 = 48, so the left one is at 48 - 18 = 30.
    EXPECT_EQ(thumb->frame(), CGRect(30, 3, 18, 18));
    place(false);
    track->layoutIfNeeded();
    EXPECT_EQ(thumb->frame(), CGRect(3, 3, 18, 18));
    // The vertical centre and one side: three rounds of remake have left nothing over.
    EXPECT_EQ(track->constraints().size(), 2u);
    EXPECT_EQ(thumb->constraints().size(), 2u) << "sizes are installed on the view itself";
    EXPECT_TRUE(capture.lines().empty());
}

TEST(AutoLayoutBuilderTest, UpdateChangesMatchingConstantsOnly)
{
    Foundation::ConsoleCapture capture;
    auto root = UIView::create({ 0, 0, 100, 100 });
    auto cell = child(root);
    cell->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().left().equalToSuperview();
        rule.width().equalTo(50);
        rule.height().equalTo(75);
    });
    // The new line matches the existing height line, whose constant changes from 75 to 60; no
    // second height constraint appears.
    cell->layoutRules().update([&](LayoutRuleMaker& rule) { rule.height().equalTo(60); });
    root->layoutIfNeeded();
    EXPECT_EQ(cell->frame(), CGRect(0, 0, 50, 60));
    EXPECT_EQ(cell->constraints().size(), 2u);
    EXPECT_TRUE(capture.lines().empty());
    cell->layoutRules().update([&](LayoutRuleMaker& rule) { rule.centerX().equalToSuperview(); });
    // There is no centerX line to change, so update writes one console line.
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST(AutoLayoutBuilderTest, HandlesActivateAndDeactivate)
{
    auto root = UIView::create({ 0, 0, 100, 100 });
    auto view = child(root);
    std::shared_ptr<Constraint> wide;
    view->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().left().equalToSuperview();
        rule.height().equalTo(10);
        // Both widths are active together. The optional 20 gives way to the required 80 and takes
        // effect as soon as that one is deactivated.
        rule.width().equalTo(20).priority(UILayoutPriority::defaultHigh);
        wide = rule.width().equalTo(80).constraint();
    });
    root->layoutIfNeeded();
    EXPECT_EQ(view->frame().width(), 80);
    wide->deactivate();
    EXPECT_FALSE(wide->isActive());
    root->layoutIfNeeded();
    EXPECT_EQ(view->frame().width(), 20);
    wide->activate();
    root->layoutIfNeeded();
    EXPECT_EQ(view->frame().width(), 80);
}

TEST(AutoLayoutBuilderTest, ASuperviewIsNeededForSuperviewLines)
{
    Foundation::ConsoleCapture capture;
    auto loose = UIView::create();
    loose->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.edges().equalToSuperview();
        rule.top().equalTo(10);
        rule.width().equalTo(10);
    });
    // The edges line and the top line each need a superview and each cause one console line.
    EXPECT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(loose->constraints().size(), 1u) << "the width needs no superview";
}
