// Flight A climb: the fear of being the last.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_DialogIntro_Floating2(CInstance* self, CInstance* other, ScriptValue& result, int,
                                              ScriptValue**)
{
    Say(self, other, LineKind::Interrupting, dialogtext::DialogIntro_Floating2[0]);
    return &result;
}
