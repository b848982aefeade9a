#pragma once
// The debug overlay drawn over every frame after the game's own drawing: the
// frame-rate line with the frame's timing bars, the banner with the runner's
// and the game's version, a two-entry menu, and the audio debug displays.
// It draws through the vertex batch in the game's default window size; the
// banner and the menu are opened by tap sequences on a 10 x 10 grid.

#include <cstdint>

// Reference frame time: the full width of the timing bar (four frames at 60 a second).
constexpr float kTimingReferenceMicroseconds = 66666.664f;

// One tap of a sequence: target cell x (bits 0-7), y (bits 8-15), tolerance (bits 16-23).
constexpr uint32_t TapTarget(uint32_t x, uint32_t y, uint32_t tolerance)
{
    return x | y << 8 | tolerance << 16;
}

struct DebugOverlayContext
{
    int32_t bannerProgress = 0;
    int32_t menuProgress = 0;
    float barHeight = 0.0f; // the debug font's line height + 2
    int32_t fontTexture = -1;
};
extern DebugOverlayContext g_DebugOverlay;

// Back to the values of process start (tests).
void DebugOverlay_Reset();
// The debug font's texture (made once) and the bar height.
void DebugOverlay_Init();
// Every frame, from the end of the scene.
void DebugOverlay_Frame();
// The left-button releases that open and close the banner and the menu.
void DebugOverlay_HandleInput();
// One tap at (x, y) in overlay pixels; true when it completes the sequence.
bool TapSequence_Step(int32_t x, int32_t y, int32_t& progress, const uint32_t* sequence, int32_t length);
void TimingBars_Draw();
void DebugBanner_Draw();
void DebugOverlay_DrawRect(float x, float y, float width, float height, uint32_t colour);
// Answers the width drawn.
float DebugFont_DrawText(float x, float y, float xscale, float yscale, uint32_t colour, const char* text,
                         int32_t limit);
float DebugFont_TextWidth(const char* text, int32_t limit);
float DebugOverlay_DrawText(float x, float y, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
float DebugOverlay_DrawTextOutlined(float x, float y, uint32_t outline, uint32_t colour, const char* format,
                                    ...) __attribute__((format(printf, 5, 6)));
float DebugOverlay_DrawTextCentred(float y, float width, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
