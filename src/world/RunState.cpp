#include "world/RunState.h"

#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "graphics/DrawContext.h"

RunState g_RunState;

void RunState_Init()
{
    RunState_Free();
    g_RunState.captionScore = new SharedString("Score: '");
    g_RunState.captionLives = new SharedString("Lives: ");
    g_RunState.captionHealth = new SharedString("Health: ");
    g_ViewCurrent = 0;
    ApplicationSurface = kNoApplicationSurface;
}

void RunState_Free()
{
    SharedString_ReleaseIfAny(g_RunState.captionScore);
    SharedString_ReleaseIfAny(g_RunState.captionLives);
    SharedString_ReleaseIfAny(g_RunState.captionHealth);
    g_RunState = RunState{};
    ApplicationSurface = kNoApplicationSurface;
}
