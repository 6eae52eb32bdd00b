#pragma once

// Rounds chosen corners of a view by masking it with a rounded-rect shape over its bounds; call it
// on every layout so the mask follows the view's size.
#include "platform/uikit/UIView.h"

namespace Kasels {

// `corners` are UIRectCorner flags.
void roundCorners(UIKit::UIView& view, unsigned corners, UIKit::CGFloat radius);

} // namespace Kasels
