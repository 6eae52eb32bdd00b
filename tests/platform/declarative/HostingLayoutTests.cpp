// The hosting controller lays a page out as the declarative framework does: stacks give fixed children
// what they ask, then share the rest with flexible children and spacers; modifiers wrap.
#include "platform/declarative/UIHostingController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/UIControl.h"
#include "platform/uikit/UILabel.h"

#include <gtest/gtest.h>

using namespace Declarative;
using UIKit::CGRect;
using UIKit::UIColor;

namespace {

std::unique_ptr<HostedNode> place(const View& page, CGRect frame)
{
    // Build creates the tree of nodes and their views, place then gives them frames, so frames are
    // meaningful only after both. The caller must keep the returned node while it looks at its
    // children.
    auto hosted = HostedNode::build(page.node(), Node(NodeKind::vStack));
    hosted->place(frame);
    return hosted;
}

} // namespace

TEST(DeclarativeLayout, StacksShareTheirRoomAmongFlexibleChildrenAndSpacers)
{
    // The fixed parts are taken off first; the plain Rectangle has no size of its own and gets
    // what is left. The last Spacer stays at its minimum of 5.
    auto page = VStack(HorizontalAlignment::leading, 10,
        {
            Rectangle().frame(50, 20),
            HStack(VerticalAlignment::center, 0, { Rectangle().frame(30, 10), Spacer(), Rectangle().frame(40, 10) }),
            Rectangle(),
            Spacer(5),
        });
    auto hosted = place(page, { 0, 0, 200, 300 });
    auto& children = hosted->children();
    EXPECT_EQ(children[0]->view()->frame(), CGRect(0, 0, 50, 20));
    // The row starts at 20 + 10 spacing and is as wide as the page, because its Spacer takes 200 -
    // 30 - 40 = 130.
    EXPECT_EQ(children[1]->view()->frame(), CGRect(0, 30, 200, 10));
    // Frames are relative to the parent: x is 30 + 130, and y is 0 although the row itself starts
    // at 30.
    EXPECT_EQ(children[1]->children()[2]->view()->frame(), CGRect(160, 0, 40, 10));
    EXPECT_EQ(children[2]->view()->frame(), CGRect(0, 50, 200, 235)) << "300 - 20 - 10 - 5 spacer - 30 spacing";
    EXPECT_EQ(children[3]->view()->frame().height(), 5);
}

TEST(DeclarativeLayout, PaddingFramesBackgroundsAndCapsules)
{
    // Each modifier wraps what stands before it, so the last one, the capsule, is the root of the
    // tree and the Rectangle the innermost node.
    auto page = Rectangle()
                    .fill(UIColor::red())
                    .frame(45, 28)
                    .padding(UIKit::UIEdgeInsets { 1, 2, 3, 4 })
                    .background(UIColor::blue())
                    .clipShapeCapsule();
    auto hosted = place(page, { 0, 0, 300, 300 });
    // Insets are top, left, bottom, right: 45 + 2 + 4 wide and 28 + 1 + 3 high.
    EXPECT_EQ(hosted->sizeThatFits({ 300, 300 }), UIKit::CGSize(51, 32));
    auto& background = hosted->children()[0];
    EXPECT_EQ(background->children()[1]->view()->frame(), CGRect(0, 0, 300, 300)) << "behind, at the content's size";
    auto& padded = background->children()[0];
    // The page was placed at 300 x 300, not at its fitting size, so the insets are taken off that:
    // 300 - 6 by 300 - 4.
    EXPECT_EQ(padded->children()[0]->view()->frame(), CGRect(2, 1, 294, 296));
    // Half the shorter side of the placed frame, so the radius depends on place().
    EXPECT_EQ(hosted->view()->layer()->cornerRadius(), 150);
    EXPECT_TRUE(hosted->view()->clipsToBounds());
}

TEST(DeclarativeLayout, ButtonsRunTheirActionAndEnvironmentValuesAreInherited)
{
    int taps = 0;
    // The font and colour are set on the stack, two levels above the label, and have to pass
    // through the button to reach it.
    auto page = VStack(HorizontalAlignment::center, std::nullopt,
        { Button([&] { ++taps; }, TextVerbatim("Go")) })
                    .font(UIKit::UIFont::systemFont(12))
                    .foregroundColor(UIColor::red());
    auto hosted = place(page, { 0, 0, 100, 100 });
    auto& button = hosted->children()[0];
    auto control = std::dynamic_pointer_cast<UIKit::UIControl>(button->view());
    ASSERT_TRUE(control);
    control->sendActions(UIKit::UIControl::Event::touchUpInside);
    EXPECT_EQ(taps, 1);
    auto label = std::dynamic_pointer_cast<UIKit::UILabel>(button->children()[0]->view());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->font()->pointSize(), 12);
    EXPECT_EQ(label->textColor(), UIColor::red());
    // Touches must go past the label to the control around it, which is what runs the action.
    EXPECT_FALSE(label->isUserInteractionEnabled);
}

TEST(DeclarativeLayout, TheHostRebuildsThePageEachTimeItAppears)
{
    Foundation::RunLoop::main().useVirtualClock(true);
    int builds = 0;
    // The closure counts its own runs and puts the number into the text, so the page shows which
    // build it came from.
    auto host = UIHostingController::create([&] {
        ++builds;
        return TextVerbatim(std::to_string(builds));
    });
    host->loadViewIfNeeded();
    EXPECT_EQ(builds, 1);
    // Loading the view has already built the page, so building again at the first appearance would
    // do the work twice.
    host->viewWillAppear(false);
    EXPECT_EQ(builds, 1) << "the first appearance shows the loaded page";
    host->viewWillAppear(false);
    EXPECT_EQ(builds, 2);
    // The new page must also replace the old one in the host; the counter alone would not show
    // that.
    EXPECT_EQ(host->rootNode()->text, "2");
}
