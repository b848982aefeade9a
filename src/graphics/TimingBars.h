// The frame's timing sections for the frame-statistics overlay: named spans
// of the frame, opened and closed around the work they time, kept in a fixed
// table so that a section costs two clock readings and no allocation.
#pragma once

#include <cstdint>

constexpr int32_t kTimingSectionCount = 1024;

struct TimingSection
{
    int64_t start = 0; // microseconds
    int64_t end = 0;
    uint32_t colour = 0; // ARGB
    const char* name = "";
};

struct TimingBarsContext
{
    TimingSection sections[kTimingSectionCount];
    int32_t count = 0;
    // Indices of the open stored sections, innermost last.
    int32_t open[kTimingSectionCount] = {};
    int32_t depth = 0;
    // Sections begun after the table was full and not yet ended: their Ends
    // close nothing, so the stored sections keep their own ends.
    int32_t droppedOpen = 0;
    int64_t frameStart = 0;
    bool started = false;
    uint32_t textureChangesAtStart = 0; // the texture-change count when the frame began
};
extern TimingBarsContext g_TimingBars;

// Back to the values of process start (tests).
void TimingBars_Clear();
// A new frame of sections (the scene's begin); its first section is "Total".
void TimingBars_Reset();
// Opens a section; a frame that was not started is started first. Names
// must outlive the frame (the callers pass literals).
void TimingBars_Begin(uint32_t colour, const char* name);
// Closes the innermost open section.
void TimingBars_End();
// Texture binds of the frame so far.
uint32_t TimingBars_TextureBinds();

// Opens a section for the life of the object.
class TimingSectionScope
{
  public:
    TimingSectionScope(uint32_t colour, const char* name) { TimingBars_Begin(colour, name); }
    ~TimingSectionScope() { TimingBars_End(); }
    TimingSectionScope(const TimingSectionScope&) = delete;
    TimingSectionScope& operator=(const TimingSectionScope&) = delete;
};
