#include "world/RunState.h"

#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "graphics/DrawContext.h"
#include "world/Event.h"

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

void RunState_SetLives(int32_t lives)
{
    const int32_t old = g_RunState.lives;
    g_RunState.lives = lives;
    if (old >= 1 && lives < 1) Perform_Event_All(EVENT_OTHER, OTHER_NO_MORE_LIVES);
}

void RunState_SetHealth(double health)
{
    const double old = g_RunState.health;
    g_RunState.health = health;
    if (old > 0 && health <= 0) Perform_Event_All(EVENT_OTHER, OTHER_NO_MORE_HEALTH);
}
