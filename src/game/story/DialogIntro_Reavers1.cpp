// First Reaver world: aggressive lifeforms.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

// As long as a lander exists, open text boxes are destroyed before this line's own box is created.
ScriptValue* qbl_Script_DialogIntro_Reavers1(CInstance* self, CInstance* other, ScriptValue& result, int,
                                             ScriptValue**)
{
    Say(self, other, LineKind::Interrupting, dialogtext::DialogIntro_Reavers1[0]);
    return &result;
}
