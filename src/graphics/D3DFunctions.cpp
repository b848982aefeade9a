#include "graphics/D3DFunctions.h"

#include <iterator>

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
    result.SetReal(GR_Set3DMode(true) ? 1.0 : 0.0);
}

void F_D3DEnd(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(GR_Set3DMode(false) ? 1.0 : 0.0);
}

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
    GR_SetAlphaBlendEnable(uint32_t(RealArg_Truncated(args, 0)));
}

void F_DrawFlush(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    GraphicsFlush();
    result.SetReal(0.0);
}

void F_DrawTextureFlush(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    GraphicsFlush();
    GR_Texture_EvictAll();
    result.SetReal(0.0);
}

namespace
{

// The whole family in its registration order; the flag is set on every row
// up to d3d_model_floor.
constexpr FunctionTableEntry k3DBuiltIns[] = {
    {"d3d_start", F_D3DStart, 0, 1},
    {"d3d_end", F_D3DEnd, 0, 1},
    {"d3d_set_perspective", F_D3DSetPerspective, 1, 1},
    {"d3d_set_hidden", F_D3DSetHidden, 1, 1},
    {"d3d_set_depth", F_D3DSetDepth, 1, 1},
    {"d3d_set_lighting", F_D3DSetLighting, 1, 1},
    {"d3d_set_shading", F_D3DSetShading, 1, 1},
    {"d3d_set_fog", F_D3DSetFog, 4, 1},
    {"d3d_set_culling", F_D3DSetCulling, 1, 1},
    {"d3d_set_zwriteenable", F_D3DSetZWriteEnable, 1, 1},
    {"d3d_primitive_begin", F_D3DPrimitiveBegin, 1, 1},
    {"d3d_primitive_begin_texture", F_D3DPrimitiveBeginTexture, 2, 1},
    {"d3d_primitive_end", F_D3DPrimitiveEnd, 0, 1},
    {"d3d_vertex", F_D3DVertex, 3, 1},
    {"d3d_vertex_color", F_D3DVertexColour, 5, 1},
    {"d3d_vertex_colour", F_D3DVertexColour, 5, 1},
    {"d3d_vertex_texture", F_D3DVertexTexture, 5, 1},
    {"d3d_vertex_texture_color", F_D3DVertexTextureColour, 7, 1},
    {"d3d_vertex_texture_colour", F_D3DVertexTextureColour, 7, 1},
    {"d3d_vertex_normal", F_D3DVertexNormal, 6, 1},
    {"d3d_vertex_normal_color", F_D3DVertexNormalColour, 8, 1},
    {"d3d_vertex_normal_colour", F_D3DVertexNormalColour, 8, 1},
    {"d3d_vertex_normal_texture", F_D3DVertexNormalTexture, 8, 1},
    {"d3d_vertex_normal_texture_color", F_D3DVertexNormalTextureColour, 10, 1},
    {"d3d_vertex_normal_texture_colour", F_D3DVertexNormalTextureColour, 10, 1},
    {"d3d_draw_block", F_D3DDrawBlock, 9, 1},
    {"d3d_draw_cylinder", F_D3DDrawCylinder, 11, 1},
    {"d3d_draw_cone", F_D3DDrawCone, 11, 1},
    {"d3d_draw_ellipsoid", F_D3DDrawEllipsoid, 10, 1},
    {"d3d_draw_wall", F_D3DDrawWall, 9, 1},
    {"d3d_draw_floor", F_D3DDrawFloor, 9, 1},
    {"d3d_set_projection", F_D3DSetProjection, 9, 1},
    {"d3d_set_projection_ext", F_D3DSetProjectionExt, 13, 1},
    {"d3d_set_projection_ortho", F_D3DSetProjectionOrtho, 5, 1},
    {"d3d_set_projection_perspective", F_D3DSetProjectionPerspective, 5, 1},
    {"d3d_transform_set_identity", F_D3DTransformSetIdentity, 0, 1},
    {"d3d_transform_set_translation", F_D3DTransformSetTranslation, 3, 1},
    {"d3d_transform_set_scaling", F_D3DTransformSetScaling, 3, 1},
    {"d3d_transform_set_rotation_x", F_D3DTransformSetRotationX, 1, 1},
    {"d3d_transform_set_rotation_y", F_D3DTransformSetRotationY, 1, 1},
    {"d3d_transform_set_rotation_z", F_D3DTransformSetRotationZ, 1, 1},
    {"d3d_transform_set_rotation_axis", F_D3DTransformSetRotationAxis, 4, 1},
    {"d3d_transform_add_translation", F_D3DTransformAddTranslation, 3, 1},
    {"d3d_transform_add_scaling", F_D3DTransformAddScaling, 3, 1},
    {"d3d_transform_add_rotation_x", F_D3DTransformAddRotationX, 1, 1},
    {"d3d_transform_add_rotation_y", F_D3DTransformAddRotationY, 1, 1},
    {"d3d_transform_add_rotation_z", F_D3DTransformAddRotationZ, 1, 1},
    {"d3d_transform_add_rotation_axis", F_D3DTransformAddRotationAxis, 4, 1},
    {"d3d_transform_stack_clear", F_D3DTransformStackClear, 0, 1},
    {"d3d_transform_stack_empty", F_D3DTransformStackEmpty, 0, 1},
    {"d3d_transform_stack_push", F_D3DTransformStackPush, 0, 1},
    {"d3d_transform_stack_pop", F_D3DTransformStackPop, 0, 1},
    {"d3d_transform_stack_top", F_D3DTransformStackTop, 0, 1},
    {"d3d_transform_stack_discard", F_D3DTransformStackDiscard, 0, 1},
    {"d3d_transform_vertex", F_D3DTransformVertex, 3, 1},
    {"matrix_get", F_MatrixGet, 1, 1},
    {"matrix_set", F_MatrixSet, 2, 1},
    {"matrix_build", F_MatrixBuild, 9, 1},
    {"matrix_multiply", F_MatrixMultiply, 2, 1},
    {"frustum_build", F_FrustumBuild, 0, 1},
    {"frustum_test_sphere", F_FrustumTestSphere, 4, 1},
    {"d3d_light_define_ambient", F_D3DLightDefineAmbient, 1, 1},
    {"d3d_light_define_direction", F_D3DLightDefineDirection, 5, 1},
    {"d3d_light_define_point", F_D3DLightDefinePoint, 6, 1},
    {"d3d_light_enable", F_D3DLightEnable, 2, 1},
    {"d3d_model_create", F_D3DModelCreate, 0, 1},
    {"d3d_model_destroy", F_D3DModelDestroy, 1, 1},
    {"d3d_model_clear", F_D3DModelClear, 1, 1},
    {"d3d_model_load", F_D3DModelLoad, 2, 1},
    {"d3d_model_save", F_D3DModelSave, 2, 1},
    {"d3d_model_draw", F_D3DModelDraw, 5, 1},
    {"d3d_model_primitive_begin", F_D3DModelPrimitiveBegin, 2, 1},
    {"d3d_model_primitive_end", F_D3DModelPrimitiveEnd, 1, 1},
    {"d3d_model_vertex", F_D3DModelVertex, 4, 1},
    {"d3d_model_vertex_color", F_D3DModelVertexColour, 6, 1},
    {"d3d_model_vertex_colour", F_D3DModelVertexColour, 6, 1},
    {"d3d_model_vertex_texture", F_D3DModelVertexTexture, 6, 1},
    {"d3d_model_vertex_texture_color", F_D3DModelVertexTextureColour, 8, 1},
    {"d3d_model_vertex_texture_colour", F_D3DModelVertexTextureColour, 8, 1},
    {"d3d_model_vertex_normal", F_D3DModelVertexNormal, 7, 1},
    {"d3d_model_vertex_normal_color", F_D3DModelVertexNormalColour, 9, 1},
    {"d3d_model_vertex_normal_colour", F_D3DModelVertexNormalColour, 9, 1},
    {"d3d_model_vertex_normal_texture", F_D3DModelVertexNormalTexture, 9, 1},
    {"d3d_model_vertex_normal_texture_color", F_D3DModelVertexNormalTextureColour, 11, 1},
    {"d3d_model_vertex_normal_texture_colour", F_D3DModelVertexNormalTextureColour, 11, 1},
    {"d3d_model_block", F_D3DModelBlock, 9, 1},
    {"d3d_model_cylinder", F_D3DModelCylinder, 11, 1},
    {"d3d_model_cone", F_D3DModelCone, 11, 1},
    {"d3d_model_ellipsoid", F_D3DModelEllipsoid, 10, 1},
    {"d3d_model_wall", F_D3DModelWall, 9, 1},
    {"d3d_model_floor", F_D3DModelFloor, 9, 1},
    {"Vesk_EnableAlphaBlend", F_DrawEnableAlphaBlend, 1, 0},
    {"draw_enable_alphablend", F_DrawEnableAlphaBlend, 1, 0},
    {"draw_texture_flush", F_DrawTextureFlush, 0, 0},
    {"draw_flush", F_DrawFlush, 0, 0},
};
static_assert(std::size(k3DBuiltIns) == 95);

} // namespace

void InitFunctions_3D()
{
    Function_AddTable(k3DBuiltIns);
}
