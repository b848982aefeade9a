/*
 * Keeps a table of models, each a list of drawing commands, and gives scripts the built-ins that
 * fill, draw, save and load them. Shape and vertex built-ins run through AddCommand, which turns
 * script arguments into one ModelCommand at the end of the model's list. Draw looks for a
 * recording made with the same texture value and, failing that, replays the list through the 3-D
 * builder while g_Primitive3D.recorder points at a new recorder. Model indexes are slots of the
 * table, so a destroyed index can come back as a new model.
 */
#include "graphics/Model3D.h"

#include <cmath>
#include <cstdint>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/MemoryManager.h"
#include "core/RealArguments.h"
#include "core/ScriptValue.h"
#include "graphics/Primitive3D.h"
#include "graphics/Shapes3D.h"
#include "graphics/Texture.h"
#include "graphics/TextureValue.h"
#include "lib/FileAccess.h"

namespace
{

// A destroyed model leaves its slot empty for the next create.
std::vector<std::unique_ptr<Model3D>>& Models()
{
    // Created on first use and shared by Model3D_Get, the built-ins and Model3D_DeleteAll. The
    // vector owns the models, so a Model3D pointer stays good while the table grows but not past
    // the reset of its slot.
    static std::vector<std::unique_ptr<Model3D>> models;
    return models;
}

D3DTextureRecord* RecordOf(intptr_t texture)
{
    // Only whole textures and page entries lead to a record; any other kind of value gives null,
    // which Draw stores in the recorder as it is.
    const ResolvedTexture resolved = TextureValue_Resolve(texture);
    const bool drawable =
        resolved.kind == TextureValueKind::Texture || resolved.kind == TextureValueKind::PageEntry;
    return drawable ? GR_Texture_Get(resolved.id) : nullptr;
}

float F(const ModelCommand& c, int i)
{
    return float(c.values[i]);
}

// A whole-number field; a loaded file may hold any number there, so what
// lies outside the range saturates.
int64_t Whole(double value, int64_t lowest, int64_t highest)
{
    // The comparison is negated so that NaN, which fails every comparison, also ends at the lowest
    // value instead of reaching the cast, where converting it would be undefined.
    if (!(value >= double(lowest))) return lowest;
    if (value >= double(highest)) return highest;
    return int64_t(value);
}

int32_t Int(const ModelCommand& c, int i)
{
    return int32_t(Whole(c.values[i], INT32_MIN, INT32_MAX));
}

// The primitive kind is no whole-number field of the file: a fraction
// there rounds to the nearest kind.
int32_t PrimitiveKind(const ModelCommand& c)
{
    // Rounding comes before the clamp, because the file reader keeps a fraction in this field: 4.6
    // from a file becomes kind 5, where the cast alone would give 4.
    return int32_t(Whole(std::nearbyint(c.values[0]), INT32_MIN, INT32_MAX));
}

uint32_t Colour(const ModelCommand& c, int i)
{
    // The range joins the signed and unsigned 32-bit ones, so a colour written either way gives
    // the same word: -1 and 4294967295 both become 0xFFFFFFFF.
    return uint32_t(Whole(c.values[i], INT32_MIN, UINT32_MAX));
}

ShapeBox BoxOf(const ModelCommand& c, intptr_t texture)
{
    // The texture is not among the stored values: it goes in between the sixth and seventh of
    // them, which lets one command list be drawn with different textures.
    return {F(c, 0), F(c, 1), F(c, 2), F(c, 3), F(c, 4), F(c, 5), texture, F(c, 6), F(c, 7)};
}

// Replays one command through the 3-D builder; answers whether it took the
// draw colour.
bool Replay(const ModelCommand& c, intptr_t texture)
{
    // The kinds that carry a colour among their values answer false, as do the primitive's begin
    // and end; the other vertex forms and the shapes answer true. A new kind needs the right
    // answer here, since Draw finishes the recording's colour by it.
    switch (c.kind)
    {
    case kModelPrimitiveBegin:
        GR_3D_PrimitiveBegin(PrimitiveKind(c), texture);
        return false;
    case kModelPrimitiveEnd:
        GR_3D_PrimitiveEnd();
        return false;
    case kModelVertex:
        GR_3D_Vertex(F(c, 0), F(c, 1), F(c, 2));
        return true;
    case kModelVertexColour:
        GR_3D_VertexColour(F(c, 0), F(c, 1), F(c, 2), Colour(c, 3), F(c, 4));
        return false;
    case kModelVertexTexture:
        GR_3D_VertexTexture(F(c, 0), F(c, 1), F(c, 2), F(c, 3), F(c, 4));
        return true;
    case kModelVertexTextureColour:
        GR_3D_VertexTextureColour(F(c, 0), F(c, 1), F(c, 2), F(c, 3), F(c, 4), Colour(c, 5), F(c, 6));
        return false;
    case kModelVertexNormal:
        GR_3D_VertexNormal(F(c, 0), F(c, 1), F(c, 2), F(c, 3), F(c, 4), F(c, 5));
        return true;
    case kModelVertexNormalColour:
        GR_3D_VertexNormalColour(F(c, 0), F(c, 1), F(c, 2), F(c, 3), F(c, 4), F(c, 5), Colour(c, 6), F(c, 7));
        return false;
    case kModelVertexNormalTexture:
        GR_3D_VertexNormalTexture(F(c, 0), F(c, 1), F(c, 2), F(c, 3), F(c, 4), F(c, 5), F(c, 6), F(c, 7));
        return true;
    case kModelVertexNormalTextureColour:
        GR_3D_VertexNormalTextureColour(F(c, 0), F(c, 1), F(c, 2), F(c, 3), F(c, 4), F(c, 5), F(c, 6),
                                        F(c, 7), Colour(c, 8), F(c, 9));
        return false;
    case kModelBlock:
        GR_3D_DrawBlock(BoxOf(c, texture));
        return true;
    case kModelCylinder:
        // Value 8 is already whole, 0 or 1 from the built-in and truncated from a file, so 0.5 in
        // a file reads as 0 and counts as not closed.
        GR_3D_DrawCylinder(BoxOf(c, texture), c.values[8] != 0.0, Int(c, 9));
        return true;
    case kModelCone:
        GR_3D_DrawCone(BoxOf(c, texture), c.values[8] != 0.0, Int(c, 9));
        return true;
    case kModelEllipsoid:
        GR_3D_DrawEllipsoid(BoxOf(c, texture), Int(c, 8));
        return true;
    case kModelWall:
        GR_3D_DrawWall(BoxOf(c, texture));
        return true;
    case kModelFloor:
        GR_3D_DrawFloor(BoxOf(c, texture));
        return true;
    // A loaded file may hold any kind number, and one unknown here draws nothing while the rest of
    // the model still replays.
    default:
        return false;
    }
}

} // namespace

// Recordings must go together with the commands: Draw searches by texture alone, so one left
// behind would still show the old geometry. Shrinking gives the list's memory back as well, where
// clear() by itself would keep the capacity.
void Model3D::Clear()
{
    commands.clear();
    commands.shrink_to_fit();
    recorders.clear();
}

// Recordings are kept one per texture value and searched in turn. A hit only brings colour and
// texture record up to date before drawing; a miss replays every command once into a new recorder.
// The position is handed to the recorder's Draw and takes no part in the replay, so one recording
// serves all positions.
void Model3D::Draw(float x, float y, float z, intptr_t texture)
{
    const uint32_t drawColour = Primitive3D_DrawColourWord();
    for (const std::unique_ptr<GraphicsRecorder>& recorder : recorders)
    {
        if (recorder->key != texture) continue;
        // The recording holds the draw colour it was last given, so it is recoloured only when the
        // current one differs.
        if (recorder->colour != drawColour) recorder->Recolour(drawColour);
        // The texture may have been freed (and its id reused) since the
        // recording: its record is looked up afresh rather than kept.
        recorder->texture = RecordOf(texture);
        recorder->Draw(x, y, z);
        return;
    }
    auto recording = std::make_unique<GraphicsRecorder>();
    GraphicsRecorder& recorder = *recording;
    recorder.colour = drawColour;
    recorder.key = texture;
    recorder.texture = RecordOf(texture);
    // Moving the unique_ptr into the list leaves the recorder itself where it is on the heap, so
    // the reference taken above stays valid.
    recorders.push_back(std::move(recording));
    g_Primitive3D.recorder = &recorder;
    bool tookDrawColour = false;
    // Replay stands on the left of the || on purpose: the other way round, the first command to
    // take the draw colour would stop all later ones from being replayed.
    for (const ModelCommand& command : commands)
        tookDrawColour = Replay(command, texture) || tookDrawColour;
    // Must be put back before leaving, or 3-D drawing done after this would still find this
    // model's recorder set.
    g_Primitive3D.recorder = nullptr;
    if (!tookDrawColour) recorder.colour |= 1u;
    recorder.Draw(x, y, z);
}

Model3D* Model3D_Get(int64_t index)
{
    std::vector<std::unique_ptr<Model3D>>& models = Models();
    // The index is checked as a signed 64-bit number before the cast to size_t, where a negative
    // one would turn into a huge slot number.
    if (index < 0 || index >= int64_t(models.size())) return nullptr;
    return models[size_t(index)].get();
}

void Model3D_DeleteAll()
{
    Models().clear();
}

// ---- built-ins ----

namespace
{

Model3D* ModelArg(const ScriptValue* args)
{
    return Model3D_Get(RealArg_Rounded(args, 0));
}

// The command's values from arguments 1..count: whole-number fields rounded
// (closed becomes 0 or 1), the others narrowed to single precision.
void AddCommand(const ScriptValue* args, int32_t kind, int count)
{
    // The model is looked up first, so with a bad index nothing else is read and the call does
    // nothing.
    Model3D* model = ModelArg(args);
    if (model == nullptr) return;
    ModelCommand command;
    command.kind = kind;
    for (int i = 0; i < count; ++i)
    {
        // Reading starts one past the model index, which lines value i up with argument i + 1.
        // Values from count up to 9 keep the 0 they start with, and the file writer puts them out
        // too.
        const ScriptValue* value = args + 1;
        if ((kind == kModelCylinder || kind == kModelCone) && i == 8)
            command.values[i] = RealArg_Flag(value, i) ? 1.0 : 0.0;
        else if (ModelCommand_IsWhole(kind, i) || kind == kModelPrimitiveBegin)
            command.values[i] = RealArg_Rounded(value, i);
        else
            command.values[i] = RealArg_Float(value, i);
    }
    model->Add(command);
}

} // namespace

// Takes the lowest empty slot before growing the table: with models 0, 1 and 2 and model 1
// destroyed, the next create answers 1 and the one after it 3.
void F_D3DModelCreate(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    std::vector<std::unique_ptr<Model3D>>& models = Models();
    size_t slot = 0;
    while (slot < models.size() && models[slot] != nullptr)
        ++slot;
    if (slot == models.size()) models.emplace_back();
    models[slot] = std::make_unique<Model3D>();
    result.SetReal(double(slot));
}

void F_D3DModelDestroy(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The null test also proves the index to be in range, which the unchecked subscript relies on.
    // The slot is emptied, not erased, so higher indexes keep their models.
    if (ModelArg(args) != nullptr) Models()[size_t(RealArg_Rounded(args, 0))].reset();
}

void F_D3DModelClear(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (Model3D* model = ModelArg(args)) model->Clear();
}

void F_D3DModelDraw(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The texture is read as a pointer or a number, not as a float like the position, since
    // texture values are pointer-sized.
    if (Model3D* model = ModelArg(args))
        model->Draw(RealArg_Float(args, 1), RealArg_Float(args, 2), RealArg_Float(args, 3),
                    Arg_GetPointerOrNumber(args, 4));
}

void F_D3DModelSave(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Set before anything can return, and not changed afterwards: scripts get -1 whether or not a
    // file was written.
    result.SetReal(-1.0);
    Model3D* model = ModelArg(args);
    const char* name = args[1].kind == VALUE_KIND_STRING ? args[1].GetText() : nullptr;
    if (model == nullptr || name == nullptr) return;
    const std::string text = ModelFile_Write(model->commands);
    // A file that cannot be written is skipped without a word.
    LoadSave_WriteFile(name, text.data(), uint32_t(text.size()));
}

// Answers -1 for arguments of the wrong kind, 0 when the file is in neither place and 1 once it is
// found. The 1 stands even when the model does not exist or the file yields no commands.
void F_D3DModelLoad(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (args[0].kind != VALUE_KIND_REAL || args[1].kind != VALUE_KIND_STRING)
    {
        result.SetReal(-1.0);
        return;
    }
    const char* name = args[1].GetText();
    if (name == nullptr) name = "";
    // The save area is asked first, so a file saved by the game hides a bundled one of the same
    // name.
    const bool inSaveArea = LoadSave_SaveFileExists(name);
    if (!inSaveArea && !LoadSave_BundleFileExists(name))
    {
        g_RunnerLog->Output("d3d_model_load - unable to find file %s\n", name);
        result.SetReal(0.0);
        return;
    }
    result.SetReal(1.0);
    Model3D* model = ModelArg(args);
    if (model == nullptr) return;
    // ModelFile_Read empties the command list itself, but only Clear drops the recordings. As it
    // runs before the read, a file that cannot be read leaves the model empty.
    model->Clear();
    uint32_t size = 0;
    uint8_t* data = inSaveArea ? LoadSave_ReadSaveFile(name, &size) : LoadSave_ReadBundleFile(name, &size);
    if (data == nullptr) return;
    ModelFile_Read(data, size, model->commands);
    MemoryManager::Free(data);
}

void F_D3DModelPrimitiveBegin(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Here and below, the count is one less than the argument count in the table, whose first
    // argument is the model index.
    AddCommand(args, kModelPrimitiveBegin, 1);
}

void F_D3DModelPrimitiveEnd(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    AddCommand(args, kModelPrimitiveEnd, 0);
}

void F_D3DModelVertex(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    AddCommand(args, kModelVertex, 3);
}

void F_D3DModelVertexColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    AddCommand(args, kModelVertexColour, 5);
}

void F_D3DModelVertexTexture(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    AddCommand(args, kModelVertexTexture, 5);
}

void F_D3DModelVertexTextureColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    AddCommand(args, kModelVertexTextureColour, 7);
}

void F_D3DModelVertexNormal(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    AddCommand(args, kModelVertexNormal, 6);
}

void F_D3DModelVertexNormalColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    AddCommand(args, kModelVertexNormalColour, 8);
}

void F_D3DModelVertexNormalTexture(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    AddCommand(args, kModelVertexNormalTexture, 8);
}

void F_D3DModelVertexNormalTextureColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Ten values fill the command's array completely; a longer form would need a larger array and
    // a change to the file format.
    AddCommand(args, kModelVertexNormalTextureColour, 10);
}

void F_D3DModelBlock(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    AddCommand(args, kModelBlock, 8);
}

void F_D3DModelCylinder(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Value 8 is the closed flag and value 9 the steps, the same places Replay reads them from.
    AddCommand(args, kModelCylinder, 10);
}

void F_D3DModelCone(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    AddCommand(args, kModelCone, 10);
}

void F_D3DModelEllipsoid(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    AddCommand(args, kModelEllipsoid, 9);
}

void F_D3DModelWall(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    AddCommand(args, kModelWall, 8);
}

void F_D3DModelFloor(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    AddCommand(args, kModelFloor, 8);
}

namespace
{

// This file's rows of the "3D.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kD3DModelsBuiltIns[] = {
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
};

} // namespace

// Each colour form is entered under both spellings, color and colour, leading to the same handler.
void InitFunctions_D3DModels()
{
    Function_AddTable(kD3DModelsBuiltIns);
}
