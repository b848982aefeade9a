/*
 * Draws a random entry point outside view 0 and a random heading inward, both keyed by the same
 * side number.
 */
#include "game/worldgen/ViewEntry.h"

#include "game/control/ViewRect.h"

namespace
{
// Each base is the heading straight across less half the spread: from the top, straight down is
// 270, so 270 - 40 = 230.
constexpr double kHeadingBase[kViewSides] = {230, 50, 320, 140};
constexpr double kHeadingSpread = 80;

// A point along the middle half of a span.
double MiddleHalf(CInstance* self, CInstance* other, double start, double length)
{
    // With start 100 and length 800 this gives 300 to 700.
    return start + length * 0.25 + Real(Call(fn::random, self, other, length * 0.5));
}
} // namespace

EntryPoint ViewEntryPoint(CInstance* self, CInstance* other, int side, double outside)
{
    const ViewRect view = ViewZero(self);
    switch (side)
    {
    case 0:
        return {MiddleHalf(self, other, view.left, view.width), view.top - outside};
    case 1:
        return {MiddleHalf(self, other, view.left, view.width), view.Bottom() + outside};
    case 2:
        return {view.left - outside, MiddleHalf(self, other, view.top, view.height)};
    default:
        return {view.Right() + outside, MiddleHalf(self, other, view.top, view.height)};
    }
}

double ViewEntryHeading(CInstance* self, CInstance* other, int side)
{
    // The side indexes the table directly, so it must be 0 to 3.
    return kHeadingBase[side] + Real(Call(fn::random, self, other, kHeadingSpread));
}
