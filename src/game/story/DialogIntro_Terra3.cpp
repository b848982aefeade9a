// First harvestable world: taking too much kills it.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_DialogIntro_Terra3(CInstance* self, CInstance* other, ScriptValue& result, int,
                                           ScriptValue**)
{
    Say(self, other, LineKind::Interrupting, dialogtext::DialogIntro_Terra3[0]);
    return &result;
}
