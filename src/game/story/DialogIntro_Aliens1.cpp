// First alien world: sentient life.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

// Passes its table's first entry to Say as an Interrupting line; script arguments go unread and
// result is returned unwritten.
ScriptValue* qbl_Script_DialogIntro_Aliens1(CInstance* self, CInstance* other, ScriptValue& result, int,
                                            ScriptValue**)
{
    Say(self, other, LineKind::Interrupting, dialogtext::DialogIntro_Aliens1[0]);
    return &result;
}
