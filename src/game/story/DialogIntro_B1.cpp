// Flight A climb: oxygen on the nearby planets.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_DialogIntro_B1(CInstance* self, CInstance* other, ScriptValue& result, int,
                                       ScriptValue**)
{
    Say(self, other, LineKind::Interrupting, dialogtext::DialogIntro_B1[0]);
    return &result;
}
