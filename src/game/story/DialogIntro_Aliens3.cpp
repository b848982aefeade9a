// First alien world, nothing provoked: they let the ship pass.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_DialogIntro_Aliens3(CInstance* self, CInstance* other, ScriptValue& result, int,
                                            ScriptValue**)
{
    Say(self, other, LineKind::Interrupting, dialogtext::DialogIntro_Aliens3[0]);
    return &result;
}
