#pragma once
// 3-D models: script-built lists of 3-D drawing commands (the primitive and
// vertex forms and the shapes) that can be drawn many times at any position
// with any texture, and saved to or loaded from the model text file. The
// first draw with a texture records the replayed geometry; later draws with
// that texture draw the recording.

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/GraphicsRecorder.h"
#include "graphics/ModelFile.h"

struct ScriptValue;
class CInstance;

// Command kinds.
enum ModelCommandKind : int32_t
{
    kModelPrimitiveBegin = 0,
    kModelPrimitiveEnd = 1,
    kModelVertex = 2,
    kModelVertexColour = 3,
    kModelVertexTexture = 4,
    kModelVertexTextureColour = 5,
    kModelVertexNormal = 6,
    kModelVertexNormalColour = 7,
    kModelVertexNormalTexture = 8,
    kModelVertexNormalTextureColour = 9,
    kModelBlock = 10,
    kModelCylinder = 11,
    kModelCone = 12,
    kModelEllipsoid = 13,
    kModelWall = 14,
    kModelFloor = 15,
};

class Model3D
{
  public:
    void Add(const ModelCommand& command) { commands.push_back(command); }
    // Every command and every recording goes.
    void Clear();
    void Draw(float x, float y, float z, intptr_t texture);

    std::vector<ModelCommand> commands;
    std::vector<std::unique_ptr<GraphicsRecorder>> recorders;
};

// The model of an index, null for an index outside the table or an empty slot.
Model3D* Model3D_Get(int64_t index);
// Destroys every model (tests, game end).
void Model3D_DeleteAll();

void F_D3DModelCreate(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DModelDestroy(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DModelClear(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DModelLoad(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DModelSave(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DModelDraw(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DModelPrimitiveBegin(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
void F_D3DModelPrimitiveEnd(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                            ScriptValue* args);
void F_D3DModelVertex(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DModelVertexColour(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                            ScriptValue* args);
void F_D3DModelVertexTexture(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                             ScriptValue* args);
void F_D3DModelVertexTextureColour(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                   ScriptValue* args);
void F_D3DModelVertexNormal(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                            ScriptValue* args);
void F_D3DModelVertexNormalColour(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                  ScriptValue* args);
void F_D3DModelVertexNormalTexture(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                   ScriptValue* args);
void F_D3DModelVertexNormalTextureColour(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                         ScriptValue* args);
void F_D3DModelBlock(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DModelCylinder(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DModelCone(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DModelEllipsoid(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DModelWall(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DModelFloor(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Register this file's runs of the "3D.." family, called in
// the family's fixed order.
void InitFunctions_D3DModels();
