// Auto layout at the view level: views with constraints get the frames the constraints give, with
// priorities, constant changes, intrinsic sizes, inequalities, conflicts, guides and visual formats.
#include "platform/foundation/Console.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/AutoLayout/NSLayoutAnchor.h"
#include "platform/uikit/AutoLayout/NSLayoutConstraint.h"
#include "platform/uikit/AutoLayout/UILayoutGuide.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIView.h"

#include <gtest/gtest.h>

using namespace UIKit;

namespace {

using Attr = NSLayoutAttribute;
// Builds small view trees, installs constraints on them and compares the frames after a layout
// pass with values worked out by hand. The helpers below create views that leave their placement
// to constraints, and write each constraint in the form "a = b * multiplier + constant", active at
// once. Changes to constants, priorities or activation show in frames at the next layoutIfNeeded.
// Conflicts and malformed input are checked through the captured console, where the number of
// lines matters as much as the frames.
constexpr auto eq = NSLayoutRelation::equal;
constexpr auto ge = NSLayoutRelation::greaterThanOrEqual;
constexpr auto le = NSLayoutRelation::lessThanOrEqual;

std::shared_ptr<UIView> constrainedView(const std::shared_ptr<UIView>& parent)
{
    auto view = UIView::create();
    // With the flag left on, the view's empty frame would itself hold the view in place and
    // compete with the constraints under test.
    view->translatesAutoresizingMaskIntoConstraints = false;
    parent->addSubview(view);
    return view;
}

// Checks that the constraint is well formed before switching it on, and returns it so that a test
// can later change its constant or priority.
std::shared_ptr<NSLayoutConstraint> activate(std::shared_ptr<NSLayoutConstraint> constraint)
{
    EXPECT_TRUE(constraint->isValid());
    constraint->setActive(true);
    return constraint;
}

// Arguments read like the equation: make(card, right, eq, root, right, 1, -20) means card.right =
// root.right * 1 - 20.
std::shared_ptr<NSLayoutConstraint> make(const NSLayoutItem& a, Attr attributeA, NSLayoutRelation relation,
    const NSLayoutItem& b, Attr attributeB, double multiplier, double constant)
{
    return activate(NSLayoutConstraint::create(a, attributeA, relation, b, attributeB, multiplier, constant));
}

std::shared_ptr<NSLayoutConstraint> fixed(const NSLayoutItem& a, Attr attribute, double constant)
{
    // An empty second item with notAnAttribute leaves the constant alone on the right-hand side,
    // so this gives for example height = 200.
    return make(a, attribute, eq, {}, Attr::notAnAttribute, 1, constant);
}

// A view with a fixed intrinsic size.
class SizedView : public UIView {
public:
    static std::shared_ptr<SizedView> create(CGSize size)
    {
        // The constructor is private, which rules out std::make_shared; hence the plain new.
        auto view = std::shared_ptr<SizedView>(new SizedView());
        view->size = size;
        view->translatesAutoresizingMaskIntoConstraints = false;
        return view;
    }
    CGSize intrinsicContentSize() const override { return size; }
    // Tests write this directly. Layout does not notice until invalidateIntrinsicContentSize is
    // called on the view.
    CGSize size;

private:
    SizedView()
        : UIView({})
    { }
};

} // namespace

TEST(AutoLayoutTest, EdgesCentresAndSizesGiveFrames)
{
    auto root = UIView::create({ 0, 0, 375, 667 });
    auto card = constrainedView(root);
    auto badge = constrainedView(card);
    auto footer = constrainedView(root);
    make(card, Attr::left, eq, root, Attr::left, 1, 20);
    make(card, Attr::right, eq, root, Attr::right, 1, -20);
    make(card, Attr::centerY, eq, root, Attr::centerY, 1, 0);
    fixed(card, Attr::height, 200);
    make(badge, Attr::centerX, eq, card, Attr::centerX, 1, 0);
    make(badge, Attr::top, eq, card, Attr::top, 1, 10);
    fixed(badge, Attr::width, 30);
    fixed(badge, Attr::height, 30);
    // Across levels: the footer hangs under the badge, which lives inside the card.
    make(footer, Attr::top, eq, badge, Attr::bottom, 1, 5);
    make(footer, Attr::leading, eq, root, Attr::leading, 1, 0);
    make(footer, Attr::trailing, eq, root, Attr::trailing, 1, 0);
    fixed(footer, Attr::height, 1);

    root->layoutIfNeeded();
    // Margins of 20 leave 375 - 40 = 335 in width, and centring gives y = (667 - 200) / 2 = 233.5.
    EXPECT_EQ(card->frame(), CGRect(20, 233.5, 335, 200));
    // Frames are in the superview's coordinates: x = (335 - 30) / 2 = 152.5 inside the card.
    EXPECT_EQ(badge->frame(), CGRect(152.5, 10, 30, 30));
    // The path crosses the card's origin: 233.5 + 10 + 30 + 5 = 278.5 in the root.
    EXPECT_EQ(footer->frame(), CGRect(0, 278.5, 375, 1));
}

TEST(AutoLayoutTest, MultipliersPlaceViewsAlongTheSuperview)
{
    // The crop lines' form: centerX = superview.centerX × 2i/(n+1).
    auto root = UIView::create({ 0, 0, 300, 100 });
    std::vector<std::shared_ptr<UIView>> lines;
    for (int i = 1; i <= 3; ++i) {
        auto line = constrainedView(root);
        // The root's centre is at 150 and the multipliers are 0.5, 1 and 1.5, which gives 75, 150
        // and 225.
        make(line, Attr::centerX, eq, root, Attr::centerX, 2.0 * i / 4, 0);
        make(line, Attr::top, eq, root, Attr::top, 1, 0);
        make(line, Attr::bottom, eq, root, Attr::bottom, 1, 0);
        fixed(line, Attr::width, 2);
        lines.push_back(line);
    }
    root->layoutIfNeeded();
    EXPECT_EQ(lines[0]->center().x, 75);
    EXPECT_EQ(lines[1]->center().x, 150);
    EXPECT_EQ(lines[2]->center().x, 225);
}

TEST(AutoLayoutTest, HigherPriorityWinsAndActivationSwitchesBetweenPositions)
{
    // A thumb held at the left at 750 and pushed right by a required constraint while it is active.
    auto root = UIView::create({ 0, 0, 60, 30 });
    auto thumb = constrainedView(root);
    fixed(thumb, Attr::width, 20);
    fixed(thumb, Attr::height, 20);
    make(thumb, Attr::centerY, eq, root, Attr::centerY, 1, 0);
    auto off = make(thumb, Attr::left, eq, root, Attr::left, 1, 3);
    // Without this the left line would be required too and would conflict with the right one once
    // both are active.
    off->setPriority(UILayoutPriority::defaultHigh);
    // Creating a constraint does not install it, so this one has no effect until setActive(true).
    auto on = NSLayoutConstraint::create(thumb, Attr::right, eq, root, Attr::right, 1, -3);

    root->layoutIfNeeded();
    EXPECT_EQ(thumb->frame().minX(), 3);
    on->setActive(true);
    root->layoutIfNeeded();
    // The right edge is at 60 - 3 = 57, so the left one is at 57 - 20 = 37, and the optional left
    // line is broken without complaint.
    EXPECT_EQ(thumb->frame().minX(), 37);
    on->setActive(false);
    root->layoutIfNeeded();
    EXPECT_EQ(thumb->frame().minX(), 3);

    // Optional against optional: 750 beats 250 whatever the order.
    auto weak = make(thumb, Attr::left, eq, root, Attr::left, 1, 30);
    // make installs the line as a required one, so its priority is lowered before the next layout
    // can see it.
    weak->setPriority(UILayoutPriority::defaultLow);
    root->layoutIfNeeded();
    EXPECT_EQ(thumb->frame().minX(), 3);
    // A priority can change while the constraint is active: 900 now beats 750 and the view moves
    // to 30.
    weak->setPriority(900);
    root->layoutIfNeeded();
    EXPECT_EQ(thumb->frame().minX(), 30);
}

TEST(AutoLayoutTest, ConstantChangesMoveViewsAtTheNextPass)
{
    auto root = UIView::create({ 0, 0, 375, 667 });
    auto panel = constrainedView(root);
    make(panel, Attr::left, eq, root, Attr::left, 1, 0);
    make(panel, Attr::right, eq, root, Attr::right, 1, 0);
    make(panel, Attr::bottom, eq, root, Attr::bottom, 1, 0);
    auto height = fixed(panel, Attr::height, 225);
    root->layoutIfNeeded();
    // The bottom edge is pinned, so the height decides the top: 667 - 225 = 442, and later 667 -
    // 160 = 507.
    EXPECT_EQ(panel->frame(), CGRect(0, 442, 375, 225));
    height->setConstant(160);
    EXPECT_EQ(panel->frame().height(), 225) << "frames change at layout, not at the constant's change";
    root->layoutIfNeeded();
    EXPECT_EQ(panel->frame(), CGRect(0, 507, 375, 160));
}

TEST(AutoLayoutTest, InequalitiesBoundWhatOptionalConstraintsAskFor)
{
    auto root = UIView::create({ 0, 0, 400, 100 });
    auto view = constrainedView(root);
    make(view, Attr::left, eq, root, Attr::left, 1, 0);
    make(view, Attr::top, eq, root, Attr::top, 1, 0);
    fixed(view, Attr::height, 10);
    make(view, Attr::width, ge, {}, Attr::notAnAttribute, 1, 100);
    // Together with the line above, this keeps the width between 100 and 400 * 0.5 = 200.
    make(view, Attr::width, le, root, Attr::width, 0.5, 0);
    auto wish = fixed(view, Attr::width, 500);
    // The wish must be optional. A required width of 500 would contradict the upper bound instead
    // of being held at it.
    wish->setPriority(500);

    root->layoutIfNeeded();
    // The solver comes as close to the optional wish as the bounds allow: 500 gives 200, 10 gives
    // 100, and 150 lies inside and is met exactly.
    EXPECT_EQ(view->frame().width(), 200);
    wish->setConstant(10);
    root->layoutIfNeeded();
    EXPECT_EQ(view->frame().width(), 100);
    wish->setConstant(150);
    root->layoutIfNeeded();
    EXPECT_EQ(view->frame().width(), 150);
}

TEST(AutoLayoutTest, IntrinsicSizesWithHuggingAndCompressionResistance)
{
    auto root = UIView::create({ 0, 0, 200, 50 });
    auto left = SizedView::create({ 120, 20 });
    auto right = SizedView::create({ 120, 20 });
    root->addSubview(left);
    root->addSubview(right);
    make(left, Attr::left, eq, root, Attr::left, 1, 0);
    make(right, Attr::left, eq, left, Attr::right, 1, 0);
    // An upper bound and not an equality, so the row may also end before the root's right edge, as
    // it does at the end of this test.
    make(right, Attr::right, le, root, Attr::right, 1, 0);
    make(left, Attr::top, eq, root, Attr::top, 1, 0);
    make(right, Attr::top, eq, root, Attr::top, 1, 0);

    // 240 points of content in 200: the less resistant one gives way.
    right->setContentCompressionResistancePriority(700, UILayoutConstraintAxis::horizontal);
    root->layoutIfNeeded();
    // The left view keeps its 120 points at the higher resistance; 200 - 120 = 80 remain for the
    // right one.
    EXPECT_EQ(left->frame(), CGRect(0, 0, 120, 20));
    EXPECT_EQ(right->frame(), CGRect(120, 0, 80, 20));

    right->setContentCompressionResistancePriority(750, UILayoutConstraintAxis::horizontal);
    left->setContentCompressionResistancePriority(700, UILayoutConstraintAxis::horizontal);
    root->layoutIfNeeded();
    EXPECT_EQ(left->frame().width(), 80);
    EXPECT_EQ(right->frame(), CGRect(80, 0, 120, 20));

    // A new intrinsic size shows after invalidation; hugging keeps the view at it when there is room.
    left->size = { 30, 20 };
    right->size = { 40, 20 };
    // Both views have to be invalidated, because writing the size field tells layout nothing.
    left->invalidateIntrinsicContentSize();
    right->invalidateIntrinsicContentSize();
    root->layoutIfNeeded();
    EXPECT_EQ(left->frame().width(), 30);
    // 30 + 40 = 70 points fit easily in 200, so compression no longer plays a part and both views
    // stay at their own width.
    EXPECT_EQ(right->frame(), CGRect(30, 0, 40, 20));
}

TEST(AutoLayoutTest, LabelsAreSizedByTheirText)
{
    auto root = UIView::create({ 0, 0, 300, 100 });
    auto label = UILabel::create();
    label->translatesAutoresizingMaskIntoConstraints = false;
    label->setText("Split");
    root->addSubview(label);
    make(label, Attr::left, eq, root, Attr::left, 1, 10);
    make(label, Attr::top, eq, root, Attr::top, 1, 10);
    root->layoutIfNeeded();
    CGSize short_ = label->frame().size;
    // The bounds are loose because the exact size depends on the font's metrics.
    EXPECT_GT(short_.width, 10);
    EXPECT_GT(short_.height, 10);
    label->setText("Split the photo into slides");
    root->layoutIfNeeded();
    EXPECT_GT(label->frame().width(), short_.width * 2);
    // The longer text still takes one line, since nothing limits the label's width.
    EXPECT_EQ(label->frame().height(), short_.height);
}

TEST(AutoLayoutTest, AnUnsatisfiableRequiredConstraintIsReportedOnceAndDropped)
{
    // A width of 343 with margins of 16 on a root other than 375 wide: the later constraint yields.
    Foundation::ConsoleCapture capture;
    auto root = UIView::create({ 0, 0, 414, 896 });
    auto container = constrainedView(root);
    make(container, Attr::left, eq, root, Attr::left, 1, 16);
    make(container, Attr::right, eq, root, Attr::right, 1, -16);
    make(container, Attr::top, eq, root, Attr::top, 1, 0);
    fixed(container, Attr::height, 62);
    auto width = fixed(container, Attr::width, 343);
    // Two passes run on purpose: the second must not report the same conflict again.
    root->layoutIfNeeded();
    root->layoutIfNeeded();
    // The margins win with 414 - 16 - 16 = 382; the width of 343 was added last and gives way.
    EXPECT_EQ(container->frame(), CGRect(16, 0, 382, 62));
    EXPECT_EQ(capture.lines().size(), 1u);
    // Dropping the constraint from the solution does not deactivate it, so a later change can
    // bring it back.
    EXPECT_TRUE(width->isActive());

    // It is tried again when it changes.
    width->setConstant(382);
    root->layoutIfNeeded();
    // A width of 382 agrees with the margins, so the retry succeeds and adds no line.
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(container->frame().width(), 382);
}

TEST(AutoLayoutTest, ConflictingConstantChangeIsRefusedWithOneLine)
{
    Foundation::ConsoleCapture capture;
    auto root = UIView::create({ 0, 0, 100, 100 });
    auto view = constrainedView(root);
    make(view, Attr::left, eq, root, Attr::left, 1, 0);
    make(view, Attr::right, eq, root, Attr::right, 1, 0);
    make(view, Attr::top, eq, root, Attr::top, 1, 0);
    fixed(view, Attr::height, 10);
    // At 100 the width repeats what the two edges already give, so there is no conflict at first.
    auto width = fixed(view, Attr::width, 100);
    root->layoutIfNeeded();
    width->setConstant(50);
    root->layoutIfNeeded();
    root->layoutIfNeeded();
    // The refused constant leaves the earlier width in place, and the second pass does not repeat
    // the report.
    EXPECT_EQ(view->frame().width(), 100);
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST(AutoLayoutTest, MalformedConstraintsAreRefused)
{
    Foundation::ConsoleCapture capture;
    auto root = UIView::create({ 0, 0, 100, 100 });
    auto view = constrainedView(root);
    // Three kinds of mistake: an edge with no second item, a horizontal edge tied to a vertical
    // one, and a size tied to an edge.
    for (auto malformed : { NSLayoutConstraint::create(view, Attr::left, eq, {}, Attr::notAnAttribute, 1, 10),
             NSLayoutConstraint::create(view, Attr::left, eq, root, Attr::top, 1, 0),
             NSLayoutConstraint::create(view, Attr::width, eq, root, Attr::left, 1, 0) }) {
        ASSERT_TRUE(malformed);
        EXPECT_FALSE(malformed->isValid());
        malformed->setActive(true);
        // Tries the second way of installing as well; neither may get the constraint into the
        // tree.
        root->addConstraint(malformed);
        EXPECT_FALSE(malformed->isActive());
    }
    // One line for each malformed constraint, although two attempts were made with each.
    EXPECT_EQ(capture.lines().size(), 3u);
    EXPECT_TRUE(root->constraints().empty());

    // Items in different trees have no common ancestor: the constraint stays inactive.
    auto stranger = UIView::create();
    auto constraint = NSLayoutConstraint::create(view, Attr::left, eq, stranger, Attr::left, 1, 0);
    constraint->setActive(true);
    EXPECT_FALSE(constraint->isActive());
    EXPECT_TRUE(capture.contains("no common ancestor"));
}

TEST(AutoLayoutTest, FramesGivenByCodeHoldTheirConstrainedNeighbours)
{
    // The crop view is placed by its frame; its masks follow it through constraints.
    auto root = UIView::create({ 0, 0, 300, 300 });
    // The crop keeps its default flag, so its frame acts as fixed edges that the mask's
    // constraints can refer to.
    auto crop = UIView::create({ 50, 60, 100, 80 });
    root->addSubview(crop);
    auto mask = constrainedView(root);
    make(mask, Attr::left, eq, root, Attr::left, 1, 0);
    make(mask, Attr::right, eq, crop, Attr::left, 1, 0);
    make(mask, Attr::top, eq, crop, Attr::top, 1, 0);
    make(mask, Attr::bottom, eq, crop, Attr::bottom, 1, 0);
    root->layoutIfNeeded();
    EXPECT_EQ(mask->frame(), CGRect(0, 60, 50, 80));
    // Setting the frame again must also reach the mask: it now ends at x = 70 and spans y from 20
    // to 120.
    crop->setFrame({ 70, 20, 100, 100 });
    root->layoutIfNeeded();
    EXPECT_EQ(mask->frame(), CGRect(0, 20, 70, 100));
}

TEST(AutoLayoutTest, AutoresizedViewsBetweenConstrainedOnesFollowWithinOnePass)
{
    auto root = UIView::create({ 0, 0, 200, 200 });
    auto outer = constrainedView(root);
    make(outer, Attr::left, eq, root, Attr::left, 1, 0);
    make(outer, Attr::top, eq, root, Attr::top, 1, 0);
    auto width = fixed(outer, Attr::width, 100);
    fixed(outer, Attr::height, 100);
    // The outer view gets its later size before the middle one is added. Otherwise its growth from
    // 0 to 100 would be passed on and stretch the middle view beyond 100.
    outer->setFrame({ 0, 0, 100, 100 });
    auto middle = UIView::create({ 0, 0, 100, 100 });
    middle->autoresizingMask = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
    outer->addSubview(middle);
    auto inner = constrainedView(middle);
    make(inner, Attr::right, eq, middle, Attr::right, 1, -10);
    make(inner, Attr::top, eq, middle, Attr::top, 1, 0);
    fixed(inner, Attr::width, 20);
    fixed(inner, Attr::height, 20);
    root->layoutIfNeeded();
    // The right edge is 10 inside the middle view: 100 - 10 - 20 = 70.
    EXPECT_EQ(inner->frame().minX(), 70);
    width->setConstant(150);
    root->layoutIfNeeded();
    EXPECT_EQ(middle->frame().width(), 150);
    // A single pass has to solve the outer width, autoresize the middle view to 150 and then place
    // the inner one again at 150 - 10 - 20 = 120.
    EXPECT_EQ(inner->frame().minX(), 120);
}

TEST(AutoLayoutTest, LayoutSubviewsSeesFinalFramesAndItsConstraintChangesApplyAtOnce)
{
    // A view whose layout pass makes its subview as tall as it is wide.
    class SquareKeeper : public UIView {
    public:
        static std::shared_ptr<SquareKeeper> create()
        {
            return std::shared_ptr<SquareKeeper>(new SquareKeeper());
        }
        std::shared_ptr<NSLayoutConstraint> childHeight;
        std::vector<double> seenWidths;
        void layoutSubviews() override
        {
            // Notes the width at each call, so that the test can tell whether the first call
            // already saw the solved frame.
            seenWidths.push_back(bounds().width());
            // The handle is assigned after the view is built, so it may still be empty here.
            if (childHeight)
                childHeight->setConstant(bounds().width());
        }

    private:
        SquareKeeper()
            : UIView({})
        { }
    };
    auto root = UIView::create({ 0, 0, 320, 480 });
    auto keeper = SquareKeeper::create();
    keeper->translatesAutoresizingMaskIntoConstraints = false;
    root->addSubview(keeper);
    make(keeper, Attr::left, eq, root, Attr::left, 1, 10);
    make(keeper, Attr::right, eq, root, Attr::right, 1, -10);
    make(keeper, Attr::top, eq, root, Attr::top, 1, 0);
    make(keeper, Attr::bottom, eq, root, Attr::bottom, 1, 0);
    auto child = constrainedView(keeper);
    make(child, Attr::left, eq, keeper, Attr::left, 1, 0);
    make(child, Attr::top, eq, keeper, Attr::top, 1, 0);
    make(child, Attr::width, eq, keeper, Attr::width, 1, 0);
    // Starts at height 0; the right value is set only during the layout pass.
    keeper->childHeight = fixed(child, Attr::height, 0);
    root->layoutIfNeeded();
    ASSERT_FALSE(keeper->seenWidths.empty());
    // 320 - 10 - 10 = 300 must be there at the first call, not after a correction.
    EXPECT_EQ(keeper->seenWidths.front(), 300);
    // There was one layoutIfNeeded from outside, so the height set inside layoutSubviews must have
    // been solved within the same call.
    EXPECT_EQ(child->frame(), CGRect(0, 0, 300, 300));
}

TEST(AutoLayoutTest, RemovingAViewDropsItsConstraintsToTheRestOfTheTree)
{
    auto root = UIView::create({ 0, 0, 100, 100 });
    auto box = constrainedView(root);
    auto inside = constrainedView(box);
    auto pin = make(box, Attr::left, eq, root, Attr::left, 1, 5);
    auto innerPin = make(inside, Attr::left, eq, box, Attr::left, 1, 5);
    // Joins the inside view to the root, so it is cut when the box leaves, even though the box
    // itself is not one of its items.
    auto cross = make(inside, Attr::top, eq, root, Attr::top, 1, 5);
    // A constraint is installed on the nearest common ancestor of its items, which may be one of
    // the items itself.
    EXPECT_EQ(pin->installedView(), root);
    EXPECT_EQ(innerPin->installedView(), box);
    box->removeFromSuperview();
    EXPECT_FALSE(pin->isActive());
    EXPECT_FALSE(cross->isActive());
    EXPECT_TRUE(innerPin->isActive()) << "constraints inside the removed subtree stay";
    EXPECT_TRUE(root->constraints().empty());
}

TEST(AutoLayoutTest, TransformedViewsKeepTheirTransformWhenPlaced)
{
    auto root = UIView::create({ 0, 0, 200, 200 });
    auto view = constrainedView(root);
    view->setTransform(CGAffineTransform::rotation(0.5));
    make(view, Attr::centerX, eq, root, Attr::centerX, 1, 0);
    make(view, Attr::centerY, eq, root, Attr::centerY, 1, 0);
    fixed(view, Attr::width, 50);
    fixed(view, Attr::height, 20);
    root->layoutIfNeeded();
    // Placement is checked through centre and bounds because the frame of a rotated view is its
    // bounding box, which is larger than 50 x 20.
    EXPECT_EQ(view->center(), CGPoint(100, 100));
    EXPECT_EQ(view->bounds().size, CGSize(50, 20));
    EXPECT_EQ(view->transform(), CGAffineTransform::rotation(0.5));
}

TEST(AutoLayoutTest, SafeAreaGuideFollowsTheScreenInsets)
{
    auto window = UIView::create({ 0, 0, 375, 812 });
    window->setSafeAreaInsets({ 44, 0, 34, 0 });
    auto screen = UIView::create({ 0, 0, 375, 812 });
    window->addSubview(screen);
    auto strip = constrainedView(screen);
    strip->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalTo(screen->safeAreaLayoutGuide()->layoutRules().topMargin());
        rule.left().right().equalToSuperview();
        rule.height().equalTo(60);
    });
    auto bar = constrainedView(screen);
    // The guide ends at 812 - 34 = 778, and the bar's bottom edge sits there.
    make(bar, Attr::bottom, eq, screen->safeAreaLayoutGuide(), Attr::bottom, 1, 0);
    make(bar, Attr::left, eq, screen, Attr::left, 1, 0);
    fixed(bar, Attr::width, 10);
    fixed(bar, Attr::height, 10);
    window->layoutIfNeeded();
    // The screen covers the window completely and so takes over its insets in full.
    EXPECT_EQ(screen->safeAreaInsets(), (UIEdgeInsets { 44, 0, 34, 0 }));
    EXPECT_EQ(strip->frame(), CGRect(0, 44, 375, 60));
    EXPECT_EQ(bar->frame().maxY(), 778);
    // A view lower down only keeps the part of the inset that covers it.
    EXPECT_EQ(strip->safeAreaInsets(), (UIEdgeInsets {}));
    // The guide's height is 812 - 44 - 34 = 734.
    EXPECT_EQ(screen->safeAreaLayoutGuide()->layoutFrame(), CGRect(0, 44, 375, 734));
}

TEST(AutoLayoutTest, AnchorsMakeTheSameConstraints)
{
    auto root = UIView::create({ 0, 0, 100, 100 });
    auto a = constrainedView(root);
    auto b = constrainedView(root);
    NSLayoutConstraint::activate({
        a->topAnchor().constraintEqualTo(root->topAnchor(), 10),
        a->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 10),
        a->widthAnchor().constraintEqualToConstant(30),
        a->heightAnchor().constraintEqualTo(a->widthAnchor(), 0.5, 0),
        b->topAnchor().constraintEqualTo(a->bottomAnchor(), 4),
        b->leadingAnchor().constraintEqualTo(a->leadingAnchor()),
        b->widthAnchor().constraintGreaterThanOrEqualToConstant(40),
        b->heightAnchor().constraintEqualToConstant(5),
    });
    root->layoutIfNeeded();
    // The height is tied to the view's own width: 30 * 0.5 + 0 = 15.
    EXPECT_EQ(a->frame(), CGRect(10, 10, 30, 15));
    // 10 + 15 + 4 = 29. The width has just a lower bound, so it is not checked for an exact value.
    EXPECT_EQ(b->frame().origin, CGPoint(10, 29));
    EXPECT_GE(b->frame().width(), 40);
}

TEST(AutoLayoutTest, VisualFormatSpansTheSuperview)
{
    auto bar = UIView::create({ 0, 0, 320, 44 });
    auto border = UIView::create();
    border->translatesAutoresizingMaskIntoConstraints = false;
    bar->addSubview(border);
    auto constraints
        = NSLayoutConstraint::constraintsWithVisualFormat("H:|[border]|", 0, {}, { { "border", border } });
    ASSERT_EQ(constraints.size(), 2u);
    // The format gives back constraints that are not installed; addConstraints is what makes them
    // count.
    EXPECT_FALSE(constraints[0]->isActive());
    bar->addConstraints(constraints);
    bar->addConstraint(NSLayoutConstraint::create(border, Attr::height, eq, {}, Attr::notAnAttribute, 1, 2));
    bar->addConstraint(NSLayoutConstraint::create(border, Attr::bottom, eq, bar, Attr::bottom, 1, 2));
    bar->layoutIfNeeded();
    // The bottom edge lies 2 points below the bar, so the 2-point border starts at 44, right under
    // it.
    EXPECT_EQ(border->frame(), CGRect(0, 44, 320, 2));

    auto a = constrainedView(bar);
    auto b = constrainedView(bar);
    auto column = NSLayoutConstraint::constraintsWithVisualFormat(
        "V:|-(top)-[a(==10)]-4-[b(>=6)]-(top)-|", 0, { { "top", 8 } }, { { "a", a }, { "b", b } });
    // The space at the top, the height of a, the gap of 4, the minimum height of b and the space
    // at the bottom.
    EXPECT_EQ(column.size(), 5u);
    NSLayoutConstraint::activate(column);
    bar->layoutIfNeeded();
    EXPECT_EQ(a->frame().minY(), 8);
    EXPECT_EQ(b->frame().minY(), 22);
    // a runs from 8 to 18, b starts at 18 + 4 = 22 and must end at 44 - 8 = 36. That makes 14,
    // which satisfies the minimum of 6.
    EXPECT_EQ(b->frame().height(), 14);
}

TEST(AutoLayoutTest, UnreadableVisualFormatsGiveOneLineAndNothing)
{
    auto bar = UIView::create({ 0, 0, 320, 44 });
    auto border = constrainedView(bar);
    // An unknown view name, a dash without a number, a bracket left open and a metric that is not
    // in the table.
    for (std::string format : { "H:|[missing]|", "H:|-[border]-|", "H:|[border", "H:|-(x)-[border]|" }) {
        // A new capture for each format keeps the count of one line from mixing with the others.
        Foundation::ConsoleCapture capture;
        EXPECT_TRUE(
            NSLayoutConstraint::constraintsWithVisualFormat(format, 0, {}, { { "border", border } }).empty())
            << format;
        EXPECT_EQ(capture.lines().size(), 1u) << format;
    }
}

TEST(AutoLayoutTest, FittingSizeFollowsContent)
{
    // A cell's content: a 40-point row above a label whose text sets the height.
    auto content = UIView::create({ 0, 0, 320, 10 });
    // Turned off so that the present height of 10 does not hold the content back while its fitting
    // size is worked out.
    content->translatesAutoresizingMaskIntoConstraints = false;
    auto header = constrainedView(content);
    auto body = SizedView::create({ 100, 23 });
    content->addSubview(body);
    make(header, Attr::top, eq, content, Attr::top, 1, 0);
    make(header, Attr::left, eq, content, Attr::left, 1, 0);
    make(header, Attr::right, eq, content, Attr::right, 1, 0);
    fixed(header, Attr::height, 40);
    make(body, Attr::top, eq, header, Attr::bottom, 1, 8);
    make(body, Attr::left, eq, content, Attr::left, 1, 0);
    make(body, Attr::bottom, eq, content, Attr::bottom, 1, -8);
    // The width of 320 is required, while the height of 0 is asked for at the weakest level, so
    // the content decides it.
    CGSize size = content->systemLayoutSizeFitting(
        { 320, 0 }, UILayoutPriority::required, UILayoutPriority::fittingSizeLevel);
    // The chain from top to bottom adds up to 40 + 8 + 23 + 8 = 79.
    EXPECT_EQ(size, CGSize(320, 79));
    EXPECT_EQ(content->frame().size, CGSize(320, 10)) << "fitting changes no frame";
}

TEST(AutoLayoutTest, UpdateConstraintsRunsSubviewsFirstBeforeSolving)
{
    std::vector<std::string> order;
    class Recorder : public UIView {
    public:
        Recorder(std::string name, std::vector<std::string>& order)
            : UIView({})
            , m_name(std::move(name))
            , m_order(order)
        { }
        void updateConstraints() override { m_order.push_back(m_name); }

    private:
        std::string m_name;
        // Refers to the test's own vector, which is declared before the views and so outlives
        // them.
        std::vector<std::string>& m_order;
    };
    auto root = std::make_shared<Recorder>("root", order);
    root->setFrame({ 0, 0, 10, 10 });
    auto child = std::make_shared<Recorder>("child", order);
    root->addSubview(child);
    root->layoutIfNeeded();
    EXPECT_EQ(order, (std::vector<std::string> { "child", "root" }));
    root->layoutIfNeeded();
    // The second pass finds no request pending and calls neither view again.
    EXPECT_EQ(order.size(), 2u) << "once, until asked again";
    root->setNeedsUpdateConstraints();
    // Runs the pending update without a layout pass.
    root->updateConstraintsIfNeeded();
    EXPECT_EQ(order.back(), "root");
}
