// Flight A climb: a black hole ahead.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_DialogIntro_Obstacle(CInstance* self, CInstance* other, ScriptValue& result, int,
                                             ScriptValue**)
{
    Say(self, other, LineKind::Interrupting, dialogtext::DialogIntro_Obstacle[0]);
    return &result;
}
