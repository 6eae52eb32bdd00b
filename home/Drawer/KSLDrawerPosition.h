#pragma once

// Where the photo drawer rests, from lowest to highest.
namespace Kasels {

enum class KSLDrawerPosition {
    collapsed,
    partiallyRevealed,
    moreRevealed,
    open,
};

} // namespace Kasels
