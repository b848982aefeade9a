// A harvest broken off before enough was taken.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_DialogFirstResource_Cancelled(CInstance* self, CInstance* other, ScriptValue& result,
                                                      int, ScriptValue**)
{
    Say(self, other, LineKind::Interrupting, dialogtext::DialogFirstResource_Cancelled[0]);
    return &result;
}
