// First harvestable world: its ecosystem can be taken.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_DialogIntro_Terra2(CInstance* self, CInstance* other, ScriptValue& result, int,
                                           ScriptValue**)
{
    Say(self, other, LineKind::Interrupting, dialogtext::DialogIntro_Terra2[0]);
    return &result;
}
