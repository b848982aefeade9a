/*
 * Records nested, timed sections of a frame in a fixed table, with a stack of indices that matches
 * each end to the innermost open begin. TimingBars_Reset starts the frame and opens a first
 * section around the rest.
 */
#include "graphics/TimingBars.h"

#include "graphics/TextureRecord.h"
#include "graphics/VertexBatch.h"
#include "platform/Clock.h"

TimingBarsContext g_TimingBars;

void TimingBars_Clear()
{
    g_TimingBars.count = 0;
    g_TimingBars.depth = 0;
    g_TimingBars.droppedOpen = 0;
    g_TimingBars.frameStart = 0;
    g_TimingBars.started = false;
    g_TimingBars.textureChangesAtStart = 0;
}

void TimingBars_Reset()
{
    TimingBarsContext& t = g_TimingBars;
    t.depth = 0;
    t.droppedOpen = 0;
    // Set before TimingBars_Begin runs below, or that call would reset again without end.
    t.started = true;
    t.frameStart = Platform_ClockMicroseconds();
    t.count = 0;
    t.textureChangesAtStart = GR_D3D_TextureChanges();
    g_VertexBatch.drawCalls = 0;
    TimingBars_Begin(0xFF000080u, "Total");
}

void TimingBars_Begin(uint32_t colour, const char* name)
{
    TimingBarsContext& t = g_TimingBars;
    if (!t.started) TimingBars_Reset();
    if (t.count >= kTimingSectionCount)
    {
        ++t.droppedOpen;
        return;
    }
    TimingSection& section = t.sections[t.count];
    t.open[t.depth++] = t.count++;
    section.start = Platform_ClockMicroseconds();
    section.end = section.start;
    section.colour = colour;
    section.name = name;
}

void TimingBars_End()
{
    TimingBarsContext& t = g_TimingBars;
    // Dropped sections began after the table filled, so they are the innermost ones and have to be
    // ended first.
    if (t.droppedOpen > 0)
    {
        --t.droppedOpen;
        return;
    }
    if (t.depth == 0) return;
    t.sections[t.open[--t.depth]].end = Platform_ClockMicroseconds();
}

uint32_t TimingBars_TextureBinds()
{
    return GR_D3D_TextureChanges() - g_TimingBars.textureChangesAtStart;
}
