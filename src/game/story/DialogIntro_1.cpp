// Flight A opening, first line. It opens a box even beside one already open.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_DialogIntro_1(CInstance* self, CInstance* other, ScriptValue& result, int,
                                      ScriptValue**)
{
    Say(self, other, LineKind::Unconditional, dialogtext::DialogIntro_1[0]);
    return &result;
}
