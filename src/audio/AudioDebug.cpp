/*
 * Turns the state of the audio sources into a list of texts and rectangles for the overlay.
 * Audio_DrawDebug asks the library about each playing source and lays its values out in columns,
 * and AddQueueBoxes puts the queued buffers to their right; g_OggAudio fills the sync group list.
 * The two switches write the same flag word, so choosing either overlay replaces the other.
 */
#include "audio/AudioDebug.h"

#include <cstdio>

#include "audio/Audio.h"
#include "audio/OggAudio.h"
#include "audio/backend/AudioLibrary.h"
#include "core/RunnerOptions.h"

namespace
{

constexpr uint32_t kOverlayAudio = 16;
constexpr uint32_t kOverlaySyncGroup = 32;
constexpr int kFirstLineY = 100;
constexpr int kLineHeight = 14;
constexpr int kBoxWidth = 100;
constexpr int kBoxSpacing = 105;
constexpr uint32_t kOutline = 0x0FF00000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kMarker = 0xFF0000FF;

// The format must take exactly one int; a result longer than 31 characters is cut short.
std::string Format(const char* format, int value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

void AddValue(std::vector<AudioOverlayItem>& items, int x, int y, const char* format, int value)
{
    items.push_back(
        {AudioOverlayItem::Kind::OutlinedText, x, y, 0, 0, Format(format, value), kWhite, kOutline});
}

// The queued buffers as boxes, with the play position marked in the first.
void AddQueueBoxes(std::vector<AudioOverlayItem>& items, int x, int y, int queued, int sampleOffset,
                   const al::BufferInfo& bound)
{
    // Boxes are 100 wide and start 105 apart, which leaves a gap of 5: box 2 starts at x + 210.
    for (int i = 0; i < queued; ++i)
    {
        const int boxX = x + i * kBoxSpacing;
        items.push_back({AudioOverlayItem::Kind::Rectangle, boxX, y, kBoxWidth, kLineHeight, {}, kWhite, 0});
        items.push_back({AudioOverlayItem::Kind::Text, boxX + 40, y, 0, 0, Format("%d", i), kMarker, 0});
        // The size test also keeps the division below from dividing by zero.
        if (i == 0 && bound.size > 0)
        {
            // Samples become bytes, then a share of the box width. With 16-bit stereo, offset 2500
            // in a 40000-byte buffer gives 2500 * 100 * 2 * 2 / 40000 = 25. The product is 64-bit
            // because long buffers would overflow an int.
            const int64_t markerX =
                int64_t{sampleOffset} * kBoxWidth * (bound.bits / 8) * bound.channels / bound.size;
            items.push_back({AudioOverlayItem::Kind::Rectangle,
                             boxX + static_cast<int>(markerX),
                             y,
                             1,
                             kLineHeight,
                             {},
                             kMarker,
                             0});
        }
    }
}

} // namespace

void Audio_SetDebug(bool on)
{
    g_RunnerOptions.overlayFlags = on ? kOverlayAudio : 0;
}

void Audio_SyncGroupDebug(int group)
{
    // Group -1 clears the whole word, the audio overlay's flag included.
    g_RunnerOptions.overlayFlags = group != -1 ? kOverlaySyncGroup : 0;
    g_OggAudio.SetSyncGroupDebug(group);
}

std::vector<AudioOverlayItem> Audio_DrawDebug(OverlayTextWidth textWidth)
{
    std::vector<AudioOverlayItem> items;
    const int w3 = textWidth("MMM");
    const int w5 = textWidth("MMMMM");
    const int w8 = textWidth("MMMMMMMM");
    int y = kFirstLineY;
    for (uint32_t source : g_Audio.sources)
    {
        // Skipped sources leave no blank line, since y only moves on after a drawn one.
        if (al::GetSourceState(source) != al::SourceState::Playing) continue;
        const uint32_t buffer = al::GetSourceBuffer(source);
        const int processed = al::GetBuffersProcessed(source);
        const int queued = al::GetBuffersQueued(source);
        const int sampleOffset = al::GetSourceSampleOffset(source);
        const int x1 = w8 + 10;
        const int x2 = x1 + w8;
        const int x3 = x2 + w3;
        const int x4 = x3 + w3;
        const int x5 = x4 + w5;
        AddValue(items, 10, y, "%d", static_cast<int>(source));
        AddValue(items, x1, y, "%d", static_cast<int>(buffer));
        AddValue(items, x2, y, "%d", processed);
        AddValue(items, x3, y, "%d", queued);
        // The gain is shown as a whole number scaled by 65536, so 0.5 reads 32768.
        AddValue(items, x4, y, "%d", static_cast<int>(al::GetSourceGain(source) * 65536.0f));
        AddValue(items, x5, y, "%08x", sampleOffset);
        AddQueueBoxes(items, x5 + w8, y, queued, sampleOffset, al::GetBufferInfo(buffer));
        y += kLineHeight;
    }
    // A source without a bound buffer answers errors for its buffer's fields.
    al::GetError();
    return items;
}

std::vector<AudioOverlayItem> Audio_DrawSyncDebug()
{
    std::vector<AudioOverlayItem> items;
    g_OggAudio.DrawSyncDebug(items, kLineHeight);
    return items;
}
