// Test helper: a profiled frame, open for one scope, and the calls the
// profiler's tree counts for a named section wherever it was entered.
#pragma once

#include <cstdint>

#include "core/ProfilerSection.h"
#include "vm/Profiler.h"

class ProfiledFrame
{
  public:
    ProfiledFrame()
    {
        Profiler::Start(nullptr, 0);
        Profiler::SetEnabled(true);
        Profiler::BeginFrame();
    }
    ~ProfiledFrame() { Profiler::Free(); }
    ProfiledFrame(const ProfiledFrame&) = delete;
    ProfiledFrame& operator=(const ProfiledFrame&) = delete;

    static uint64_t Calls(ProfilerNamedSection id)
    {
        const uint32_t key = uint32_t(PROFILE_NAMED) << 28 | id;
        uint64_t calls = 0;
        for (const ProfilerNode& node : g_Profiler.nodes)
            if (node.key == key) calls += node.calls;
        return calls;
    }
};
