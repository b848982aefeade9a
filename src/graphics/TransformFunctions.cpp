/*
 * Lets scripts change the world matrix, save and restore it on a stack, and run a point through
 * it. Most handlers are a single call: script values become floats, go to the matching GR_
 * routine, and result is left untouched. The stack operations that can fail, and the test for
 * empty, answer 1 or 0, and the vertex handler answers with an array. The handlers keep no state
 * of their own; each call builds on what earlier ones left in the transform layer. The table at
 * the end ties the script names to the handlers.
 */
#include "graphics/TransformFunctions.h"

#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/RealArguments.h"
#include "core/ScriptValue.h"
#include "graphics/Transform.h"

namespace
{
// A stack operation's answer: 1 or 0.
void AnswerFlag(ScriptValue& result, bool flag)
{
    result.SetReal(flag ? 1.0 : 0.0);
}
} // namespace

void F_D3DTransformSetIdentity(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    GR_Transform_SetIdentity();
}

void F_D3DTransformSetTranslation(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The helper is given no count, so how many values it reads follows from the target's
    // parameters: three here, args[0] to args[2]. The 3 in this handler's table row has to agree
    // with that.
    RealArg_CallWithFloats(args, GR_Transform_SetTranslation);
}

void F_D3DTransformSetScaling(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    RealArg_CallWithFloats(args, GR_Transform_SetScaling);
}

void F_D3DTransformSetRotationX(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    RealArg_CallWithFloats(args, GR_Transform_SetRotationX);
}

void F_D3DTransformSetRotationY(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    RealArg_CallWithFloats(args, GR_Transform_SetRotationY);
}

void F_D3DTransformSetRotationZ(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    RealArg_CallWithFloats(args, GR_Transform_SetRotationZ);
}

void F_D3DTransformSetRotationAxis(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The axis comes first and the angle last, as in the target's parameter list: args[0] to
    // args[2] are the axis, args[3] the degrees.
    RealArg_CallWithFloats(args, GR_Transform_SetRotationAxis);
}

void F_D3DTransformAddTranslation(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Order matters for the Add family. After a scaling by 2, adding a translation of 10 along x
    // takes x = 1 to 1 * 2 + 10 = 12; the other way round it gives (1 + 10) * 2 = 22.
    RealArg_CallWithFloats(args, GR_Transform_AddTranslation);
}

void F_D3DTransformAddScaling(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    RealArg_CallWithFloats(args, GR_Transform_AddScaling);
}

void F_D3DTransformAddRotationX(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    RealArg_CallWithFloats(args, GR_Transform_AddRotationX);
}

void F_D3DTransformAddRotationY(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    RealArg_CallWithFloats(args, GR_Transform_AddRotationY);
}

void F_D3DTransformAddRotationZ(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The turn is about the origin, so a translation already in the world matrix is carried round
    // with it. To spin something in place, add the rotation before the translation.
    RealArg_CallWithFloats(args, GR_Transform_AddRotationZ);
}

void F_D3DTransformAddRotationAxis(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    RealArg_CallWithFloats(args, GR_Transform_AddRotationAxis);
}

void F_D3DTransformStackClear(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    GR_TransformStack_Clear();
}

void F_D3DTransformStackEmpty(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    AnswerFlag(result, GR_TransformStack_IsEmpty());
}

void F_D3DTransformStackPush(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    // On 0 nothing was saved, so a script that pops regardless would load an older level.
    AnswerFlag(result, GR_TransformStack_Push());
}

void F_D3DTransformStackPop(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    AnswerFlag(result, GR_TransformStack_Pop());
}

void F_D3DTransformStackTop(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    AnswerFlag(result, GR_TransformStack_Top());
}

void F_D3DTransformStackDiscard(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    // Unlike pop, this leaves the world matrix as it is and only gives up the saved level.
    AnswerFlag(result, GR_TransformStack_Discard());
}

void F_D3DTransformVertex(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (argc != 3)
    {
        Error_Report("Illegal argument count or type", true);
        return;
    }
    // All three kinds are checked before any value is read, so a bad argument leaves result
    // untouched.
    for (int i = 0; i < 3; ++i)
    {
        if (args[i].kind != VALUE_KIND_REAL)
        {
            Error_Report("Illegal argument type", true);
            return;
        }
    }
    // Locals are needed because GR_Transform_Vertex takes references and overwrites them with the
    // transformed point.
    float x = static_cast<float>(args[0].real);
    float y = static_cast<float>(args[1].real);
    float z = static_cast<float>(args[2].real);
    GR_Transform_Vertex(x, y, z);
    // What result held before is released first, then replaced by the three transformed
    // coordinates.
    result.Free();
    result.MakeRealArray({x, y, z});
}

namespace
{

// This file's rows of the "3D.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kD3DTransformsBuiltIns[] = {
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
};

} // namespace

// The table has static storage, so its rows stay valid after this call returns.
void InitFunctions_D3DTransforms()
{
    Function_AddTable(kD3DTransformsBuiltIns);
}
