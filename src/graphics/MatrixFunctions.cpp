/*
 * Gives scripts access to the matrix kit: each handler checks its arguments, copies them into
 * single-precision values, calls Matrix or Transform code and turns the outcome into a script
 * value. Matrices cross this border as one-row arrays of sixteen reals, in the same element order
 * both ways, so the result of one call can be fed to another. A refused call reports an error and
 * returns before touching the result or any kept state. The frustum pair shares the planes kept in
 * Matrix.cpp.
 */
#include "graphics/MatrixFunctions.h"

#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/ScriptArray.h"
#include "core/ScriptValue.h"
#include "graphics/Matrix.h"
#include "graphics/Transform.h"

namespace
{
// The kind word compared whole: a value marked by a data structure is no real.
bool IsReal(const ScriptValue& value)
{
    return value.kind == VALUE_KIND_REAL;
}

bool IsArray(const ScriptValue& value)
{
    return value.kind == VALUE_KIND_ARRAY;
}

void Refuse(const char* message)
{
    Error_Report(message, true);
}

// The kept matrix a script's kind names: 0 view, 1 projection, 2 world, the
// real truncated towards zero. False for anything else (NaN included).
bool MatrixKind(const ScriptValue& value, int& kind)
{
    // Truncation makes -0.5 select 0 and 2.9 select 2, so the open bounds are -1 and 3. Writing
    // the test as a negated "inside" makes NaN fail, and it precedes the cast because converting
    // an out-of-range real to int is undefined. Callers check IsReal first.
    if (!(value.real > -1.0 && value.real < 3.0)) return false;
    kind = static_cast<int>(value.real);
    return true;
}

// The sixteen values of an array's first row, narrowed; a value that is no
// real reads as 0. False unless the first row holds exactly sixteen values.
bool ReadMatrix(const ScriptValue& value, Matrix44& out)
{
    const SharedArray* array = value.arr;
    // The order matters: the pointer, then the row count, then the first row. Further rows are
    // ignored, and out is not written on failure.
    if (array == nullptr || array->rowCount < 1 || array->rows[0].length != 16) return false;
    const ScriptValue* items = array->rows[0].items;
    for (int i = 0; i < 16; ++i)
        out.m[i] = IsReal(items[i]) ? static_cast<float>(items[i].real) : 0.0f;
    return true;
}

void AnswerMatrix(ScriptValue& result, const Matrix44& matrix)
{
    double values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = matrix.m[i];
    // Releases whatever the result held before it becomes an array.
    result.Free();
    result.MakeRealArray(16, values);
}
} // namespace

void F_MatrixGet(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (argc != 1) return Refuse("Illegal argument count");
    if (!IsReal(args[0])) return Refuse("Illegal argument type");
    int kind = 0;
    if (!MatrixKind(args[0], kind)) return Refuse("Illegal matrix type");
    Matrix44 matrix;
    GR_D3D_GetTransform(kind, matrix);
    AnswerMatrix(result, matrix);
}

void F_MatrixSet(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (argc != 2) return Refuse("Illegal argument count");
    if (!IsReal(args[0]) || !IsArray(args[1])) return Refuse("Illegal argument type");
    int kind = 0;
    if (!MatrixKind(args[0], kind)) return Refuse("Illegal matrix type");
    Matrix44 matrix;
    // The whole array is read into a local matrix first, so a bad one leaves the kept transform
    // unchanged.
    if (!ReadMatrix(args[1], matrix)) return Refuse("Illegal matrix");
    GR_D3D_SetTransform(kind, matrix);
}

void F_MatrixBuild(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (argc != 9) return Refuse("Illegal argument count or type");
    float v[9];
    for (int i = 0; i < 9; ++i)
    {
        if (!IsReal(args[i])) return Refuse("Illegal argument type");
        // The arguments run in the order of Matrix44_BuildTransform: position, rotations in
        // degrees, then scales. The first one that is not a real ends the call before anything is
        // built.
        v[i] = static_cast<float>(args[i].real);
    }
    Matrix44 matrix;
    Matrix44_BuildTransform(matrix, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
    AnswerMatrix(result, matrix);
}

void F_MatrixMultiply(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (argc != 2) return Refuse("Illegal argument count");
    if (!IsArray(args[0]) || !IsArray(args[1])) return Refuse("Illegal argument type");
    Matrix44 a, b;
    // Both operands are copied out, so a script may pass the same array twice. The first matrix is
    // the one applied first to a vector.
    if (!ReadMatrix(args[0], a) || !ReadMatrix(args[1], b)) return Refuse("Illegal matrix");
    Matrix44 product;
    Matrix44_Multiply(product, a, b);
    AnswerMatrix(result, product);
}

void F_FrustumBuild(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue*)
{
    if (argc != 0) return Refuse("Illegal argument count or type");
    Matrix44 view, projection, viewProjection;
    GR_D3D_GetTransform(kTransformView, view);
    GR_D3D_GetTransform(kTransformProjection, projection);
    // View comes first, then projection. The world matrix is left out, so the planes are in world
    // space and spheres must be given in world coordinates. The planes are a snapshot: a later
    // matrix_set does not move them until frustum_build runs again.
    Matrix44_Multiply(viewProjection, view, projection);
    Frustum_ExtractPlanes(viewProjection);
    result.SetReal(0.0);
}

void F_FrustumTestSphere(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (argc != 4) return Refuse("Illegal argument count");
    if (!IsReal(args[0])) return Refuse("Illegal argument type");
    // Uses the planes of the last frustum_build. Before the first one they are all zero, so every
    // distance is 0 and a sphere of non-negative radius counts as inside.
    const bool inside =
        Frustum_TestSphere(static_cast<float>(args[0].real), static_cast<float>(args[1].real),
                           static_cast<float>(args[2].real), static_cast<float>(args[3].real));
    result.SetReal(inside ? 1.0 : 0.0);
}

namespace
{

// This file's rows of the "3D.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kMatricesBuiltIns[] = {
    {"matrix_get", F_MatrixGet, 1, 1},       {"matrix_set", F_MatrixSet, 2, 1},
    {"matrix_build", F_MatrixBuild, 9, 1},   {"matrix_multiply", F_MatrixMultiply, 2, 1},
    {"frustum_build", F_FrustumBuild, 0, 1}, {"frustum_test_sphere", F_FrustumTestSphere, 4, 1},
};

} // namespace

// The argument counts in the table match the argc each handler tests for itself, so a change to
// one needs the same change to the other.
void InitFunctions_Matrices()
{
    Function_AddTable(kMatricesBuiltIns);
}
