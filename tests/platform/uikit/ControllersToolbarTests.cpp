// The toolbar lays its items out with flexible and fixed spaces and sends their actions.
#include "TouchSupport.h"

#include "platform/uikit/Controllers/UIToolbar.h"

#include <gtest/gtest.h>

using namespace UIKit;

TEST(ControllersToolbar, FlexibleSpacesShareWhatIsLeft)
{
    auto toolbar = UIToolbar::create({ 0, 0, 390, 44 });
    int deletes = 0;
    auto created = UIBarButtonItem::create("Created", UIBarButtonItem::Style::plain);
    auto fixed = UIBarButtonItem::createWithSystemItem(UIBarButtonItem::SystemItem::fixedSpace);
    fixed->width = 20;
    auto remove = UIBarButtonItem::createWithSystemItem(
        UIBarButtonItem::SystemItem::trash, [&](UIBarButtonItem&) { ++deletes; });
    toolbar->setItems({ fixed, created,
        UIBarButtonItem::createWithSystemItem(UIBarButtonItem::SystemItem::flexibleSpace), remove });
    toolbar->layoutIfNeeded();
    auto& views = toolbar->itemViews();
    ASSERT_EQ(views.size(), 4u);
    // A fixed space has no view but keeps its slot, so indexes match the list given to setItems
    // and the trash item is at 3.
    EXPECT_EQ(views[0], nullptr);
    // The side margin of 8 plus the fixed width of 20 puts the title at 28.
    EXPECT_EQ(views[1]->frame().minX(), 8 + 20);
    // The flexible space takes all the width left over, which pushes the last item against the
    // right margin, at 382.
    EXPECT_NEAR(views[3]->frame().maxX(), 390 - 8, 1e-9);

    TouchSupport::tap(views[3], { 5, 5 });
    EXPECT_EQ(deletes, 1);
    remove->setEnabled(false);
    TouchSupport::tap(toolbar->itemViews()[3], { 5, 5 });
    // The count stays at 1: a disabled item keeps its view but no longer sends its action.
    EXPECT_EQ(deletes, 1);
}
