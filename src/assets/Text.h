#pragma once
// Text layout and drawing with the current font: the text state (font and
// alignments), the splitting of a text into lines with optional word wrap,
// measuring, and four drawing forms. '#' in a text is a line break and "\#"
// a literal '#'. The font in use is resolved again by every operation: an
// index that names no font draws with the debug font. Main thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

class CFontQB;

constexpr int32_t kTextAlignStart = 0;  // left, top
constexpr int32_t kTextAlignMiddle = 1; // centre, middle
constexpr int32_t kTextAlignEnd = 2;    // right, bottom

struct TextState
{
    int32_t font = -1;
    int32_t halign = kTextAlignStart;
    int32_t valign = kTextAlignStart;
};
extern TextState g_TextState;

// The lines of one text: UTF-16 units, each line 0-ended inside one buffer.
struct TStringList
{
    std::vector<uint16_t> buffer;
    std::vector<size_t> lineStarts;

    size_t Count() const { return lineStarts.size(); }
    const uint16_t* Line(size_t i) const { return buffer.data() + lineStarts[i]; }
    void Clear()
    {
        buffer.clear();
        lineStarts.clear();
    }
};

void GR_Text_SetFont(int32_t index);
void GR_Text_SetHAlign(int32_t value);
void GR_Text_SetVAlign(int32_t value);
// The end of a game: no font, left and top, opaque black.
void GR_Text_Reset();
// Program end: the debug font goes, then the state resets.
void GR_Text_Shutdown();
// The font text is drawn and measured with now.
CFontQB* GR_Text_Font();

// Fills the list with the text's lines in the current font; width < 0
// means no wrapping. A width too small for one character ends the split.
void Text_SplitLines(const char* text, int32_t width, TStringList& list);
int32_t GR_Text_Width(const char* text, int32_t separation, int32_t width);
int32_t GR_Text_Height(const char* text, int32_t separation, int32_t width);
void GR_Text_Draw(float x, float y, const char* text, int32_t separation, int32_t width);
void GR_Text_DrawTransformed(float x, float y, const char* text, int32_t separation, int32_t width,
                             float xscale, float yscale, float angle);
void GR_Text_DrawColour(float x, float y, const char* text, int32_t separation, int32_t width, uint32_t c1,
                        uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
void GR_Text_DrawTransformedColour(float x, float y, const char* text, int32_t separation, int32_t width,
                                   float xscale, float yscale, float angle, uint32_t c1, uint32_t c2,
                                   uint32_t c3, uint32_t c4, float alpha);
