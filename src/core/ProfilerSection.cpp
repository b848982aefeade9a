/*
 * Keeps the profiling flag and a copy of the installed hooks, and forwards section pushes and
 * pops, which do nothing while their hook is null.
 */
#include "core/ProfilerSection.h"

#include "core/BuiltInFunction.h"

bool g_ProfilingActive = false;

void Profiling_SetActive(bool active)
{
    // Only a switch from off to on counts; repeating true changes nothing.
    if (active && !g_ProfilingActive) Function_NoteChange();
    g_ProfilingActive = active;
}

namespace
{

ProfilerHooks s_hooks;

} // namespace

void Profiler_SetHooks(const ProfilerHooks& hooks)
{
    s_hooks = hooks;
}

void Profiler_PushSection(uint32_t kind, uint32_t id)
{
    if (s_hooks.push != nullptr) s_hooks.push(kind, id);
}

void Profiler_PopSection()
{
    if (s_hooks.pop != nullptr) s_hooks.pop();
}
