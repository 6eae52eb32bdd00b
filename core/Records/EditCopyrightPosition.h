#pragma once

// The corner of the picture the watermark is drawn in. Kept in a `Kasel` as its raw text.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Kasels {

enum class EditCopyrightPosition {
    topLeft,
    topRight,
    bottomRight,
    bottomLeft,
};

// "topLeft", "topRight", "bottomRight" or "bottomLeft".
std::string rawValue(EditCopyrightPosition);
// One of the four raw texts, exactly; anything else gives nothing.
std::optional<EditCopyrightPosition> editCopyrightPositionFromRawValue(std::string_view);
bool copyrightPositionRawValueEquals(EditCopyrightPosition, EditCopyrightPosition);

} // namespace Kasels

template <> struct std::hash<Kasels::EditCopyrightPosition> {
    std::size_t operator()(Kasels::EditCopyrightPosition position) const noexcept
    {
        return std::hash<std::string>()(Kasels::rawValue(position));
    }
};
