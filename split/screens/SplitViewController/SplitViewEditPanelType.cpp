/*
 * Turns edit panel kinds into names and back through one table, indexed in one direction and
 * searched in the other.
 */
#include "split/screens/SplitViewController/SplitViewEditPanelType.h"

#include <array>

namespace Kasels {

namespace {

// Rows must keep the enumerators' order, because rawValue uses the value as index: metadata is 2,
// so row 2 holds "metadata".
constexpr std::array<std::pair<SplitViewEditPanelType, std::string_view>, 4> names { {
    { SplitViewEditPanelType::rotate, "rotate" },
    { SplitViewEditPanelType::grid, "grid" },
    { SplitViewEditPanelType::metadata, "metadata" },
    { SplitViewEditPanelType::watermarks, "watermarks" },
} };

} // namespace

std::string rawValue(SplitViewEditPanelType type)
{
    return std::string(names[static_cast<std::size_t>(type)].second);
}

std::optional<SplitViewEditPanelType> splitViewEditPanelTypeFromRawValue(std::string_view text)
{
    for (auto& [type, name] : names) {
        if (name == text)
            return type;
    }
    return std::nullopt;
}

} // namespace Kasels
