// Built-in variables of score, lives and health with their captions and show
// flags, and the cursor sprite. Losing the last life or the last health
// performs the matching Other event on every live instance.

#include "core/BuiltInVariableRows.h"
#include "world/BuiltInVariableTables.h"
#include "world/RunState.h"

namespace
{

bool GV_Score(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, g_RunState.score);
}
// The value goes through Var_Round before it is kept, so score holds the rounded number. It is a
// plain store: unlike lives and health, no RunState call stands between the script and the field.
bool SV_Score(CInstance*, int, const ScriptValue* in)
{
    g_RunState.score = Var_Round(Var_Real(in));
    return true;
}

bool GV_Lives(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, g_RunState.lives);
}
// Rounds first, then goes through RunState_SetLives instead of writing g_RunState.lives, because a
// change of lives may have to perform an event. A direct store here would skip that.
bool SV_Lives(CInstance*, int, const ScriptValue* in)
{
    RunState_SetLives(Var_Round(Var_Real(in)));
    return true;
}

bool GV_Health(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, g_RunState.health);
}
// Health is handed on unrounded, so 12.5 reaches RunState_SetHealth as 12.5, where the lives
// setter would round it first.
bool SV_Health(CInstance*, int, const ScriptValue* in)
{
    RunState_SetHealth(Var_Real(in));
    return true;
}

bool GV_ShowScore(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, g_RunState.showScore);
}
bool SV_ShowScore(CInstance*, int, const ScriptValue* in)
{
    // The flag comes from Var_FlagAbove, not from a test against zero. captionSet is raised
    // whichever way the flag turns out, and of the three show setters only this one raises it.
    g_RunState.showScore = Var_FlagAbove(Var_Real(in));
    g_RunState.captionSet = true;
    return true;
}

bool GV_ShowLives(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, g_RunState.showLives);
}
bool SV_ShowLives(CInstance*, int, const ScriptValue* in)
{
    g_RunState.showLives = Var_FlagAbove(Var_Real(in));
    return true;
}

bool GV_ShowHealth(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, g_RunState.showHealth);
}
bool SV_ShowHealth(CInstance*, int, const ScriptValue* in)
{
    g_RunState.showHealth = Var_FlagAbove(Var_Real(in));
    return true;
}

bool GV_CaptionScore(CInstance*, int, ScriptValue* out)
{
    return Var_OutHolderText(out, g_RunState.captionScore);
}
// Captions are kept in holders, so the setter passes the field's address to Var_ShareHolder and
// the getter reads it back through Var_OutHolderText. The lives and health captions work the same
// way.
bool SV_CaptionScore(CInstance*, int, const ScriptValue* in)
{
    Var_ShareHolder(&g_RunState.captionScore, in);
    return true;
}

bool GV_CaptionLives(CInstance*, int, ScriptValue* out)
{
    return Var_OutHolderText(out, g_RunState.captionLives);
}
bool SV_CaptionLives(CInstance*, int, const ScriptValue* in)
{
    Var_ShareHolder(&g_RunState.captionLives, in);
    return true;
}

bool GV_CaptionHealth(CInstance*, int, ScriptValue* out)
{
    return Var_OutHolderText(out, g_RunState.captionHealth);
}
bool SV_CaptionHealth(CInstance*, int, const ScriptValue* in)
{
    Var_ShareHolder(&g_RunState.captionHealth, in);
    return true;
}

bool GV_CursorSprite(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, g_RunState.cursorSprite);
}
// Only the rounded index is stored; no sprite is looked up at this point.
bool SV_CursorSprite(CInstance*, int, const ScriptValue* in)
{
    g_RunState.cursorSprite = Var_Round(Var_Real(in));
    return true;
}

// Each row is the script name, then the getter, then the setter.
const BuiltInRow kScoreRows[] = {
    {"score", GV_Score, SV_Score},
    {"lives", GV_Lives, SV_Lives},
    {"health", GV_Health, SV_Health},
};

const BuiltInRow kScoreDisplayRows[] = {
    {"cursor_sprite", GV_CursorSprite, SV_CursorSprite},
    {"show_score", GV_ShowScore, SV_ShowScore},
    {"show_lives", GV_ShowLives, SV_ShowLives},
    {"show_health", GV_ShowHealth, SV_ShowHealth},
    {"caption_score", GV_CaptionScore, SV_CaptionScore},
    {"caption_lives", GV_CaptionLives, SV_CaptionLives},
    {"caption_health", GV_CaptionHealth, SV_CaptionHealth},
};

} // namespace

// The row arrays are local to this file, so other code reaches them through these two objects.
const BuiltInRowTable g_ScoreRows = kScoreRows;
const BuiltInRowTable g_ScoreDisplayRows = kScoreDisplayRows;
