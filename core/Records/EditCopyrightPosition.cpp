/*
 * Converts between corners and their stored texts through one table searched in both directions,
 * so the two conversions cannot disagree.
 */
#include "core/Records/EditCopyrightPosition.h"

#include <array>
#include <utility>

namespace Kasels {

namespace {

// A new corner needs a row here and a larger array size.
constexpr std::array<std::pair<EditCopyrightPosition, std::string_view>, 4> s_rawValues { {
    { EditCopyrightPosition::topLeft, "topLeft" },
    { EditCopyrightPosition::topRight, "topRight" },
    { EditCopyrightPosition::bottomRight, "bottomRight" },
    { EditCopyrightPosition::bottomLeft, "bottomLeft" },
} };

} // namespace

std::string rawValue(EditCopyrightPosition position)
{
    for (auto& [corner, text] : s_rawValues) {
        if (corner == position)
            return std::string(text);
    }
    // A value outside the table reads as "topLeft", and so also compares equal to that corner.
    return "topLeft";
}

std::optional<EditCopyrightPosition> editCopyrightPositionFromRawValue(std::string_view text)
{
    for (auto& [corner, raw] : s_rawValues) {
        if (raw == text)
            return corner;
    }
    // The comparison is exact: "TopLeft" gives nothing.
    return std::nullopt;
}

bool copyrightPositionRawValueEquals(EditCopyrightPosition a, EditCopyrightPosition b)
{
    return rawValue(a) == rawValue(b);
}

} // namespace Kasels
