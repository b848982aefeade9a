/*
 * Script-callable functions that look up font textures, query and configure textures, and switch
 * blend, alpha-test and colour-write states. Arguments are converted here and then passed to the
 * graphics layer, which holds the state, so nothing is cached between calls. Functions that take a
 * texture value share one resolving helper that turns anything other than a texture id into -1,
 * and the two font functions share a lookup that reports a missing font. The three registration
 * functions each hand over one table of names.
 */
#include "assets/TextureFunctions.h"

#include <cstdint>

#include "assets/Font.h"
#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/ScriptValue.h"
#include "graphics/RenderStateBlock.h"
#include "graphics/Texture.h"
#include "graphics/TextureValue.h"

namespace
{

// Reports a missing font and still returns null, so callers have to test the pointer before using
// it.
const CFontQB* FontForTexture(const ScriptValue* args)
{
    const CFontQB* font = Font_Data(ZXGI32(args, 0));
    if (font == nullptr) Error_Report("trying to get texture from non-existing font", false);
    return font;
}

// The texture id a texture value names, -1 unless it is a texture id in use.
int32_t TextureIdArgument(const ScriptValue* args, int n)
{
    // The argument may arrive as a pointer or as a number, and both go through the same resolver.
    // The kind is tested because a resolved value of another kind could carry an id that does not
    // index textures.
    const ResolvedTexture resolved = TextureValue_Resolve(Arg_GetPointerOrNumber(args, n));
    return resolved.kind == TextureValueKind::Texture ? resolved.id : -1;
}

} // namespace

void F_FontGetTexture(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // For a missing font the result is not written and keeps what the caller put in it. Otherwise
    // the texture value travels as a pointer, the form TextureIdArgument can read back.
    if (const CFontQB* font = FontForTexture(args))
        result.SetPointer(reinterpret_cast<void*>(font->GetTexture()));
}

void F_FontGetUvs(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const CFontQB* font = FontForTexture(args);
    // Leaves the result as it came in, as F_FontGetTexture does; the error has been reported by
    // then.
    if (font == nullptr) return;
    // These defaults cover the whole texture and stand when the font has no page entry; with one,
    // its own coordinates replace them.
    double uvs[4] = {0, 0, 1, 1};
    if (font->pageEntry != nullptr) TextureValue_EntryUVs(*font->pageEntry, uvs);
    result.MakeRealArray(4, uvs);
}

void F_TextureExists(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Id 0 counts as existing, hence the comparison with zero or more; only the negative answer of
    // the helper gives 0.
    result.SetReal(TextureIdArgument(args, 0) >= 0 ? 1 : 0);
}

void F_TextureGetWidth(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // A value that names no texture is not stopped here: the query is called with -1 and its
    // answer is returned to the script.
    result.SetReal(GR_Texture_GetUExtent(TextureIdArgument(args, 0)));
}

void F_TextureGetHeight(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(GR_Texture_GetVExtent(TextureIdArgument(args, 0)));
}

void F_TexturePreload(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // As with the size queries, an unresolved value reaches the graphics layer as -1.
    GR_Texture_Preload(TextureIdArgument(args, 0));
}

void F_TextureSetPriority(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Resolved in its own statement so that argument 0 is read before argument 1.
    const int32_t id = TextureIdArgument(args, 0);
    // The cast wraps modulo 2 to the 32nd, so a script value of -1 arrives as 4294967295 and not
    // as a low priority.
    GR_Texture_SetPriority(id, uint32_t(ZXGI32(args, 1)));
}

void F_TextureSetInterpolation(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    GR_SetTextureInterpolation(ZXGB(args, 0));
}

void F_TextureSetInterpolationExt(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The stage is read first and converted to unsigned afterwards, with the same wrapping of
    // negative numbers as any such cast.
    const int32_t stage = ZXGI32(args, 0);
    GR_SetTextureInterpolationExt(uint32_t(stage), ZXGB(args, 1));
}

void F_TextureSetRepeat(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    GR_SetTextureRepeat(ZXGB(args, 0));
}

void F_TextureSetRepeatExt(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Same reading order and conversion as in F_TextureSetInterpolationExt.
    const int32_t stage = ZXGI32(args, 0);
    GR_SetTextureRepeatExt(uint32_t(stage), ZXGB(args, 1));
}

void F_TextureSetBlending(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    GR_SetTextureBlending(ZXGB(args, 0));
}

void F_DrawSetBlendMode(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    GR_SetBlendMode(ZXGI32(args, 0));
}

void F_DrawSetBlendModeExt(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Keeps the two factors read in script order, which a single call with both reads would not
    // guarantee.
    const int32_t source = ZXGI32(args, 0);
    GR_SetBlendModeExt(uint32_t(source), uint32_t(ZXGI32(args, 1)));
}

void F_DrawSetColourWriteEnable(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The declarators are evaluated left to right, and the fourth flag is read last, inside the
    // call, so the order is 0, 1, 2, 3.
    const bool red = ZXGB(args, 0), green = ZXGB(args, 1), blue = ZXGB(args, 2);
    GR_SetColourWriteEnable(red, green, blue, ZXGB(args, 3));
}

void F_DrawSetAlphaTest(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    GR_SetAlphaTestEnable(ZXGB(args, 0));
}

void F_DrawGetAlphaTest(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    // The state is reported as the number 1 or 0, and the argument array is not touched, matching
    // the argument count of 0 in the table.
    result.SetReal(GR_GetAlphaTestEnable() ? 1 : 0);
}

void F_DrawSetAlphaTestRefValue(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    GR_SetAlphaTestRef(uint32_t(ZXGI32(args, 0)));
}

void F_DrawGetAlphaTestRefValue(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    // A double holds any 32-bit integer exactly, so the reference value reaches the script without
    // rounding.
    result.SetReal(double(GR_GetAlphaTestRef()));
}

namespace
{

// This file's rows of the "Graphic.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kBlendAndAlphaTestBuiltIns[] = {
    {"draw_set_blend_mode", F_DrawSetBlendMode, 1, 1},
    {"draw_set_blend_mode_ext", F_DrawSetBlendModeExt, 2, 1},
    {"draw_set_color_write_enable", F_DrawSetColourWriteEnable, 4, 1},
    {"draw_set_colour_write_enable", F_DrawSetColourWriteEnable, 4, 1},
    {"draw_set_alpha_test", F_DrawSetAlphaTest, 1, 0},
    {"draw_set_alpha_test_ref_value", F_DrawSetAlphaTestRefValue, 1, 0},
    {"draw_get_alpha_test", F_DrawGetAlphaTest, 0, 0},
    {"draw_get_alpha_test_ref_value", F_DrawGetAlphaTestRefValue, 0, 0},
};

constexpr FunctionTableEntry kFontUvsBuiltIns[] = {
    {"font_get_uvs", F_FontGetUvs, 1, 1},
};

constexpr FunctionTableEntry kTexturesBuiltIns[] = {
    {"font_get_texture", F_FontGetTexture, 1, 1},
    {"texture_exists", F_TextureExists, 1, 1},
    {"texture_set_interpolation", F_TextureSetInterpolation, 1, 1},
    {"texture_set_interpolation_ext", F_TextureSetInterpolationExt, 2, 1},
    {"texture_set_blending", F_TextureSetBlending, 1, 1},
    {"texture_set_repeat", F_TextureSetRepeat, 1, 1},
    {"texture_set_repeat_ext", F_TextureSetRepeatExt, 2, 1},
    {"texture_get_width", F_TextureGetWidth, 1, 1},
    {"texture_get_height", F_TextureGetHeight, 1, 1},
    {"texture_preload", F_TexturePreload, 1, 1},
    {"texture_set_priority", F_TextureSetPriority, 2, 1},
};

} // namespace

void InitFunctions_BlendAndAlphaTest()
{
    // Each table has its own registration function so that other runs of the family can be
    // registered in between; merging them would change the order.
    Function_AddTable(kBlendAndAlphaTestBuiltIns);
}

void InitFunctions_FontUvs()
{
    Function_AddTable(kFontUvsBuiltIns);
}

void InitFunctions_Textures()
{
    Function_AddTable(kTexturesBuiltIns);
}
