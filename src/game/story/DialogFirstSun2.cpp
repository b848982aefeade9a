// A star burns the lander. One of its lines at random.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_DialogFirstSun2(CInstance* self, CInstance* other, ScriptValue& result, int,
                                        ScriptValue**)
{
    SayAny(self, other, LineKind::Interrupting, dialogtext::DialogFirstSun2);
    return &result;
}
