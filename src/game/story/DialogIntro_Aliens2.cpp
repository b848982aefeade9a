// First alien world: an advanced civilisation.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

// Requests entry 0 outright, with no random pick or game-state check here, then returns the
// address of the caller's result.
ScriptValue* qbl_Script_DialogIntro_Aliens2(CInstance* self, CInstance* other, ScriptValue& result, int,
                                            ScriptValue**)
{
    Say(self, other, LineKind::Interrupting, dialogtext::DialogIntro_Aliens2[0]);
    return &result;
}
