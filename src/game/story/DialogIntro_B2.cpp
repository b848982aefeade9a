// Flight A climb: it can be extracted, fuel drilled.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_DialogIntro_B2(CInstance* self, CInstance* other, ScriptValue& result, int,
                                       ScriptValue**)
{
    Say(self, other, LineKind::Interrupting, dialogtext::DialogIntro_B2[0]);
    return &result;
}
