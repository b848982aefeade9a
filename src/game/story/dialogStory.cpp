// The opening narration, typed by the story text box. No lander is needed:
// the story room has none.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_dialogStory(CInstance* self, CInstance* other, ScriptValue& result, int,
                                    ScriptValue**)
{
    ShowLine(self, other, res::oTextboxStory, dialogtext::dialogStory);
    return &result;
}
