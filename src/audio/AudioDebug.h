// The audio debug overlay: one line per playing source with its buffer,
// queue counts, gain and play position, and a box per queued buffer. The
// frame-statistics overlay draws the items; this side only lays them out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AudioOverlayItem
{
    enum class Kind
    {
        OutlinedText, // text over an outline of outlineColour
        Text,
        Rectangle,
    };
    Kind kind = Kind::Text;
    int x = 0;
    int y = 0;
    int width = 0; // rectangles only
    int height = 0;
    std::string text;
    uint32_t colour = 0;
    uint32_t outlineColour = 0;
};

// The width of a text in the overlay's font.
using OverlayTextWidth = int (*)(const char* text);

// The overlay flag word shows the audio overlay alone (on) or nothing (off).
void Audio_SetDebug(bool on);
// Shows the sync group overlay for a group (-1: nothing).
void Audio_SyncGroupDebug(int group);
std::vector<AudioOverlayItem> Audio_DrawDebug(OverlayTextWidth textWidth);
// The sync group overlay of the group chosen for it (nothing for none).
std::vector<AudioOverlayItem> Audio_DrawSyncDebug();
