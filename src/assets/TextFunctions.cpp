/*
 * Script-callable functions that read their arguments by position and pass them to the text
 * renderer. Those that set or draw leave the result value untouched, while the measuring ones
 * store a number in it. The drawing functions share one argument layout: x, y and the text, then
 * separation and width where the form takes them, then scales and angle, then colours and alpha. A
 * text to draw is converted into a temporary buffer that lives until the drawing call has
 * returned. InitFunctions_Text hands over the table that ties script names to these functions.
 */
#include "assets/TextFunctions.h"

#include <cstdint>

#include "assets/Text.h"
#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/ScriptValue.h"
#include "core/ValueText.h"

namespace
{

constexpr int32_t kFontLineHeight = -1;
constexpr int32_t kNoWrapping = -1;

// The text form of a value, held for one draw.
class DrawnText
{
  public:
    // The conversion happens here, so the value is turned into text once per draw, however often
    // Get is called.
    explicit DrawnText(const ScriptValue& value) { buffer_.AppendValue(value); }
    // The buffer is released by this explicit Free when the drawing function's scope ends, also if
    // that scope is left early.
    ~DrawnText() { buffer_.Free(); }
    // Copying is ruled out because the destructor of a copy would call Free a second time for the
    // same text.
    DrawnText(const DrawnText&) = delete;
    DrawnText& operator=(const DrawnText&) = delete;
    // A buffer without storage yields an empty string, so the drawing calls get a valid pointer in
    // that case too. The pointer lasts only as long as this object.
    const char* Get() const { return buffer_.data != nullptr ? buffer_.data : ""; }

  private:
    TextBuffer buffer_;
};

// The four corner colours and the alpha from argument `first` on.
struct TextColours
{
    uint32_t c1, c2, c3, c4;
    float alpha;
};
// Takes five consecutive arguments, so a form that starts its colours at 3 uses 3 to 7 and needs
// eight arguments in all.
TextColours ColoursFrom(const ScriptValue* args, int first)
{
    // The braces zero the members before they are filled one by one, in argument order.
    TextColours colours{};
    colours.c1 = ZXGU32(args, first);
    colours.c2 = ZXGU32(args, first + 1);
    colours.c3 = ZXGU32(args, first + 2);
    colours.c4 = ZXGU32(args, first + 3);
    colours.alpha = ZXGF(args, first + 4);
    return colours;
}

// Scales and angle from argument `first` on.
struct TextTransform
{
    float xscale, yscale, angle;
};
// Takes three consecutive arguments. Where colours follow, they start at first + 3: a transform at
// 3 puts them at 6, one at 5 puts them at 8.
TextTransform TransformFrom(const ScriptValue* args, int first)
{
    TextTransform transform{};
    transform.xscale = ZXGF(args, first);
    transform.yscale = ZXGF(args, first + 1);
    transform.angle = ZXGF(args, first + 2);
    return transform;
}

} // namespace

void F_DrawSetFont(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    GR_Text_SetFont(ZXGI32(args, 0));
}

void F_DrawSetHAlign(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    GR_Text_SetHAlign(ZXGI32(args, 0));
}

void F_DrawSetVAlign(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    GR_Text_SetVAlign(ZXGI32(args, 0));
}

void F_StringWidth(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The text goes straight from the argument to the measurement, without the DrawnText
    // conversion the drawing forms use.
    result.SetReal(GR_Text_Width(ZXGS(args, 0), kFontLineHeight, kNoWrapping));
}

void F_StringHeight(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(GR_Text_Height(ZXGS(args, 0), kFontLineHeight, kNoWrapping));
}

void F_StringWidthExt(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Text and separation are read into locals first because C++ does not fix the order in which
    // the arguments of a call are evaluated. The arguments are thus read as 0, 1, 2.
    const char* text = ZXGS(args, 0);
    const int32_t separation = ZXGI32(args, 1);
    result.SetReal(GR_Text_Width(text, separation, ZXGI32(args, 2)));
}

void F_StringHeightExt(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* text = ZXGS(args, 0);
    const int32_t separation = ZXGI32(args, 1);
    result.SetReal(GR_Text_Height(text, separation, ZXGI32(args, 2)));
}

void F_DrawText(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const float x = ZXGF(args, 0), y = ZXGF(args, 1);
    // Declared after the coordinates, so the text is converted last, and destroyed when the
    // function returns, which is after the draw.
    const DrawnText text(args[2]);
    GR_Text_Draw(x, y, text.Get(), kFontLineHeight, kNoWrapping);
}

void F_DrawTextExt(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const float x = ZXGF(args, 0), y = ZXGF(args, 1);
    // Arguments 3 and 4 are read before argument 2 is turned into text, so the reading order
    // differs from the script's argument order.
    const int32_t separation = ZXGI32(args, 3), width = ZXGI32(args, 4);
    const DrawnText text(args[2]);
    GR_Text_Draw(x, y, text.Get(), separation, width);
}

void F_DrawTextTransformed(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const float x = ZXGF(args, 0), y = ZXGF(args, 1);
    // Without separation and width in the list, the transform directly follows the text at 3.
    const TextTransform t = TransformFrom(args, 3);
    const DrawnText text(args[2]);
    GR_Text_DrawTransformed(x, y, text.Get(), kFontLineHeight, kNoWrapping, t.xscale, t.yscale, t.angle);
}

void F_DrawTextExtTransformed(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const float x = ZXGF(args, 0), y = ZXGF(args, 1);
    const int32_t separation = ZXGI32(args, 3), width = ZXGI32(args, 4);
    // Separation and width take 3 and 4, which moves the transform to 5 to 7 and the required
    // count to eight.
    const TextTransform t = TransformFrom(args, 5);
    const DrawnText text(args[2]);
    GR_Text_DrawTransformed(x, y, text.Get(), separation, width, t.xscale, t.yscale, t.angle);
}

void F_DrawTextColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const float x = ZXGF(args, 0), y = ZXGF(args, 1);
    const TextColours c = ColoursFrom(args, 3);
    const DrawnText text(args[2]);
    GR_Text_DrawColour(x, y, text.Get(), kFontLineHeight, kNoWrapping, c.c1, c.c2, c.c3, c.c4, c.alpha);
}

void F_DrawTextTransformedColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const float x = ZXGF(args, 0), y = ZXGF(args, 1);
    const TextTransform t = TransformFrom(args, 3);
    // The transform used 3 to 5, so the colours and alpha are 6 to 10, eleven arguments in all.
    const TextColours c = ColoursFrom(args, 6);
    const DrawnText text(args[2]);
    GR_Text_DrawTransformedColour(x, y, text.Get(), kFontLineHeight, kNoWrapping, t.xscale, t.yscale, t.angle,
                                  c.c1, c.c2, c.c3, c.c4, c.alpha);
}

void F_DrawTextExtColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const float x = ZXGF(args, 0), y = ZXGF(args, 1);
    const int32_t separation = ZXGI32(args, 3), width = ZXGI32(args, 4);
    // Separation and width used 3 and 4, so the colours and alpha are 5 to 9.
    const TextColours c = ColoursFrom(args, 5);
    const DrawnText text(args[2]);
    GR_Text_DrawColour(x, y, text.Get(), separation, width, c.c1, c.c2, c.c3, c.c4, c.alpha);
}

void F_DrawTextExtTransformedColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const float x = ZXGF(args, 0), y = ZXGF(args, 1);
    const int32_t separation = ZXGI32(args, 3), width = ZXGI32(args, 4);
    const TextTransform t = TransformFrom(args, 5);
    // The longest layout: 3 and 4 for separation and width, 5 to 7 for the transform, 8 to 12 for
    // colours and alpha. That makes the 13 in the table rows, and a change to either starting
    // index has to be matched there.
    const TextColours c = ColoursFrom(args, 8);
    const DrawnText text(args[2]);
    GR_Text_DrawTransformedColour(x, y, text.Get(), separation, width, t.xscale, t.yscale, t.angle, c.c1,
                                  c.c2, c.c3, c.c4, c.alpha);
}

namespace
{

// This file's rows of the "Graphic.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kTextBuiltIns[] = {
    {"draw_set_font", F_DrawSetFont, 1, 0},
    {"draw_set_halign", F_DrawSetHAlign, 1, 0},
    {"draw_set_valign", F_DrawSetVAlign, 1, 0},
    {"string_width", F_StringWidth, 1, 0},
    {"string_height", F_StringHeight, 1, 0},
    {"string_width_ext", F_StringWidthExt, 3, 0},
    {"string_height_ext", F_StringHeightExt, 3, 0},
    {"draw_text", F_DrawText, 3, 0},
    {"draw_text_ext", F_DrawTextExt, 5, 0},
    {"draw_text_transformed", F_DrawTextTransformed, 6, 1},
    {"draw_text_ext_transformed", F_DrawTextExtTransformed, 8, 1},
    {"draw_text_color", F_DrawTextColour, 8, 1},
    {"draw_text_colour", F_DrawTextColour, 8, 1},
    {"draw_text_transformed_color", F_DrawTextTransformedColour, 11, 1},
    {"draw_text_transformed_colour", F_DrawTextTransformedColour, 11, 1},
    {"draw_text_ext_color", F_DrawTextExtColour, 10, 1},
    {"draw_text_ext_colour", F_DrawTextExtColour, 10, 1},
    {"draw_text_ext_transformed_color", F_DrawTextExtTransformedColour, 13, 1},
    {"draw_text_ext_transformed_colour", F_DrawTextExtTransformedColour, 13, 1},
};

} // namespace

void InitFunctions_Text()
{
    // In each row the first number equals the count of arguments its function reads by index, so
    // the two must change together. The color and colour spellings share one function and must
    // keep equal numbers.
    Function_AddTable(kTextBuiltIns);
}
