/*
 * Draws the debug overlay over the finished frame and handles the clicks that open and operate it.
 * Once a frame the timing is closed, the frame counted, a released button looked at, and then the
 * parts whose flags are set are drawn between a begin and an end step that swap the drawing state.
 * The flags live in g_RunnerOptions.overlayFlags, so the command line and clicks switch the same
 * things. Secret-free tap sequences on a ten by ten grid open the banner and then its menu. Text
 * comes from a built-in font through one shared routine, and shapes go into the vertex batch.
 */
#include "runner/DebugOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <utility>
#include <vector>

#include "assets/Font.h"
#include "audio/AudioDebug.h"
#include "core/GameHeader.h"
#include "core/RunnerOptions.h"
#include "graphics/DebugFontData.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "graphics/TimingBars.h"
#include "graphics/Transform.h"
#include "graphics/Vertex.h"
#include "graphics/VertexBatch.h"
#include "runner/FrameStats.h"
#include "runner/InputState.h"
#include "runner/MainLoop.h"
#include "runner/Window.h"
#include "world/Room.h"

DebugOverlayContext g_DebugOverlay;

namespace
{

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr int32_t kTabWidth = 64;
constexpr int32_t kGridCells = 10;

// Corners clockwise from the top left, then the top edge again.
constexpr uint32_t kBannerSequence[] = {TapTarget(0, 0, 1), TapTarget(9, 0, 1), TapTarget(9, 9, 1),
                                        TapTarget(0, 9, 1), TapTarget(0, 0, 1), TapTarget(9, 0, 1),
                                        TapTarget(9, 9, 1)};
// The centre, then the edge middles, then the centre once more.
constexpr uint32_t kMenuSequence[] = {TapTarget(5, 5, 1), TapTarget(5, 0, 1), TapTarget(9, 5, 1),
                                      TapTarget(5, 9, 1), TapTarget(0, 5, 1), TapTarget(5, 5, 1),
                                      TapTarget(0, 0, 1), TapTarget(5, 5, 1)};

// The drawing state the overlay replaces and puts back.
struct SavedDrawState
{
    Matrix44 view, projection, world;
    int32_t viewport[4];
    float depth;
};
// There is one saved state, so a begin and end pair must not be nested: a second begin would
// overwrite what the first one kept.
SavedDrawState g_saved;

float OverlayWidth()
{
    return float(g_GameHeader.width);
}
float OverlayHeight()
{
    return float(g_GameHeader.height);
}

uint32_t SwapRedBlue(uint32_t colour)
{
    // Alpha and green stay in place while the outer two bytes change sides: 0xFF112233 becomes
    // 0xFF332211.
    return (colour & 0xFF00FF00u) | (colour & 0xFFu) << 16 | (colour >> 16 & 0xFFu);
}

VertexPCT* ReserveQuads(int32_t kind, int32_t count, D3DTextureRecord* texture)
{
    return reinterpret_cast<VertexPCT*>(VertexBatch_Reserve(kind, texture, sizeof(VertexPCT), count));
}

void PutQuad(VertexPCT* v, float x1, float y1, float x2, float y2, float z, uint32_t colour, float u1 = 0,
             float v1 = 0, float u2 = 0, float v2 = 0)
{
    // Two triangles, top left, top right, bottom left and then top right, bottom right, bottom
    // left, so that both wind the same way. The caller must have reserved six vertices.
    v[0] = {x1, y1, z, colour, u1, v1};
    v[1] = {x2, y1, z, colour, u2, v1};
    v[2] = {x1, y2, z, colour, u1, v2};
    v[3] = {x2, y1, z, colour, u2, v1};
    v[4] = {x2, y2, z, colour, u2, v2};
    v[5] = {x1, y2, z, colour, u1, v2};
}

// Null for a character outside the font's range. In a glyph, bytes 0 and 1 are its place in the
// font image, and bytes 2 and 3 its width and height.
const uint8_t* Glyph(unsigned char c)
{
    if (c < kDebugFontFirst || c > kDebugFontLast) return nullptr;
    return kDebugFontGlyphs[c - kDebugFontFirst];
}

float Advance(unsigned char c)
{
    const uint8_t* glyph = Glyph(c);
    // A character without a glyph takes the width of a space, so the font's range has to include
    // the space.
    return glyph != nullptr ? float(glyph[2]) : float(Glyph(' ')[2]);
}

float DrawFormatted(float x, float y, uint32_t colour, const char* format, va_list args)
{
    char text[512];
    // Text is cut to 511 bytes and a NUL.
    std::vsnprintf(text, sizeof text, format, args);
    return DebugFont_DrawText(x, y, 1.0f, 1.0f, colour, text, int32_t(sizeof text));
}

// The overlay mouse position: window pixels scaled to the room (or to
// view 0's port when the room shows views).
void OverlayMouse(float* x, float* y)
{
    float width = OverlayWidth(), height = OverlayHeight();
    if (g_RunRoom != nullptr)
    {
        const CView& first = g_RunRoom->views[0];
        const bool port = g_RunRoom->viewsEnabled && first.enabled;
        // With a room 640 wide in a client area 1280 wide, the window position 320 becomes 160.
        // Without a running room the size from the game header is used.
        width = float(port ? first.wport : g_RunRoom->width);
        height = float(port ? first.hport : g_RunRoom->height);
    }
    // A client size of zero is replaced by 1 to keep the division below defined.
    const float clientWidth = float(g_Window.clientWidth > 0 ? g_Window.clientWidth : 1);
    const float clientHeight = float(g_Window.clientHeight > 0 ? g_Window.clientHeight : 1);
    *x = float(IO_MouseWindowX(0)) * width / clientWidth;
    *y = float(IO_MouseWindowY(0)) * height / clientHeight;
}

// The edges themselves count as outside.
bool Inside(float x, float y, float left, float top, float right, float bottom)
{
    return x > left && x < right && y > top && y < bottom;
}

void DrawAudioItems(const std::vector<AudioOverlayItem>& items)
{
    for (const AudioOverlayItem& item : items)
    {
        switch (item.kind)
        {
        case AudioOverlayItem::Kind::OutlinedText:
            DebugOverlay_DrawTextOutlined(float(item.x), float(item.y), item.outlineColour, item.colour, "%s",
                                          item.text.c_str());
            break;
        case AudioOverlayItem::Kind::Text:
            DebugOverlay_DrawText(float(item.x), float(item.y), item.colour, "%s", item.text.c_str());
            break;
        case AudioOverlayItem::Kind::Rectangle:
            DebugOverlay_DrawRect(float(item.x), float(item.y), float(item.width), float(item.height),
                                  item.colour);
            break;
        }
    }
}

// Handed to Audio_DrawDebug as its measuring function, so that its layout uses the widths of the
// font the items are drawn with. INT32_MAX leaves the NUL as the only end.
int AudioTextWidth(const char* text)
{
    return int(DebugFont_TextWidth(text, INT32_MAX));
}

void DebugOverlay_BeginDraw()
{
    // Vertices still waiting in the batch belong to the game's transforms and have to be drawn
    // before those are replaced.
    GraphicsFlush();
    GR_D3D_GetTransform(kTransformView, g_saved.view);
    GR_D3D_GetTransform(kTransformProjection, g_saved.projection);
    GR_D3D_GetTransform(kTransformWorld, g_saved.world);
    std::copy(std::begin(g_Transform.viewport), std::end(g_Transform.viewport), g_saved.viewport);
    g_saved.depth = GR_Depth;
    const GraphicsDeviceContext& g = g_GraphicsDevice;
    GR_SetViewport(0, 0, g.backBufferWidth, g.backBufferHeight);
    Matrix44 m;
    // The negative height turns y downwards, and the translation below moves (0, 0) to the top
    // left corner. Its z of 16000 puts the small depths used by the overlay between the near plane
    // at 1 and the far plane at 32000.
    Matrix44_BuildOrtho(m, OverlayWidth(), -OverlayHeight(), 1.0f, 32000.0f);
    GR_D3D_SetTransform(kTransformProjection, m);
    Matrix44_BuildTranslation(m, -OverlayWidth() / 2.0f, -OverlayHeight() / 2.0f, 16000.0f);
    GR_D3D_SetTransform(kTransformView, m);
    Matrix44_BuildTranslation(m, 0.0f, 0.0f, 0.0f);
    GR_D3D_SetTransform(kTransformWorld, m);
}

void DebugOverlay_EndDraw()
{
    // The overlay's own vertices have to leave the batch while its transforms are still set.
    GraphicsFlush();
    GR_SetViewport(g_saved.viewport[0], g_saved.viewport[1], g_saved.viewport[2], g_saved.viewport[3]);
    GR_D3D_SetTransform(kTransformWorld, g_saved.world);
    GR_D3D_SetTransform(kTransformProjection, g_saved.projection);
    GR_D3D_SetTransform(kTransformView, g_saved.view);
    GR_Depth = g_saved.depth;
}

} // namespace

void DebugOverlay_Reset()
{
    // Replaces the whole context, tap progress included, so DebugOverlay_Init has to run again
    // before text is drawn.
    g_DebugOverlay = DebugOverlayContext{};
}

void DebugOverlay_Init()
{
    const CFontQB* font = GR_Text_DefaultFont();
    // A default font without a page entry leaves -1 as the texture number.
    g_DebugOverlay.fontTexture = font->pageEntry != nullptr ? font->pageEntry->texture : -1;
    g_DebugOverlay.barHeight = float(font->lineHeight + 2);
}

bool TapSequence_Step(int32_t x, int32_t y, int32_t& progress, const uint32_t* sequence, int32_t length)
{
    // On an overlay 640 wide, x = 600 gives 600 / 640 * 10 = 9.375, which is cell 9, the last
    // column.
    const auto cellX = int32_t(float(x) / OverlayWidth() * float(kGridCells));
    const auto cellY = int32_t(float(y) / OverlayHeight() * float(kGridCells));
    // A click beyond the grid neither advances nor resets the sequence.
    if (cellX < 0 || cellX >= kGridCells || cellY < 0 || cellY >= kGridCells) return false;
    const uint32_t target = sequence[progress];
    // A target packs the column in its low byte, the row in the next and the tolerance in the
    // third. With a target of column 5 and a tolerance of 1, columns 4 to 6 are accepted.
    const int32_t tolerance = int32_t(target >> 16 & 0xFF);
    if (std::abs(cellX - int32_t(target & 0xFF)) > tolerance ||
        std::abs(cellY - int32_t(target >> 8 & 0xFF)) > tolerance)
    {
        // A miss starts the sequence over, and the missed tap itself is not tried as the first
        // step.
        progress = 0;
        return false;
    }
    if (++progress < length) return false;
    // Progress returns to zero on completion too, so it stays a valid index into the sequence for
    // the next call.
    progress = 0;
    return true;
}

void DebugOverlay_HandleInput()
{
    // Acts on the release, so one click counts once however long the button is held.
    if (IO_Button_Released(1, 0) == 0) return;
    float x = 0, y = 0;
    OverlayMouse(&x, &y);
    uint32_t& flags = g_RunnerOptions.overlayFlags;
    DebugOverlayContext& o = g_DebugOverlay;
    // Each stage returns on its own, so one click does one thing: with the banner closed it can
    // only advance the banner sequence, and the menu can be opened only while the banner shows.
    if ((flags & kOverlayBanner) == 0)
    {
        if (TapSequence_Step(int32_t(x), int32_t(y), o.bannerProgress, kBannerSequence,
                             int32_t(std::size(kBannerSequence))))
            flags |= kOverlayBanner;
        return;
    }
    const float w = OverlayWidth();
    // The box lies over the CLOSE text of DebugBanner_Draw. Closing hides the banner and the menu,
    // but the frame rate and audio displays stay as they were set.
    if (Inside(x, y, w - 80, 81, w - 16, 95))
    {
        flags &= ~(kOverlayBanner | kOverlayMenu);
        return;
    }
    if ((flags & kOverlayMenu) != 0)
    {
        // These two boxes match the places where DebugBanner_Draw writes the FPS and AUDIO lines;
        // moving the text means moving them as well.
        if (Inside(x, y, 11, 11, 73, 25))
            flags ^= kOverlayFrameRate;
        else if (Inside(x, y, 10, 30, 10 + 64, 30 + 16))
            flags ^= kOverlayAudioDebug;
        return;
    }
    if (TapSequence_Step(int32_t(x), int32_t(y), o.menuProgress, kMenuSequence,
                         int32_t(std::size(kMenuSequence))))
        flags |= kOverlayMenu;
}

void DebugOverlay_Frame()
{
    TimingBarsContext& t = g_TimingBars;
    // Covers a frame whose timing was not started beforehand, so that the end call has a start to
    // close.
    if (!t.started) TimingBars_Reset();
    TimingBars_End();
    // Section 0 spans the frame; the time spent presenting is added because it is measured
    // separately.
    const TimingSection& total = t.sections[0];
    const int32_t rate = FrameStats_CountFrame(total.end - total.start + g_GraphicsDevice.presentTime);
    // Runs before the flags are copied, so a display switched by this click already changes in
    // this frame. Counting and input go on even when nothing is drawn.
    DebugOverlay_HandleInput();
    const uint32_t flags = g_RunnerOptions.overlayFlags;
    // The menu flag is absent because the menu is drawn as part of the banner.
    if ((flags & (kOverlayBanner | kOverlayFrameRate | kOverlayAudioDebug | kOverlaySyncDebug)) != 0)
    {
        DebugOverlay_BeginDraw();
        if ((flags & kOverlayFrameRate) != 0)
        {
            TimingBars_Draw();
            DebugOverlay_DrawTextOutlined(0, 0, kBlack, kWhite, "%dfps\t\t(%d)(%d)", rate,
                                          int32_t(TimingBars_TextureBinds()), g_VertexBatch.drawCalls);
        }
        if ((flags & kOverlayBanner) != 0) DebugBanner_Draw();
        if ((flags & kOverlayAudioDebug) != 0) DrawAudioItems(Audio_DrawDebug(AudioTextWidth));
        if ((flags & kOverlaySyncDebug) != 0) DrawAudioItems(Audio_DrawSyncDebug());
        DebugOverlay_EndDraw();
    }
    // Makes the next frame begin a new measurement, through the frame start hook or the check
    // above.
    t.started = false;
}

void TimingBars_Draw()
{
    if (g_MainLoop.debuggerPaused) return;
    const TimingBarsContext& t = g_TimingBars;
    const float w = OverlayWidth();
    // Room for all sections is reserved at once, six vertices each, and the loop has to fill every
    // one of them.
    VertexPCT* v = ReserveQuads(kPrimitiveTriangleList, 6 * t.count, nullptr);
    for (int32_t i = 0; i < t.count; ++i, v += 6)
    {
        const TimingSection& s = t.sections[i];
        // The full width stands for kTimingReferenceMicroseconds, so a section that starts at half
        // that time begins in the middle. Longer frames run past the right edge.
        PutQuad(v, w * float(s.start - t.frameStart) / kTimingReferenceMicroseconds, 10.0f,
                w * float(s.end - t.frameStart) / kTimingReferenceMicroseconds, 20.0f, 0.5f,
                SwapRedBlue(s.colour));
    }
    const int32_t quarter = g_GameHeader.width / 4;
    v = ReserveQuads(kPrimitiveLineList, 10, nullptr);
    for (int32_t i = 0; i < 5; ++i)
    {
        // The last mark uses the width itself, since the division drops a remainder: 1366 / 4 is
        // 341, and four of those end at 1364.
        const float x = float(i == 4 ? g_GameHeader.width : i * quarter);
        v[2 * i] = {x, 8.0f, 0.4f, kWhite, 0, 0};
        v[2 * i + 1] = {x, 20.0f, 0.4f, kWhite, 0, 0};
    }
}

void DebugOverlay_DrawRect(float x, float y, float width, float height, uint32_t colour)
{
    VertexPCT* v = ReserveQuads(kPrimitiveTriangleStrip, 4, nullptr);
    // The order bottom left, top left, bottom right, top right lets a strip of four vertices cover
    // the rectangle.
    v[0] = {x, y + height, 0.0f, colour, 0, 0};
    v[1] = {x, y, 0.0f, colour, 0, 0};
    v[2] = {x + width, y + height, 0.0f, colour, 0, 0};
    v[3] = {x + width, y, 0.0f, colour, 0, 0};
}

float DebugFont_TextWidth(const char* text, int32_t limit)
{
    float width = 0.0f;
    // The limit is tested before the byte is read, so a text without a NUL is not read past it.
    // The width is unscaled.
    for (int32_t i = 0; i < limit && text[i] != '\0'; ++i)
        width += Advance(static_cast<unsigned char>(text[i]));
    return width;
}

float DebugFont_DrawText(float x, float y, float xscale, float yscale, uint32_t colour, const char* text,
                         int32_t limit)
{
    D3DTextureRecord* texture = GR_Texture_Get(g_DebugOverlay.fontTexture);
    // Text starts on a whole pixel; the fraction is dropped, not rounded.
    const float startX = std::trunc(x);
    float at = startX;
    const float top = std::trunc(y);
    for (int32_t i = 0; i < limit && text[i] != '\0'; ++i)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\t')
        {
            // Tab stops are counted from x = 0 and not from the start of the text: position 70
            // moves to 128, and a position already on a multiple of 64 stays there.
            at = std::ceil(at / kTabWidth) * kTabWidth;
            continue;
        }
        const uint8_t* glyph = Glyph(c);
        if (c != ' ' && glyph != nullptr)
        {
            // Glyph places are in image pixels, so they are divided by the image size to get
            // texture coordinates. The scale changes only the size on screen.
            const float u = 1.0f / float(kDebugFontImageWidth), vs = 1.0f / float(kDebugFontImageHeight);
            PutQuad(ReserveQuads(kPrimitiveTriangleList, 6, texture), at, top, at + float(glyph[2]) * xscale,
                    top + float(glyph[3]) * yscale, 0.7f, colour, float(glyph[0]) * u, float(glyph[1]) * vs,
                    float(glyph[0] + glyph[2]) * u, float(glyph[1] + glyph[3]) * vs);
        }
        at += Advance(c) * xscale;
    }
    // The distance covered, tabs and scaling included.
    return at - startX;
}

float DebugOverlay_DrawText(float x, float y, uint32_t colour, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const float width = DrawFormatted(x, y, colour, format, args);
    va_end(args);
    return width;
}

float DebugOverlay_DrawTextOutlined(float x, float y, uint32_t outline, uint32_t colour, const char* format,
                                    ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    // Formatted once into a buffer because the same text is drawn five times below.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    const int32_t limit = int32_t(sizeof text);
    // Four copies shifted by one pixel along the diagonals form the outline; the coloured text
    // comes last, on top of them. The returned width has 2 added, one pixel for each side.
    for (auto [dx, dy] : {std::pair{-1, -1}, std::pair{1, -1}, std::pair{-1, 1}, std::pair{1, 1}})
        DebugFont_DrawText(x + float(dx), y + float(dy), 1.0f, 1.0f, outline, text, limit);
    return DebugFont_DrawText(x, y, 1.0f, 1.0f, colour, text, limit) + 2.0f;
}

float DebugOverlay_DrawTextCentred(float y, float width, uint32_t colour, const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // A text 100 wide in a width of 640 gives 270.5, which the drawing routine cuts to 270.
    const float x = (width + 1.0f - DebugFont_TextWidth(text, int32_t(sizeof text))) / 2.0f;
    return DebugFont_DrawText(x, y, 1.0f, 1.0f, colour, text, int32_t(sizeof text));
}

void DebugBanner_Draw()
{
    const float w = OverlayWidth();
    DebugOverlay_DrawRect(0, 0, w, 100, 0xC0000000u);
    DebugOverlay_DrawTextCentred(40, w, kWhite, "Vesk Games Runner v%d.%d(%d)[%s]%c", 1, 0, 999, "r32908",
                                 ' ');
    if (!g_GameHeader.gameName.empty())
        DebugOverlay_DrawTextCentred(54, w, kWhite, "Game : %s v%d.%d", g_GameHeader.gameName.c_str(),
                                     g_RunnerOptions.versionMajor, g_RunnerOptions.versionMinor);
    DebugOverlay_DrawText(w - 80, 80, kWhite, "CLOSE");
    // From here on only the open menu is drawn; its labels show the flags as they stand after this
    // frame's click.
    if ((g_RunnerOptions.overlayFlags & kOverlayMenu) == 0) return;
    const uint32_t flags = g_RunnerOptions.overlayFlags;
    DebugOverlay_DrawText(10, 10, kWhite, (flags & kOverlayFrameRate) != 0 ? "FPS : ON" : "FPS : OFF");
    DebugOverlay_DrawText(10, 30, kWhite, (flags & kOverlayAudioDebug) != 0 ? "AUDIO : ON" : "AUDIO : OFF");
}
