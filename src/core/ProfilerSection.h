// Profiler sections as the instrumented code opens them. The profiler itself
// lies above core; it installs its enter and leave routines here and sets the
// active flag only while a frame is being profiled, so an instrumentation
// point costs one flag test when profiling is off.
#pragma once

#include <cstdint>

// What a section times; the id's meaning depends on the kind.
enum ProfilerKind : uint32_t
{
    PROFILE_BUILTIN = 0, // id: the built-in's index in the function table
    PROFILE_CODE = 1,    // id: the code object's index
    PROFILE_NAMED = 6,   // id: a ProfilerNamedSection
};

// The named sections, by id.
enum ProfilerNamedSection : uint32_t
{
    PROFILE_HANDLE_COLLISION = 0,
    PROFILE_COLLISION_INSTANCE = 1,
    PROFILE_COMPUTE_BOUNDING_BOX = 2,
    PROFILE_PRECISE_COLLISION = 3,
    PROFILE_HANDLE_STEP = 4,
    PROFILE_HANDLE_INSTANCE_MOVEMENT = 5,
    PROFILE_PHYSICS_WORLD_UPDATE = 6,
    PROFILE_UPDATE_ACTIVE_LISTS = 7,
    PROFILE_HANDLE_ALARM = 8,
    PROFILE_HANDLE_MOUSE = 9,
    PROFILE_HANDLE_OTHER = 10,
    PROFILE_PARTICLE_UPDATE = 11,
    PROFILE_DRAW_ROOM = 12,
    PROFILE_DRAW_THE_ROOM = 13,
    PROFILE_GRAPHICS_FLUSH = 14,
    PROFILE_SPRITE_DRAW = 15,
    PROFILE_SPRITE_DRAW_SIMPLE = 16,
    PROFILE_SOUND_TICK = 17,
    PROFILE_PROCESS_MESSAGES = 18,
    PROFILE_MAINLOOP_PROCESS = 19,
    PROFILE_ROOM_SPEED_SYNC = 20,
    PROFILE_DO_A_STEP = 21,
    PROFILE_ROUND_TRIP = 22,
    PROFILE_PROFILE_CODE = 23,
    PROFILE_TICK_DEBUGGER = 24,
    PROFILE_START_FRAME = 25,
    PROFILE_END_FRAME = 26,
    PROFILE_NAMED_COUNT = 27,
};

// Set by the profiler while a frame is profiled (Profiling_SetActive);
// read by every instrumentation point before it opens a section.
extern bool g_ProfilingActive;
// Switches g_ProfilingActive. A start counts as a change of the built-in
// function table (FunctionRecords::changes): a call that kept a built-in's
// record from before goes the timed way from then on.
void Profiling_SetActive(bool active);

struct ProfilerHooks
{
    void (*push)(uint32_t kind, uint32_t id) = nullptr;
    void (*pop)() = nullptr;
};
void Profiler_SetHooks(const ProfilerHooks& hooks);

// Open and close a section through the installed profiler.
void Profiler_PushSection(uint32_t kind, uint32_t id);
void Profiler_PopSection();

// A section open for the lifetime of the object, when profiling was active
// as it began. It closes only what it opened, so a profiler switched on in
// the middle never pops a section it did not push; and only while profiling
// is still active, so the time a paused game is held inside the section
// counts nowhere (the next frame starts from an empty section stack).
class ProfilerSection
{
  public:
    ProfilerSection(uint32_t kind, uint32_t id) : open_(g_ProfilingActive)
    {
        if (open_) Profiler_PushSection(kind, id);
    }
    explicit ProfilerSection(ProfilerNamedSection id) : ProfilerSection(PROFILE_NAMED, id) {}
    ~ProfilerSection()
    {
        if (open_ && g_ProfilingActive) Profiler_PopSection();
    }
    ProfilerSection(const ProfilerSection&) = delete;
    ProfilerSection& operator=(const ProfilerSection&) = delete;

  private:
    bool open_;
};

// Runs `work`, inside a section when profiling is active. For the hottest
// points (every built-in call): with profiling off the flag test is all they
// pay, with no section object kept alive across the work.
template <typename Work> inline void Profiler_Timed(uint32_t kind, uint32_t id, Work&& work)
{
    if (g_ProfilingActive) [[unlikely]]
    {
        const ProfilerSection section(kind, id);
        work();
        return;
    }
    work();
}
