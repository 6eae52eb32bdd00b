/*
 * Checks how views mark, order and run their layout, and how tint and class-wide defaults reach
 * the views of a tree. The tests build small trees, change something and compare frames, marks,
 * colours or the journal, a shared list to which each recording view adds its name when it is laid
 * out. Changes leave marks and layoutIfNeeded() works them off, so several tests run one pass and
 * clear the journal first, to see just what a later change causes.
 */
#include "platform/uikit/UIAppearance.h"
#include "platform/uikit/UIView.h"

#include <gtest/gtest.h>

using namespace UIKit;

namespace {

std::vector<std::string> journal;

// Records its layout passes; lays its one subview out at half its width.
class RecordingView : public UIView {
public:
    static std::shared_ptr<RecordingView> create(std::string name, const CGRect& frame = {})
    {
        auto view = std::shared_ptr<RecordingView>(new RecordingView(frame));
        view->name = std::move(name);
        return view;
    }
    std::string name;
    int tintChanges { 0 };
    void layoutSubviews() override
    {
        // Logged before the subview is resized, so the superview comes first in the journal even
        // if resizing were to lay the subview out at once.
        journal.push_back(name);
        if (!subviews().empty())
            subviews().front()->setFrame({ 0, 0, bounds().size.width / 2, 10 });
    }
    CGSize sizeThatFits(CGSize) const override { return { 42, 24 }; }
    void tintColorDidChange() override { ++tintChanges; }

private:
    using UIView::UIView;
};

class LayoutTest : public testing::Test {
protected:
    void SetUp() override { journal.clear(); }
};

} // namespace

TEST_F(LayoutTest, APassLaysOutMarkedViewsTopDownOnce)
{
    auto root = RecordingView::create("root", { 0, 0, 100, 100 });
    auto child = RecordingView::create("child");
    auto grandchild = RecordingView::create("grandchild");
    root->addSubview(child);
    child->addSubview(grandchild);
    // Child and grandchild start with empty frames and get their widths during the pass: 100 / 2 =
    // 50, then 50 / 2 = 25. The 25 depends on the child being laid out after the root has sized
    // it.
    root->layoutIfNeeded();
    EXPECT_EQ(journal, (std::vector<std::string> { "root", "child", "grandchild" }));
    EXPECT_EQ(child->frame(), CGRect(0, 0, 50, 10));
    EXPECT_EQ(grandchild->frame(), CGRect(0, 0, 25, 10)) << "a size set during the pass is laid out in it";

    journal.clear();
    root->layoutIfNeeded();
    EXPECT_TRUE(journal.empty()) << "nothing is marked any more";
}

TEST_F(LayoutTest, ResizingMarksTheViewMovingDoesNot)
{
    auto root = RecordingView::create("root", { 0, 0, 100, 100 });
    auto child = RecordingView::create("child", { 0, 0, 10, 10 });
    root->addSubview(child);
    root->layoutIfNeeded();
    journal.clear();

    child->setCenter({ 70, 70 });
    // The first pass left the child at 50 × 10, so this frame changes the origin alone.
    child->setFrame({ 20, 20, 50, 10 });
    root->layoutIfNeeded();
    EXPECT_TRUE(journal.empty());

    // The wider root is marked, and its pass sets the child's width to 100 instead of 50, which
    // marks the child in time for the same pass.
    root->setBounds({ 0, 0, 200, 100 });
    root->layoutIfNeeded();
    EXPECT_EQ(journal, (std::vector<std::string> { "root", "child" }));
}

TEST_F(LayoutTest, LayoutIfNeededOnASubviewStartsAtTheHighestMarkedAncestor)
{
    auto root = RecordingView::create("root", { 0, 0, 100, 100 });
    auto child = RecordingView::create("child");
    root->addSubview(child);
    root->layoutIfNeeded();
    journal.clear();

    root->setNeedsLayout();
    child->setNeedsLayout();
    // The root's pass may still resize the child, so the root has to go first although the call is
    // made on the child.
    child->layoutIfNeeded();
    EXPECT_EQ(journal, (std::vector<std::string> { "root", "child" }));
}

TEST_F(LayoutTest, AddingAndRemovingSubviewsMarksTheSuperview)
{
    auto root = RecordingView::create("root", { 0, 0, 100, 100 });
    root->layoutIfNeeded();
    auto child = UIView::create();
    root->addSubview(child);
    EXPECT_TRUE(root->needsLayout());
    // Clears the mark left by adding; without this pass the last check would succeed whatever
    // removal does.
    root->layoutIfNeeded();
    child->removeFromSuperview();
    EXPECT_TRUE(root->needsLayout());
}

TEST_F(LayoutTest, SizeToFitKeepsTheOrigin)
{
    auto view = RecordingView::create("view", { 5, 6, 100, 100 });
    view->sizeToFit();
    EXPECT_EQ(view->frame(), CGRect(5, 6, 42, 24));
    EXPECT_EQ(UIView::create()->intrinsicContentSize(),
        CGSize(UIView::noIntrinsicMetric, UIView::noIntrinsicMetric));
}

TEST_F(LayoutTest, AutoresizingSharesTheChangeAmongFlexibleParts)
{
    struct Case {
        unsigned mask;
        CGRect expected;
    };
    // The superview grows from 100 × 100 to 200 × 150; the subview starts at (10, 20, 50, 30).
    const Case cases[] = {
        { UIViewAutoresizing::none, { 10, 20, 50, 30 } },
        { UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight, { 10, 20, 150, 80 } },
        { UIViewAutoresizing::flexibleLeftMargin, { 110, 20, 50, 30 } },
        // In proportion to the margins: 10 and 40 share 100 as 20 and 80.
        { UIViewAutoresizing::flexibleLeftMargin | UIViewAutoresizing::flexibleRightMargin,
            { 30, 20, 50, 30 } },
    };
    for (const auto& c : cases) {
        auto root = UIView::create({ 0, 0, 100, 100 });
        auto child = UIView::create({ 10, 20, 50, 30 });
        child->autoresizingMask = c.mask;
        root->addSubview(child);
        // Resizing the superview triggers the autoresizing, so the mask and the tree must be in
        // place first. The extra 100 in width goes to the width alone (50 + 100 = 150) or to the
        // left margin alone (10 + 100 = 110); the extra 50 in height gives 30 + 50 = 80.
        root->setFrame({ 0, 0, 200, 150 });
        EXPECT_EQ(child->frame(), c.expected) << "mask " << c.mask;
    }

    auto root = UIView::create({ 0, 0, 100, 100 });
    auto constrained = UIView::create({ 10, 20, 50, 30 });
    constrained->autoresizingMask = UIViewAutoresizing::flexibleWidth;
    // With the flag left on, flexibleWidth would stretch the view to 150, as in the table above.
    constrained->translatesAutoresizingMaskIntoConstraints = false;
    root->addSubview(constrained);
    root->setFrame({ 0, 0, 200, 100 });
    EXPECT_EQ(constrained->frame(), CGRect(10, 20, 50, 30)) << "views under constraints are not autoresized";
}

TEST(Tint, IsInheritedUntilAViewSetsItsOwn)
{
    auto root = UIView::create();
    auto child = RecordingView::create("child");
    auto grandchild = RecordingView::create("grandchild");
    root->addSubview(child);
    child->addSubview(grandchild);
    EXPECT_EQ(grandchild->tintColor(), UIColor::systemBlue());
    // Taken as a baseline, so notifications sent while the tree was built do not count.
    int before = grandchild->tintChanges;

    auto red = UIColor::create(1, 0, 0, 1);
    root->setTintColor(red);
    EXPECT_EQ(grandchild->tintColor(), red);
    EXPECT_EQ(grandchild->tintChanges, before + 1);

    auto green = UIColor::create(0, 1, 0, 1);
    child->setTintColor(green);
    // The child's own tint now stands between the root and the grandchild, so this change must not
    // show there.
    root->setTintColor(UIColor::create(0, 0, 1, 1));
    EXPECT_EQ(grandchild->tintColor(), green) << "the nearer tint wins";

    // With no superview left to inherit from, the grandchild falls back to the default; the green
    // was looked up, not kept.
    grandchild->removeFromSuperview();
    EXPECT_EQ(grandchild->tintColor(), UIColor::systemBlue());
}

namespace {

class CropLine : public UIView {
public:
    static std::shared_ptr<CropLine> create() { return std::shared_ptr<CropLine>(new CropLine(CGRect {})); }

private:
    using UIView::UIView;
};

} // namespace

TEST(Appearance, ClassDefaultsApplyWhenAViewEntersATreeUnlessItsOwnerSetTheValue)
{
    // Defaults are shared state, so they are reset here and again at the end to keep them from
    // carrying over between tests.
    UIAppearance::reset();
    auto white = UIColor::create(1, 0.5);
    UIAppearance::forClass<CropLine>().backgroundColor = white;
    auto root = UIView::create();

    auto line = CropLine::create();
    EXPECT_EQ(line->backgroundColor(), nullptr) << "not before it enters a tree";
    root->addSubview(line);
    EXPECT_EQ(line->backgroundColor(), white);

    auto own = CropLine::create();
    auto red = UIColor::create(1, 0, 0, 1);
    // Set before the view enters the tree, the moment at which the class default would otherwise
    // be applied.
    own->setBackgroundColor(red);
    root->addSubview(own);
    EXPECT_EQ(own->backgroundColor(), red);

    auto plain = UIView::create();
    root->addSubview(plain);
    EXPECT_EQ(plain->backgroundColor(), nullptr) << "other classes are untouched";
    UIAppearance::reset();
}
