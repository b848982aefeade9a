// A planet harvested bare: one line for each planet stripped before it,
// darker each time. Past the twelfth the pilot has nothing left to say.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_DialogFirstResourceAll(CInstance* self, CInstance* other, ScriptValue& result, int,
                                               ScriptValue**)
{
    if (const char* line = LineByCount(dialogtext::DialogFirstResourceAll, Real(Global(global::threat))))
        Say(self, other, LineKind::Quiet, line);
    return &result;
}
