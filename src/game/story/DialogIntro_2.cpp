// Flight A opening, second line: the long way to go.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_DialogIntro_2(CInstance* self, CInstance* other, ScriptValue& result, int,
                                      ScriptValue**)
{
    Say(self, other, LineKind::Interrupting, dialogtext::DialogIntro_2[0]);
    return &result;
}
