// Flight A climb: the silence.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

// Without a lander Say stops before it closes or opens a box, so the script then shows nothing.
ScriptValue* qbl_Script_DialogIntro_Floating1(CInstance* self, CInstance* other, ScriptValue& result, int,
                                              ScriptValue**)
{
    Say(self, other, LineKind::Interrupting, dialogtext::DialogIntro_Floating1[0]);
    return &result;
}
