#include "platform/uikit/UIView.h"

#include <gtest/gtest.h>

using namespace UIKit;

TEST(ViewGeometry, FrameAndBounds)
{
    auto view = UIView::create({ 10, 20, 100, 50 });
    EXPECT_EQ(view->frame(), CGRect(10, 20, 100, 50));
    EXPECT_EQ(view->bounds(), CGRect(0, 0, 100, 50));
    EXPECT_EQ(view->center(), CGPoint(60, 45));
}
