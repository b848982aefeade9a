#pragma once
// The 3-D primitive builder. Scripts, the 3-D shapes and the model replay
// open a primitive of one kind, add vertices one by one and close it; the
// builder collects them, splits a primitive that outgrows its buffer while
// keeping strips and fans continuous, maps texture coordinates onto page
// entries, and hands each finished primitive to the vertex batch or, while a
// model is being recorded, to the recorder.
//
// Vertex colours mark where they came from in their lowest bit: vertices
// that take the draw colour have it cleared, vertices with an own colour
// have red's lowest bit set. The recorder finds the first kind by it when a
// model is drawn again in another colour.

#include <cstdint>

#include "graphics/Vertex.h"

class GraphicsRecorder;
struct TexturePageEntry;
struct ScriptValue;
class CInstance;

// Room for the largest primitive plus the strip restart's extra vertex.
constexpr int32_t kPrimitive3DCapacity = 1001;

struct Primitive3D
{
    int32_t kind = 0;
    int32_t textureId = -1;
    TexturePageEntry* pageEntry = nullptr;
    // 1 / the page's device texture size: page pixels to texture coordinates.
    float pageUScale = 1.0f;
    float pageVScale = 1.0f;
    int32_t limit = 0;
    int32_t count = 0;
    VertexPNCT vertices[kPrimitive3DCapacity] = {};
    GraphicsRecorder* recorder = nullptr; // set while a model is recorded
};
extern Primitive3D g_Primitive3D;

void Primitive3D_Reset();

// The colour word of a vertex that takes the draw colour.
uint32_t Primitive3D_DrawColourWord();

// `texture` is a texture id, -1, or a page-entry value; anything else counts
// as no texture.
void GR_3D_PrimitiveBegin(int32_t kind, intptr_t texture);
void GR_3D_Vertex(float x, float y, float z);
void GR_3D_VertexColour(float x, float y, float z, uint32_t colour, float alpha);
void GR_3D_VertexTexture(float x, float y, float z, float u, float v);
void GR_3D_VertexTextureColour(float x, float y, float z, float u, float v, uint32_t colour, float alpha);
void GR_3D_VertexNormal(float x, float y, float z, float nx, float ny, float nz);
void GR_3D_VertexNormalColour(float x, float y, float z, float nx, float ny, float nz, uint32_t colour,
                              float alpha);
void GR_3D_VertexNormalTexture(float x, float y, float z, float nx, float ny, float nz, float u, float v);
void GR_3D_VertexNormalTextureColour(float x, float y, float z, float nx, float ny, float nz, float u,
                                     float v, uint32_t colour, float alpha);
// Hands the collected vertices on; the count stays, so ending again hands
// the same vertices on again.
void GR_3D_PrimitiveEnd();
// Ends what was collected and starts the continuation of a line strip,
// triangle strip or fan.
void GR_3D_SplitPrimitive();

void F_D3DPrimitiveBegin(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DPrimitiveBeginTexture(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                ScriptValue* args);
void F_D3DPrimitiveEnd(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DVertex(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DVertexColour(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DVertexTexture(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DVertexTextureColour(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
void F_D3DVertexNormal(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DVertexNormalColour(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                             ScriptValue* args);
void F_D3DVertexNormalTexture(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
void F_D3DVertexNormalTextureColour(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                    ScriptValue* args);

// Register this file's runs of the "3D.." family, called in
// the family's fixed order.
void InitFunctions_D3DPrimitives();
