#pragma once

// What the edit rows share: the caret and chip tint and the inset of their content.
#include "platform/uikit/NSAttributedString.h"
#include "platform/uikit/UIColor.h"

#include <memory>
#include <optional>
#include <string>

namespace Kasels::EditCellStyle {

inline constexpr UIKit::CGFloat sideInset = 16;

inline const std::shared_ptr<UIKit::UIColor>& tintColor()
{
    static auto color = UIKit::UIColor::create(0.565, 0.075, 0.996, 1);
    return color;
}

// A row's label as its text field's placeholder, dimmed white; none without a label.
inline std::optional<UIKit::NSAttributedString> placeholder(const std::optional<std::string>& label)
{
    if (!label)
        return std::nullopt;
    UIKit::TextAttributes attributes;
    attributes.foregroundColor = UIKit::UIColor::create(1, 0.3);
    return UIKit::NSAttributedString(*label, attributes);
}

} // namespace Kasels::EditCellStyle
