#pragma once
// The ready-made 3-D solids: an axis-aligned block, a cylinder, a cone, an
// ellipsoid, a vertical wall and a sloped floor, each given by two corners of
// its bounding box, a texture (id, -1 or page-entry value) and how often the
// texture repeats across it. They are tessellated into primitives of the
// 3-D builder, so they are drawn through the batch or recorded into a model;
// every vertex takes the draw colour. Each shape draws with texture repeat
// on and leaves the repeat setting as it found it.

#include <cstdint>

struct ScriptValue;
class CInstance;

// The corners and texture of a shape.
struct ShapeBox
{
    float x1, y1, z1, x2, y2, z2;
    intptr_t texture;
    float hrepeat, vrepeat;
};

void GR_3D_DrawBlock(const ShapeBox& box);
void GR_3D_DrawCylinder(const ShapeBox& box, bool closed, int32_t steps);
void GR_3D_DrawCone(const ShapeBox& box, bool closed, int32_t steps);
void GR_3D_DrawEllipsoid(const ShapeBox& box, int32_t steps);
void GR_3D_DrawWall(const ShapeBox& box);
void GR_3D_DrawFloor(const ShapeBox& box);

void F_D3DDrawBlock(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DDrawCylinder(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DDrawCone(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DDrawEllipsoid(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DDrawWall(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DDrawFloor(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Register this file's runs of the "3D.." family, called in
// the family's fixed order.
void InitFunctions_D3DShapes();
