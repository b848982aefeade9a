// The indicator: reach the planet and land.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_DialogIntro_Indicator2(CInstance* self, CInstance* other, ScriptValue& result, int,
                                               ScriptValue**)
{
    Say(self, other, LineKind::Interrupting, dialogtext::DialogIntro_Indicator2[0]);
    return &result;
}
