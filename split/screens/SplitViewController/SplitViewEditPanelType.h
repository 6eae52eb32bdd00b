#pragma once

// The split screen's edit panel kinds, in button order. Kept as their names.
#include <optional>
#include <string>
#include <string_view>

namespace Kasels {

enum class SplitViewEditPanelType {
    rotate,
    grid,
    metadata,
    watermarks,
};

// "rotate", "grid", "metadata" or "watermarks".
std::string rawValue(SplitViewEditPanelType);
// Exactly one of the four names; anything else gives nothing.
std::optional<SplitViewEditPanelType> splitViewEditPanelTypeFromRawValue(std::string_view);

} // namespace Kasels
