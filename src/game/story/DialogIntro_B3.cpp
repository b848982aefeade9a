// Flight A climb: land slowly.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

// Hands element 0 of its own text table to Say and returns result untouched.
ScriptValue* qbl_Script_DialogIntro_B3(CInstance* self, CInstance* other, ScriptValue& result, int,
                                       ScriptValue**)
{
    Say(self, other, LineKind::Interrupting, dialogtext::DialogIntro_B3[0]);
    return &result;
}
