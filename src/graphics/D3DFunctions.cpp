/*
 * Exposes the 3D mode, projection, fog, blending and flushing to scripts as built-ins. The
 * handlers keep no state of their own: they convert arguments through the RealArg helpers and pass
 * them to the graphics routines. The tables tie script names to handlers and argument counts, and
 * InitFunctions_3D registers them between the runs of the sibling modules, so the place of a row
 * in that sequence is part of what compiled games depend on.
 */
#include "graphics/D3DFunctions.h"

#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/RealArguments.h"
#include "core/ScriptValue.h"
#include "graphics/Lights.h"
#include "graphics/MatrixFunctions.h"
#include "graphics/Model3D.h"
#include "graphics/Primitive3D.h"
#include "graphics/RenderStateBlock.h"
#include "graphics/Shapes3D.h"
#include "graphics/Texture.h"
#include "graphics/Transform.h"
#include "graphics/TransformFunctions.h"
#include "graphics/VertexBatch.h"

void F_D3DStart(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    // The script receives GR_Set3DMode's own answer as 1 or 0; d3d_end makes the same call with
    // false.
    result.SetReal(GR_Set3DMode(true) ? 1.0 : 0.0);
}

void F_D3DEnd(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(GR_Set3DMode(false) ? 1.0 : 0.0);
}

// Like the other d3d_set handlers here, this leaves the result untouched and does not look at the
// argument count, so args must hold as many values as the table row states.
void F_D3DSetPerspective(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    GR_SetPerspectiveViews(RealArg_Flag(args, 0));
}

void F_D3DSetHidden(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    GR_SetHidden(RealArg_Flag(args, 0));
}

void F_D3DSetDepth(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    GR_SetDepth(RealArg_Float(args, 0));
}

void F_D3DSetShading(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    GR_SetShading(RealArg_Flag(args, 0));
}

// Start and end wrap at 16 bits: 40000 becomes -25536.
void F_D3DSetFog(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The colour is rounded while start and end are truncated before the cut to 16 bits, so 99.7
    // counts as 100 for the colour but as 99 for a limit.
    GR_SetFog(RealArg_Flag(args, 0), uint32_t(RealArg_Rounded(args, 1)), int16_t(RealArg_Truncated(args, 2)),
              int16_t(RealArg_Truncated(args, 3)));
}

void F_D3DSetCulling(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    GR_SetCulling(RealArg_Flag(args, 0));
}

void F_D3DSetZWriteEnable(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    GR_SetZWriteEnable(RealArg_Flag(args, 0));
}

void F_D3DSetProjection(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // No count is passed along, so the number of arguments read has to come from the target
    // function's signature. The 9 in the table row must agree with it, and the same holds for the
    // three projection handlers below.
    RealArg_CallWithFloats(args, GR_SetViewLookAt);
}

void F_D3DSetProjectionExt(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    RealArg_CallWithFloats(args, GR_SetProjectionExt);
}

void F_D3DSetProjectionOrtho(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    RealArg_CallWithFloats(args, GR_SetProjectionOrtho);
}

void F_D3DSetProjectionPerspective(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    RealArg_CallWithFloats(args, GR_SetProjectionPerspective);
}

void F_DrawEnableAlphaBlend(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // Set before the checks, so a call that ends in an error report also returns 0. Unlike the
    // d3d_set handlers, this one verifies the count and the kind itself.
    result.SetReal(0.0);
    if (argc != 1)
    {
        Error_Report("Illegal argument count", false);
        return;
    }
    if (args[0].kind != VALUE_KIND_REAL)
    {
        Error_Report("Illegal argument type: true/false expected", false);
        return;
    }
    // Passed on as a truncated number, not through RealArg_Flag, so 0.9 arrives as 0.
    GR_SetAlphaBlendEnable(uint32_t(RealArg_Truncated(args, 0)));
}

void F_DrawFlush(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    GraphicsFlush();
    result.SetReal(0.0);
}

void F_DrawTextureFlush(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    // Queued geometry is drawn before the textures are evicted, since it may still refer to them.
    GraphicsFlush();
    GR_Texture_EvictAll();
    result.SetReal(0.0);
}

namespace
{

// This file's own runs of the family; the flag is set on every row of the
// family up to d3d_model_floor.
constexpr FunctionTableEntry kD3DStartBuiltIns[] = {
    {"d3d_start", F_D3DStart, 0, 1},
    {"d3d_end", F_D3DEnd, 0, 1},
    {"d3d_set_perspective", F_D3DSetPerspective, 1, 1},
    {"d3d_set_hidden", F_D3DSetHidden, 1, 1},
    {"d3d_set_depth", F_D3DSetDepth, 1, 1},
};

// Kept apart from the start run because the lighting row is registered between the two; joining
// the tables would shift the indices.
constexpr FunctionTableEntry kD3DShadingBuiltIns[] = {
    {"d3d_set_shading", F_D3DSetShading, 1, 1},
    {"d3d_set_fog", F_D3DSetFog, 4, 1},
    {"d3d_set_culling", F_D3DSetCulling, 1, 1},
    {"d3d_set_zwriteenable", F_D3DSetZWriteEnable, 1, 1},
};

// The counts are those of the float lists handed to the projection routines, so a changed
// signature there needs a changed row here.
constexpr FunctionTableEntry kD3DProjectionBuiltIns[] = {
    {"d3d_set_projection", F_D3DSetProjection, 9, 1},
    {"d3d_set_projection_ext", F_D3DSetProjectionExt, 13, 1},
    {"d3d_set_projection_ortho", F_D3DSetProjectionOrtho, 5, 1},
    {"d3d_set_projection_perspective", F_D3DSetProjectionPerspective, 5, 1},
};

// Two names share the blending handler, yet each needs its own row because each takes up an index.
// The flag is 0 in this run.
constexpr FunctionTableEntry kD3DVeskSettingsBuiltIns[] = {
    {"Vesk_EnableAlphaBlend", F_DrawEnableAlphaBlend, 1, 0},
    {"draw_enable_alphablend", F_DrawEnableAlphaBlend, 1, 0},
    {"draw_texture_flush", F_DrawTextureFlush, 0, 0},
    {"draw_flush", F_DrawFlush, 0, 0},
};

} // namespace

// The family's runs in their fixed order: compiled game code calls built-ins
// by index.
void InitFunctions_3D()
{
    // Adding, removing or moving a row or a call here shifts the index of the built-ins registered
    // after it.
    Function_AddTable(kD3DStartBuiltIns);
    InitFunctions_D3DSetLighting();
    Function_AddTable(kD3DShadingBuiltIns);
    InitFunctions_D3DPrimitives();
    InitFunctions_D3DShapes();
    Function_AddTable(kD3DProjectionBuiltIns);
    InitFunctions_D3DTransforms();
    InitFunctions_Matrices();
    InitFunctions_D3DLights();
    InitFunctions_D3DModels();
    Function_AddTable(kD3DVeskSettingsBuiltIns);
}
