#include "core/ProfilerSection.h"

bool g_ProfilingActive = false;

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
