// Flight A opening, third line: the compass.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_DialogIntro_3(CInstance* self, CInstance* other, ScriptValue& result, int,
                                      ScriptValue**)
{
    Say(self, other, LineKind::Interrupting, dialogtext::DialogIntro_3[0]);
    return &result;
}
