#pragma once

namespace Kasels {

// How one time period lies against another, read as "this period ... the other".
enum class Relation {
    after,
    startTouching,
    startInside,
    insideStartTouching,
    enclosingStartTouching,
    enclosing,
    enclosingEndTouching,
    exactMatch,
    inside,
    insideEndTouching,
    endInside,
    endTouching,
    before,
    none,
};

} // namespace Kasels
