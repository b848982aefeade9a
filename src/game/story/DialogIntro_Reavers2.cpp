// First Reaver world: the attack.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

// A box still open from an earlier line is destroyed first, so this text replaces it at once.
ScriptValue* qbl_Script_DialogIntro_Reavers2(CInstance* self, CInstance* other, ScriptValue& result, int,
                                             ScriptValue**)
{
    Say(self, other, LineKind::Interrupting, dialogtext::DialogIntro_Reavers2[0]);
    return &result;
}
