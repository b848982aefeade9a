// The indicator first shows life nearby.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

// Say's answer is dropped here, so the caller cannot tell from result whether the line showed.
ScriptValue* qbl_Script_DialogIntro_Indicator1(CInstance* self, CInstance* other, ScriptValue& result, int,
                                               ScriptValue**)
{
    Say(self, other, LineKind::Interrupting, dialogtext::DialogIntro_Indicator1[0]);
    return &result;
}
