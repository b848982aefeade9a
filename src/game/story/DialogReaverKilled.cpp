// A Reaver shot down: the same defiance as for a hostile alien (the last four
// of the alien lines).

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_DialogReaverKilled(CInstance* self, CInstance* other, ScriptValue& result, int,
                                           ScriptValue**)
{
    SayAny(self, other, LineKind::Interrupting, dialogtext::DialogAlienKilled, kDefiantKillLines,
           kKillLinesEach);
    return &result;
}
