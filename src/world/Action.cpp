/*
 * Gives the action routines their shared groundwork: placing coordinates, answering conditions and
 * comparing numbers or script values. Placement depends on the global relative flag, so that flag
 * must be set before a helper runs. The particle numbers are global state too, put back to their
 * defaults by one reset. The remaining routines have empty bodies and leave the result untouched;
 * two tables register them by name so that lookups still succeed.
 */
#include "world/Action.h"

#include <cstring>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/ScriptValue.h"
#include "world/Instance.h"

bool g_ActionRelative = false;
ActionParticles g_ActionParticles;

// Changes x and y in place. With self at (100, 50) and the flag set, (8, -8) becomes (108, 42);
// with the flag clear or no self, the pair is already absolute and stays as it is.
void Action_Position(const CInstance* self, float& x, float& y)
{
    if (!g_ActionRelative || self == nullptr) return;
    x += self->x;
    y += self->y;
}

void Action_PositionArgs(const CInstance* self, const ScriptValue* args, int n, float& x, float& y)
{
    x = ZXGF(args, n);
    y = ZXGF(args, n + 1);
    Action_Position(self, x, y);
}

void Action_Answer(ScriptValue& result, bool truth)
{
    result.SetReal(truth ? 1.0 : 0.0);
}

// Code 3 or 4 means equality here, unlike in Action_CompareValues, where those codes select "at
// most" and "at least".
bool Action_Compare(double current, double value, int32_t code)
{
    switch (code)
    {
    case 1:
        return current < value;
    case 2:
        return current > value;
    default:
        return current == value;
    }
}

namespace
{

// Two strings by their bytes; a missing text sorts apart from any present one.
double StringDifference(const ScriptValue& a, const ScriptValue& b)
{
    // A shared string reference is equal without looking at the text.
    if (a.str == b.str) return 0;
    const char* left = a.GetText();
    const char* right = b.GetText();
    if (left == nullptr || right == nullptr) return left == right ? 0 : 1;
    const int order = std::strcmp(left, right);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// The 8-byte payload read as a double, whatever the kind.
double PayloadAsDouble(const ScriptValue& value)
{
    double d = 0;
    // memcpy reads the bits without breaking the aliasing rules and converts nothing.
    std::memcpy(&d, &value.v64, sizeof d);
    return d;
}

} // namespace

// Both kinds of value are reduced to one signed difference, which the code then tests against
// zero. Comparing 3 with 5 gives -2, so codes 1 and 3 hold while 2, 4 and the default fail. A NaN
// difference fails every code.
bool Action_CompareValues(const ScriptValue& a, const ScriptValue& b, int32_t code)
{
    if (a.kind != b.kind)
    {
        Error_Report("Cannot compare arguments.", false);
        return false;
    }
    const double d =
        a.Kind() == VALUE_KIND_STRING ? StringDifference(a, b) : PayloadAsDouble(a) - PayloadAsDouble(b);
    switch (code)
    {
    case 1:
        return d < 0;
    case 2:
        return d > 0;
    case 3:
        return d <= 0;
    case 4:
        return d >= 0;
    default:
        return d == 0;
    }
}

void Action_ResetParticles()
{
    // Only the stored numbers are replaced; no particle system is destroyed here.
    g_ActionParticles = ActionParticles{};
}

// The editor still emits these; they stand for actions that never did
// anything. Each name has its own routine, both spellings of "colour" too.
void F_ActionPathOld(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ActionDrawFont(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ActionDrawFontOld(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ActionFillColor(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ActionFillColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ActionLineColor(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ActionLineColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ActionHighscore(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

namespace
{

// This file's rows of the "Action.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kActionPathOldBuiltIns[] = {
    {"action_path_old", F_ActionPathOld, 3, 0},
};

constexpr FunctionTableEntry kActionFontAndColourBuiltIns[] = {
    {"action_draw_font", F_ActionDrawFont, 1, 0},   {"action_draw_font_old", F_ActionDrawFontOld, 6, 0},
    {"action_fill_color", F_ActionFillColor, 1, 0}, {"action_fill_colour", F_ActionFillColour, 1, 0},
    {"action_line_color", F_ActionLineColor, 1, 0}, {"action_line_colour", F_ActionLineColour, 1, 0},
    {"action_highscore", F_ActionHighscore, 0, 0},
};

} // namespace

// Registered apart from the font and colour run, so the start-up list can place other runs between
// the two.
void InitFunctions_ActionPathOld()
{
    Function_AddTable(kActionPathOldBuiltIns);
}

void InitFunctions_ActionFontAndColour()
{
    Function_AddTable(kActionFontAndColourBuiltIns);
}
