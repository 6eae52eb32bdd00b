#pragma once

// A thin border under a navigation bar: border views carry the tag 123 and hang just below the
// bar's lower edge, across its whole width. A screen removes old borders before adding one.
#include "platform/uikit/UIView.h"

namespace Kasels {

constexpr int navigationBarBorderTag = 123;

// Removes the bar's direct subviews tagged 123.
void removeBorderViews(UIKit::UIView& navigationBar);
// Adds one border view of the colour and height under the bar.
void addBottomBorder(
    UIKit::UIView& navigationBar, std::shared_ptr<UIKit::UIColor> color, UIKit::CGFloat height);

} // namespace Kasels
