// An alien shot down: regret while they are still peaceful (the first four
// lines), defiance once they are hostile (the last four).

#include <cmath>

#include "core/MathEpsilon.h"
#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_DialogAlienKilled(CInstance* self, CInstance* other, ScriptValue& result, int,
                                          ScriptValue**)
{
    const bool peaceful = std::abs(Real(Global(global::hostile))) <= g_MathEpsilon;
    SayAny(self, other, LineKind::Interrupting, dialogtext::DialogAlienKilled,
           peaceful ? kRegretfulKillLines : kDefiantKillLines, kKillLinesEach);
    return &result;
}
