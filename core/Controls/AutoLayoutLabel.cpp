/*
 * Hands the label its laid-out width after each layout pass, so that its wrapped height is
 * measured for that width.
 */
#include "core/Controls/AutoLayoutLabel.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<AutoLayoutLabel> AutoLayoutLabel::create(const CGRect& frame)
{
    return std::shared_ptr<AutoLayoutLabel>(new AutoLayoutLabel(frame));
}

void AutoLayoutLabel::layoutSubviews()
{
    UILabel::layoutSubviews();
    setPreferredMaxLayoutWidth(bounds().width());
}

} // namespace Kasels
