/*
 * Turns a text into lines, then measures them or hands each one to the font to draw.
 * Text_SplitLines decodes a private copy to UTF-16 and cuts it in place by writing zeros, so the
 * lines share one buffer and are found by offset. Two layout templates place the lines by the
 * alignments in g_TextState; the public draws choose a layout and pass it a lambda that calls the
 * matching font method. Font and alignments are read during the call, so they must be set before
 * measuring or drawing.
 */
#include "assets/Text.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "assets/Font.h"
#include "core/Utf8.h"
#include "graphics/DrawState.h"
#include "graphics/TimingBars.h"

TextState g_TextState;

namespace
{

// The overlay's timing bar of text drawing.
constexpr uint32_t kTextTimingColour = 0xFFFF00;

// The width that stands for no wrapping.
constexpr int32_t kNoWrap = 10000000;
constexpr uint16_t kCR = 13, kLF = 10, kSpace = ' ';

// Any value but middle and end becomes start, so 7 or -1 lays out as left or top.
int32_t Aligned(int32_t value)
{
    return value == kTextAlignMiddle || value == kTextAlignEnd ? value : kTextAlignStart;
}

// The zero overwrites the unit at end, which must be a break, a space or the terminator at n, or a
// character is lost. Offsets are stored rather than pointers because the buffer can still grow
// during the split.
void AddLine(TStringList& list, size_t start, size_t end)
{
    list.buffer[end] = 0;
    list.lineStarts.push_back(start);
}

// A break at the very end adds no empty last line: for "a" plus LF, lineStart reaches n = 2 and
// the loop stops.
void SplitWithoutWrap(TStringList& list, size_t n)
{
    std::vector<uint16_t>& buf = list.buffer;
    size_t lineStart = 0, pos = 0;
    uint16_t previous = buf[0]; // what ended the previous line
    while (lineStart < n)
    {
        const size_t from = pos;
        while (pos < n && buf[pos] != kCR && buf[pos] != kLF)
            ++pos;
        if (pos != from) previous = buf[pos];
        // CR LF or LF CR counts as one break. In "a", CR, LF, "b" the CR ends the first line; the
        // next scan stops at once on the LF while previous is still CR, so the LF is stepped over
        // without adding a line.
        const bool secondHalf = (previous == kLF && buf[pos] == kCR) || (previous == kCR && buf[pos] == kLF);
        if (!secondHalf)
        {
            // Must be read before AddLine overwrites the break with 0.
            previous = buf[pos];
            AddLine(list, lineStart, pos);
        }
        lineStart = ++pos;
    }
}

// With every advance 10, "hello world" at width 80 measures up to index 8, backs up to the space
// at 5 and gives "hello" and "world". "abcdef" at width 40 has no space to use and gives "abcd"
// and "ef".
void SplitWithWrap(TStringList& list, size_t n, int32_t width, CFontQB& font)
{
    std::vector<uint16_t>& buf = list.buffer;
    size_t lineStart = 0, pos = 0;
    while (lineStart < n)
    {
        // Leading spaces stay in the line but are not measured.
        while (pos < n && buf[pos] == kSpace)
            ++pos;
        const size_t measured = pos;
        int32_t acc = 0;
        while (pos < n && acc < width && buf[pos] != kCR)
            acc += font.GlyphAdvance(buf[pos++]);
        // The last glyph overshot and goes to the next line; a sum equal to the width still fits.
        if (acc > width) --pos;
        if (buf[pos] == kCR)
        {
            AddLine(list, lineStart, pos);
            lineStart = ++pos;
            continue;
        }
        // Not even one character fits: the rest of the text makes no lines.
        // (Counted from the first measured character, so a run of spaces in
        // front of a character too wide cannot split forever.)
        if (pos == measured) return;
        if (pos < n && buf[pos] != kSpace)
        {
            size_t space = pos;
            // Stops short of lineStart, because breaking at a space there would leave nothing in
            // front of it.
            while (space > lineStart + 1 && buf[space - 1] != kSpace)
                --space;
            if (space > lineStart + 1)
                pos = space - 1;
            else
            {
                // One word longer than the width: it breaks here.
                buf.insert(buf.begin() + std::ptrdiff_t(pos), kSpace);
                // The inserted space gives AddLine a unit to overwrite instead of a letter. n
                // grows with the buffer so that the end of the text is still reached.
                ++n;
            }
        }
        // Drops the spaces before the break. If nothing else is left, no line is added, but
        // lineStart still moves on, so the loop advances.
        while (pos > lineStart && buf[pos - 1] == kSpace)
            --pos;
        if (pos != lineStart) AddLine(list, lineStart, pos);
        lineStart = ++pos;
    }
}

// Only a negative separation means the font's height; 0 puts the lines on top of each other.
float LineStep(int32_t separation, const CFontQB& font)
{
    return float(separation < 0 ? font.GetHeight() : separation);
}

int64_t HorizontalShift(int64_t lineWidth)
{
    if (g_TextState.halign == kTextAlignMiddle) return -(lineWidth / 2);
    if (g_TextState.halign == kTextAlignEnd) return -lineWidth;
    return 0;
}

// The plain and four-colour layout: lines stacked by the separation, the
// block moved up by the vertical alignment in whole pixels.
template <class DrawOne>
void DrawPlainLayout(float x, float y, const char* text, int32_t separation, int32_t width, DrawOne drawOne)
{
    CFontQB* font = GR_Text_Font();
    TStringList lines;
    Text_SplitLines(text, width, lines);
    // In 64 bits: a separation near the 32-bit limit puts lines far away
    // rather than wrapping round.
    const int64_t n = int64_t(lines.Count());
    const int64_t s = separation < 0 ? font->GetHeight() : separation;
    // Integer division keeps the shift whole: 3 lines at 15 move up 45 / 2 = 22.
    if (g_TextState.valign == kTextAlignMiddle) y -= float((n * s) / 2);
    if (g_TextState.valign == kTextAlignEnd) y -= float(n * s);
    for (int64_t i = 0; i < n; ++i)
    {
        const uint16_t* line = lines.Line(size_t(i));
        // A blank line draws nothing but still takes its step, since y comes from i.
        if (line[0] == 0) continue;
        drawOne(*font, x + float(HorizontalShift(font->TextWidth(line))), y + float(i * s), line);
    }
}

// The transformed layout: each line steps along the turned vertical.
template <class DrawOne>
void DrawTurnedLayout(float x, float y, const char* text, int32_t separation, int32_t width, float xscale,
                      float yscale, float angle, DrawOne drawOne)
{
    CFontQB* font = GR_Text_Font();
    TStringList lines;
    Text_SplitLines(text, width, lines);
    const float n = float(lines.Count());
    const float a = angle * 3.1415927f / 180.0f;
    const float S = std::sin(a), C = std::cos(a);
    const float s = LineStep(separation, *font);
    // The step is the line's downward direction scaled by yscale only. At 90 degrees with yscale 2
    // and a separation of 16 it is (32, 0), so the lines follow each other to the right.
    const float dx = S * yscale * s, dy = C * yscale * s;
    if (g_TextState.valign == kTextAlignMiddle) x -= n * dx * 0.5f, y -= n * dy * 0.5f;
    if (g_TextState.valign == kTextAlignEnd) x -= n * dx, y -= n * dy;
    for (size_t i = 0; i < lines.Count(); ++i)
    {
        const uint16_t* line = lines.Line(i);
        const float bx = x + float(i) * dx, by = y + float(i) * dy;
        const float w = float(font->TextWidth(line));
        float h = 0;
        if (g_TextState.halign == kTextAlignMiddle) h = -(w * xscale * 0.5f);
        if (g_TextState.halign == kTextAlignEnd) h = -(w * xscale);
        if (line[0] != 0) drawOne(*font, bx + h * C, by - h * S, line);
    }
}

uint32_t DrawColour()
{
    // The top byte is cleared because alpha is passed to the font separately.
    return uint32_t(GR_GetColour()) & 0xFFFFFFu;
}

} // namespace

void GR_Text_SetFont(int32_t index)
{
    if (Font_Exists(index))
        g_TextState.font = index;
    else
    {
        GR_Text_DefaultFont();
        // The rejected index is not kept, so a font that later appears under it is not picked up
        // without another call.
        g_TextState.font = -1;
    }
}

void GR_Text_SetHAlign(int32_t value)
{
    g_TextState.halign = Aligned(value);
}

void GR_Text_SetVAlign(int32_t value)
{
    g_TextState.valign = Aligned(value);
}

void GR_Text_Reset()
{
    g_TextState = TextState{};
    DrawState_Reset();
}

void GR_Text_Shutdown()
{
    DebugFont_Free();
    GR_Text_Reset();
}

CFontQB* GR_Text_Font()
{
    return Font_Exists(g_TextState.font) ? Font_Data(g_TextState.font) : GR_Text_DefaultFont();
}

void Text_SplitLines(const char* text, int32_t width, TStringList& list)
{
    list.Clear();
    if (text == nullptr) return;
    std::string copy = text;
    // Edits the characters in place, hence the copy of the caller's text.
    String_HashToNewline(copy.data());
    list.buffer = Text_DecodeUtf16(copy.c_str());
    const size_t n = list.buffer.size();
    // n is taken before this terminator is added, so the splitters can read buffer[n] and AddLine
    // can write there.
    list.buffer.push_back(0);
    if (n == 0) return;
    if (width < 0 || width == kNoWrap)
        SplitWithoutWrap(list, n);
    else
        SplitWithWrap(list, n, width, *GR_Text_Font());
}

int32_t GR_Text_Width(const char* text, int32_t, int32_t width)
{
    TStringList lines;
    Text_SplitLines(text, width, lines);
    CFontQB* font = GR_Text_Font();
    int32_t widest = 0;
    for (size_t i = 0; i < lines.Count(); ++i)
        widest = std::max(widest, font->TextWidth(lines.Line(i)));
    return widest;
}

int32_t GR_Text_Height(const char* text, int32_t separation, int32_t width)
{
    TStringList lines;
    Text_SplitLines(text, width, lines);
    if (lines.Count() == 0) return 0;
    const CFontQB* font = GR_Text_Font();
    const int64_t s = separation < 0 ? font->GetHeight() : separation;
    // The first line counts the font's height and each further line one separation: 3 lines of
    // height 20 at separation 30 give 80. The clamp keeps a huge separation from wrapping the
    // 32-bit result.
    const int64_t height = font->GetHeight() + int64_t(lines.Count() - 1) * s;
    return int32_t(std::clamp<int64_t>(height, INT32_MIN, INT32_MAX));
}

void GR_Text_Draw(float x, float y, const char* text, int32_t separation, int32_t width)
{
    const TimingSectionScope timing(kTextTimingColour, "Text");
    // Colour and alpha are read once, so all lines of the text share them.
    const uint32_t colour = DrawColour();
    const float alpha = GR_GetAlpha();
    DrawPlainLayout(x, y, text, separation, width,
                    [&](CFontQB& font, float lx, float ly, const uint16_t* line)
                    { font.DrawLine(lx, ly, line, colour, alpha); });
}

void GR_Text_DrawTransformed(float x, float y, const char* text, int32_t separation, int32_t width,
                             float xscale, float yscale, float angle)
{
    const TimingSectionScope timing(kTextTimingColour, "Text");
    const uint32_t colour = DrawColour();
    const float alpha = GR_GetAlpha();
    DrawTurnedLayout(x, y, text, separation, width, xscale, yscale, angle,
                     [&](CFontQB& font, float lx, float ly, const uint16_t* line)
                     { font.DrawLineTransformed(lx, ly, line, xscale, yscale, angle, colour, alpha); });
}

void GR_Text_DrawColour(float x, float y, const char* text, int32_t separation, int32_t width, uint32_t c1,
                        uint32_t c2, uint32_t c3, uint32_t c4, float alpha)
{
    DrawPlainLayout(x, y, text, separation, width,
                    [&](CFontQB& font, float lx, float ly, const uint16_t* line)
                    { font.DrawLineColour(lx, ly, line, c1, c2, c3, c4, alpha); });
}

void GR_Text_DrawTransformedColour(float x, float y, const char* text, int32_t separation, int32_t width,
                                   float xscale, float yscale, float angle, uint32_t c1, uint32_t c2,
                                   uint32_t c3, uint32_t c4, float alpha)
{
    DrawTurnedLayout(
        x, y, text, separation, width, xscale, yscale, angle,
        [&](CFontQB& font, float lx, float ly, const uint16_t* line)
        { font.DrawLineTransformedColour(lx, ly, line, xscale, yscale, angle, c1, c2, c3, c4, alpha); });
}
