#pragma once

// What the edit rows share: the caret and chip tint and the inset of their content.
#include "platform/uikit/UIColor.h"

#include <memory>

namespace Kasels::EditCellStyle {

inline constexpr UIKit::CGFloat sideInset = 16;

inline const std::shared_ptr<UIKit::UIColor>& tintColor()
{
    static auto color = UIKit::UIColor::create(0.565, 0.075, 0.996, 1);
    return color;
}

} // namespace Kasels::EditCellStyle
