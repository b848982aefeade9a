#pragma once
// View 0's rectangle as the scripts that test an instance against it read it.

#include "game/GameUnit.h"

struct ViewRect
{
    double left, top, width, height;

    double Right() const { return left + width; }
    double Bottom() const { return top + height; }
    // Strictly inside, widened by a margin on every side.
    bool HoldsStrictly(double x, double y, double margin = 0) const
    {
        return x > left - margin && x < Right() + margin && y > top - margin && y < Bottom() + margin;
    }
};

// View 0 now (view_xview, view_yview, view_wview, view_hview at index 0).
ViewRect ViewZero(CInstance* self);
// View 0's port and view both (0, 0, width, height), the views switched on
// and view 0 shown or not yet.
void SetViewZero(CInstance* self, double width, double height, bool shown);

// The position of an instance.
double XOf(CInstance* instance);
double YOf(CInstance* instance);
