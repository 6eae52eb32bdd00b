#pragma once

// How lists measure the rows, headers and footers that size themselves: through auto layout when
// the view's content is laid out by constraints, else through sizeThatFits.
#include "platform/uikit/UIView.h"

namespace UIKit::ListMeasuring {

// Whether the view or anything inside it has constraints installed.
bool usesConstraints(UIView&);
// The height `view` needs at `width`: the constraints' smallest fitting height with the width held,
// or sizeThatFits of the width.
CGFloat fittingHeight(UIView&, CGFloat width);

} // namespace UIKit::ListMeasuring
