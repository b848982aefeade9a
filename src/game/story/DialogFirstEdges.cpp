// The lander strays to the room's edge: too far off course.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_DialogFirstEdges(CInstance* self, CInstance* other, ScriptValue& result, int,
                                         ScriptValue**)
{
    Say(self, other, LineKind::QuietNoSequence, dialogtext::DialogFirstEdges[0]);
    return &result;
}
