/*
 * Decides whether a pilot line may show and puts it on screen. Say looks for a lander, lets
 * ClearTheWay apply the rule of the line's kind, then has ShowLine create the box and fill element
 * 0 of global str_. That element is shared, so an older box still showing element 0 changes to the
 * new text too.
 */
#include "game/story/DialogLine.h"

#include "core/WithIterator.h"

bool LanderExists(CInstance* self, CInstance* other)
{
    return Real(Call(fn::instance_number, self, other, res::oLander)) >= 1;
}

bool TextboxOpen(CInstance* self, CInstance* other)
{
    return Truth(Call(fn::instance_exists, self, other, res::oTextbox));
}

bool ClearTheWay(CInstance* self, CInstance* other, LineKind kind)
{
    switch (kind)
    {
    case LineKind::Quiet:
        return !TextboxOpen(self, other);
    case LineKind::QuietNoSequence:
        return !TextboxOpen(self, other) && !Truth(Call(fn::instance_exists, self, other, res::oDialog));
    case LineKind::Interrupting:
        WithInstances(self, other, res::oTextbox, [&] { Call(fn::instance_destroy, self, other); });
        return true;
    case LineKind::Unconditional:
        return true;
    }
    return false;
}

void ShowLine(CInstance* self, CInstance* other, int boxObject, const char* text)
{
    Var(self, var::a) = Call(fn::instance_create, self, other, Get(self, builtin::view_xview, 0),
                             Get(self, builtin::view_yview, 0), boxObject);
    Global(global::str_).ElementForWrite(0) = UnitValue(text);
}

bool Say(CInstance* self, CInstance* other, LineKind kind, const char* text)
{
    // The order matters: with no lander the test ends here, before an interrupting kind can
    // destroy the open boxes.
    if (!LanderExists(self, other) || !ClearTheWay(self, other, kind)) return false;
    ShowLine(self, other, res::oTextbox, text);
    return true;
}

int PickVariant(CInstance* self, CInstance* other, int count)
{
    // irandom includes its upper bound, so a count of 4 draws from 0 to 3.
    return Int(Call(fn::irandom, self, other, count - 1));
}
