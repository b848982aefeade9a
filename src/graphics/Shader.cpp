/*
 * Loads shader entries from the game data into the list in g_Shaders, keeps track of which record
 * drawing wants and which one is bound, and serves the script functions for shaders, uniforms and
 * texture stages. Loading goes from Shader_Load through ReadEntry to Shader_Add and
 * Shader_Compile; a shader that fails to compile stays in the list with an errorText. Selecting a
 * shader sets wanted and changed, and Shader_Apply then flushes the batch, binds the record and
 * uploads the built-in uniforms. The uniform functions apply a pending change first, so their
 * values land on the shader that the next draw uses.
 */
#include "graphics/Shader.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/ChunkData.h"
#include "core/Console.h"
#include "core/Error.h"
#include "core/ScriptArray.h"
#include "core/ScriptValue.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Texture.h"
#include "graphics/TextureValue.h"
#include "graphics/Transform.h"
#include "graphics/VertexBatch.h"

ShaderErrorContext g_ShaderError;
// The list owns the records, while wanted and current only point into it, so both must be dropped
// whenever the list is emptied.
ShaderContext g_Shaders;

// ---- the SHDR chunk ----

namespace
{

// Top bit of an entry's type word: set when a version word and blobs follow the attribute names.
// It is masked off before the type is stored, so 0x80000001 becomes type 1 with blobs.
constexpr uint32_t kExtendedEntry = 0x80000000u;

// Reads one entry at a container offset; false when any of it lies outside
// the container or a text reference names no text.
class EntryReader
{
  public:
    // Keeps a reference to the chunk, which must outlive the reader.
    EntryReader(const ChunkData& chunk, size_t offset) : chunk_(chunk), at_(offset) {}

    // A failed read gives 0 and still moves on. Since ok never returns to true, a caller can read
    // several words and test ok once afterwards.
    uint32_t Word()
    {
        auto value = chunk_.U32At(at_);
        at_ += 4;
        if (!value) ok = false;
        return value.value_or(0);
    }
    // A zero reference means no text and is not a failure, so names and sources may be null in a
    // valid entry.
    const char* Text()
    {
        uint32_t reference = Word();
        if (reference == 0) return nullptr;
        const char* text = chunk_.StringAt(reference);
        if (text == nullptr) ok = false;
        return text;
    }
    // Offset 0 means an absent blob. Otherwise the result points into the container itself,
    // without a copy, and is null once any read has failed.
    const uint8_t* Blob(uint32_t offset, uint32_t size)
    {
        if (offset == 0) return nullptr;
        if (!chunk_.InContainer(offset, size)) ok = false;
        return ok ? chunk_.container + offset : nullptr;
    }
    // Only asks: neither the position nor ok changes.
    bool Fits(size_t bytes) const { return chunk_.InContainer(at_, bytes); }

    bool ok = true;

  private:
    const ChunkData& chunk_;
    size_t at_;
};

// Order in the data: name, type, eight sources, attribute count, attribute names, then the
// optional blobs. False means malformed data only; a shader that does not compile still answers
// true.
bool ReadEntry(const ChunkData& chunk, size_t offset)
{
    EntryReader in(chunk, offset);
    const char* name = in.Text();
    uint32_t type = in.Word();
    const char* sources[kShaderSourceCount];
    for (const char*& source : sources)
        source = in.Text();
    uint32_t attributeCount = in.Word();
    // The count comes from the data, so the room for its references is tested before the vector is
    // sized by it: 3 attributes need 12 more bytes.
    if (!in.ok || !in.Fits(size_t{attributeCount} * 4)) return false;
    std::vector<const char*> attributes(attributeCount);
    for (const char*& attribute : attributes)
        attribute = in.Text();
    const uint8_t* blobs[6] = {};
    uint32_t blobSizes[4] = {};
    if (type & kExtendedEntry)
    {
        uint32_t version = in.Word();
        // Version 0 has no blob words, version 1 has four offset and size pairs (8 words), and
        // version 2 or later adds two more pairs (12 words).
        if (version >= 1)
            for (int i = 0; i < 4; ++i)
            {
                uint32_t blob = in.Word();
                blobSizes[i] = in.Word();
                blobs[i] = in.ok ? in.Blob(blob, blobSizes[i]) : nullptr;
            }
        if (version >= 2)
            for (int i = 4; i < 6; ++i)
            {
                uint32_t blob = in.Word();
                in.Word(); // the size word of the two newer blobs is not kept
                // With size 0 this tests the offset alone, not the extent of the blob.
                blobs[i] = in.ok ? in.Blob(blob, 0) : nullptr;
            }
    }
    // Must come before Shader_Add, so that a malformed entry never joins the list.
    if (!in.ok) return false;
    ShaderRecord* record =
        Shader_Add(name, int32_t(type & ~kExtendedEntry), sources, blobs, blobSizes, std::move(attributes));
    // A failure that left its own errorText is kept as it is. One without text gets a general one
    // here, because a set errorText is what marks a record as failed for Shader_MakeCurrent,
    // Shader_Restore and shader_is_compiled.
    if (!Shader_Compile(record) && !record->errorText)
    {
        g_RunnerLog->Output("Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n",
                            name != nullptr ? name : "");
        record->errorText = "Invalid shader";
    }
    return true;
}

} // namespace

void Shader_Clear()
{
    // Unbinds while the records still exist; clearing the list destroys them together with their
    // device shaders.
    if (g_Shaders.current != nullptr) Shader_Bind(nullptr);
    g_Shaders.list.clear();
    g_Shaders.wanted = nullptr;
    g_Shaders.current = nullptr;
    g_Shaders.changed = false;
    g_VertexBatch.textureStage = 0;
}

// The chunk holds a count at offset 0 and then that many entry offsets, so entry 2 has its offset
// at 4 + 2 * 4 = 12. One malformed entry empties the whole list again.
bool Shader_Load(const ChunkData& chunk)
{
    Shader_Clear();
    const std::optional<uint32_t> count = chunk.ChunkU32(0);
    if (!count || !chunk.InChunk(4, size_t{*count} * 4))
    {
        g_RunnerLog->Output("Shader_Load: the shader list does not fit the chunk\n");
        return false;
    }
    for (uint32_t i = 0; i < *count; ++i)
    {
        // Dereferenced without a test because the InChunk check above covers the offset table.
        const uint32_t offset = *chunk.ChunkU32(4 + size_t{i} * 4);
        // A skipped entry takes no index: with offsets A, 0, B the shader at B gets index 1, not
        // 2.
        if (offset == 0) continue;
        if (!ReadEntry(chunk, offset))
        {
            g_RunnerLog->Output("Shader_Load: shader %u does not fit the game data\n", i);
            Shader_Clear();
            return false;
        }
    }
    return true;
}

// Stores the name, source, blob and attribute pointers without copying what they point to, so that
// data must outlive the record. The returned pointer survives later additions, since the list
// holds the records through unique_ptr, and ends with Shader_Clear.
ShaderRecord* Shader_Add(const char* name, int32_t type, const char* const sources[kShaderSourceCount],
                         const uint8_t* const blobs[6], const uint32_t blobSizes[4],
                         std::vector<const char*> attributeNames)
{
    auto record = std::make_unique<ShaderRecord>();
    record->index = int32_t(g_Shaders.list.size());
    record->name = name;
    record->type = type;
    for (int i = 0; i < kShaderSourceCount; ++i)
        record->sources[i] = sources[i];
    for (int i = 0; i < 6; ++i)
        record->blobs[i] = blobs[i];
    for (int i = 0; i < 4; ++i)
        record->blobSizes[i] = blobSizes[i];
    record->attributeNames = std::move(attributeNames);
    g_Shaders.list.push_back(std::move(record));
    return g_Shaders.list.back().get();
}

// Answers null outside 0 to size - 1, which also covers the INT32_MIN that HandleOf gives for
// unusable numbers.
ShaderRecord* Shader_Data(int32_t index)
{
    if (index < 0 || size_t(index) >= g_Shaders.list.size()) return nullptr;
    return g_Shaders.list[size_t(index)].get();
}

// Compares case-sensitively and takes the first match; records without a name are passed over, and
// -1 means none.
int32_t Shader_Find(const char* name)
{
    if (name == nullptr) return -1;
    for (const auto& record : g_Shaders.list)
        if (record->name != nullptr && std::strcmp(record->name, name) == 0) return record->index;
    return -1;
}

int32_t Shader_Count()
{
    return int32_t(g_Shaders.list.size());
}

// ---- the wanted and the current shader ----

void Shader_SetWanted(ShaderRecord* record)
{
    if (record == g_Shaders.wanted) return;
    g_Shaders.wanted = record;
    // Compared with current rather than with the previous wish: with A bound, wanting B and then A
    // again ends with changed false and needs no rebind.
    g_Shaders.changed = g_Shaders.current != record;
}

namespace
{

// The stage the batch binds its texture on: 0 without a shader; a shader
// without qb_BaseTexture gives -1, which binds nothing.
uint32_t BaseTextureStage(const ShaderRecord* record)
{
    return record == nullptr ? 0 : uint32_t(record->builtInUniforms[kShaderBaseTexture]);
}

} // namespace

// The flush comes first because the batched vertices belong to the shader still bound. current has
// to be set before the upload, which sends to the current shader.
void Shader_Apply()
{
    GraphicsFlush();
    g_Shaders.changed = false;
    ShaderRecord* record = g_Shaders.wanted;
    g_Shaders.current = record;
    Shader_Bind(record);
    g_VertexBatch.textureStage = BaseTextureStage(record);
    Shader_UploadBuiltIns();
}

ShaderRecord* Shader_MakeCurrent(ShaderRecord* record)
{
    ShaderRecord* previous = g_Shaders.current;
    if (record == previous) return previous;
    GraphicsFlush();
    g_Shaders.current = record;
    // With A wanted, making none current sets changed, and putting A back clears it. If A is not
    // put back, the next check of changed applies it again.
    g_Shaders.changed = g_Shaders.wanted != record;
    // A shader that failed to compile was reported when it was set; it is
    // not reported again for being put back.
    if (record == nullptr || !record->errorText) Shader_Bind(record);
    g_VertexBatch.textureStage = BaseTextureStage(record);
    return previous;
}

// Leaves changed and the batch's texture stage alone, since the choice of shader is the same as
// before the reset.
void Shader_Restore()
{
    // The device's register files outlive the reset; only the shaders and the
    // values the runner keeps itself go out again.
    ShaderRecord* current = g_Shaders.current;
    // Without a working compiled shader there is nothing to send again.
    if (current == nullptr || current->compiled == nullptr || current->errorText) return;
    Shader_Bind(current);
    Shader_UploadBuiltIns();
}

// ---- built-ins ----

namespace
{

// Returns void, so a void built-in can report and leave in one statement with return Refuse(...).
void Refuse(const char* message)
{
    Error_Report(message, false);
}

// Takes the real kind alone; int32, int64 and bool values do not pass.
bool IsReal(const ScriptValue& value)
{
    return value.Kind() == VALUE_KIND_REAL;
}

// A handle: the real truncated towards zero; out of the i32 range (NaN
// included) it names nothing.
int32_t HandleOf(const ScriptValue& value)
{
    double v = value.real;
    // Bounds are exclusive and one beyond the range, so 2147483647.9 still gives 2147483647 while
    // 2147483648.0 gives INT32_MIN. Testing first matters because converting an out-of-range
    // double to int32_t is undefined.
    return v > -2147483649.0 && v < 2147483648.0 ? int32_t(v) : INT32_MIN;
}

// Vertices already reserved are drawn with the values they were written
// under; new values reach the shader the next drawing uses.
void ApplyPendingShader()
{
    GraphicsFlush();
    // A change can still be pending here, for example after Shader_MakeCurrent left another shader
    // bound than the wanted one.
    if (g_Shaders.changed) Shader_Apply();
}

// The record a shader argument names; refuses with the matching message.
ShaderRecord* ShaderArgument(const ScriptValue& value)
{
    if (!IsReal(value))
    {
        Refuse("Illegal argument type");
        return nullptr;
    }
    ShaderRecord* record = Shader_Data(HandleOf(value));
    if (record == nullptr) Refuse("Illegal shader handle");
    return record;
}

// -1 selects no shader, and since handles are truncated a script's -1.5 does too. An unknown
// handle is refused before wanted changes, so the present shader stays.
void SetShader(int32_t handle)
{
    if (handle == -1)
    {
        g_Shaders.wanted = nullptr;
        g_Shaders.changed = g_Shaders.current != nullptr;
    }
    else
    {
        ShaderRecord* record = Shader_Data(handle);
        if (record == nullptr) return Refuse("Illegal shader handle");
        Shader_SetWanted(record);
    }
    // Tests changed rather than whether this call altered wanted, so a difference left from
    // earlier is settled as well.
    if (g_Shaders.changed) Shader_Apply();
}

} // namespace

// The result is -1 on success as well as on refusal.
void F_ShaderSet(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(-1.0);
    if (argc != 1) return Refuse("shader_set: Illegal argument count");
    if (!IsReal(args[0])) return Refuse("Illegal argument type");
    SetShader(HandleOf(args[0]));
}

void F_ShaderReset(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue*)
{
    result.SetReal(-1.0);
    if (argc != 0) return Refuse("shader_set: Illegal argument count");
    // Flushes even when no shader is set, where SetShader would find nothing to apply.
    GraphicsFlush();
    SetShader(-1);
}

namespace
{

// shader_get_uniform and shader_get_sampler_index.
void FindByName(ScriptValue& result, int argc, ScriptValue* args, const char* countMessage,
                int32_t (*find)(const ShaderRecord*, const char*))
{
    // Stays the answer on every refusal below; otherwise the passed find function decides the
    // result.
    result.SetReal(-1.0);
    if (argc != 2) return Refuse(countMessage);
    if (!IsReal(args[0]) || args[1].Kind() != VALUE_KIND_STRING) return Refuse("Illegal argument type");
    const ShaderRecord* record = ShaderArgument(args[0]);
    if (record == nullptr) return;
    const char* name = args[1].GetText();
    result.SetReal(double(find(record, name != nullptr ? name : "")));
}

} // namespace

void F_ShaderGetUniform(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    FindByName(result, argc, args, "shader_get_uniform: Illegal argument count", Shader_FindUniform);
}

void F_ShaderGetSamplerIndex(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    FindByName(result, argc, args, "shader_get_sampler_index: Illegal argument count", Shader_FindSampler);
}

namespace
{

// shader_set_uniform_i and shader_set_uniform_f: a handle and one to four reals.
template <class T>
void SetValues(ScriptValue& result, int argc, ScriptValue* args, const char* countMessage,
               void (*set)(int32_t, int32_t, const T[4]))
{
    result.SetReal(-1.0);
    // Runs before the arguments are checked, so even a refused call flushes the batch and applies
    // a pending shader.
    ApplyPendingShader();
    if (argc < 2 || argc > 5) return Refuse(countMessage);
    // Checks all arguments before any is used, so one wrong kind uploads nothing.
    for (int i = 0; i < argc; ++i)
        if (!IsReal(args[i])) return Refuse("Illegal argument type");
    // Components not given stay 0: a handle and two values pass n = 2 with {a, b, 0, 0}.
    T values[4] = {};
    // Integers are truncated through HandleOf, so 2.9 becomes 2 and a number outside the i32 range
    // becomes INT32_MIN.
    for (int i = 1; i < argc; ++i)
        values[i - 1] = std::is_integral_v<T> ? T(HandleOf(args[i])) : T(args[i].real);
    set(HandleOf(args[0]), argc - 1, values);
}

} // namespace

void F_ShaderSetUniformI(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    SetValues<int32_t>(result, argc, args, "shader_set_uniform_i: Illegal argument count",
                       Shader_SetUniformI);
}

void F_ShaderSetUniformF(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    SetValues<float>(result, argc, args, "shader_set_uniform_f: Illegal argument count", Shader_SetUniformF);
}

namespace
{

// The first row of an array argument as reals; false (refused) for wrong kinds.
bool ArrayValues(int argc, ScriptValue* args, std::vector<double>* values)
{
    // The handle is checked here too, so callers may read args[0] once this has answered true.
    if (argc < 2 || !IsReal(args[0]) || args[1].Kind() != VALUE_KIND_ARRAY)
    {
        Refuse("Illegal argument type");
        return false;
    }
    const SharedArray* array = args[1].arr;
    // A null array or one without rows still answers true with no values; the callers then refuse
    // it for its count.
    if (array != nullptr && array->rowCount > 0)
        for (int32_t i = 0; i < array->rows[0].length; ++i)
        {
            const ScriptValue& item = array->rows[0].items[i];
            // Items of other kinds become 0 instead of being dropped, which keeps the later ones
            // in place: [1, "x", 3] gives 1, 0, 3.
            values->push_back(item.Kind() == VALUE_KIND_REAL || item.Kind() == VALUE_KIND_BOOL ? item.real
                                                                                               : 0.0);
        }
    return true;
}

// Sends the whole first row in one call, with its length as n. Like SetValues, it applies the
// pending shader before checking the arguments.
template <class T>
void SetArrayValues(ScriptValue& result, int argc, ScriptValue* args, void (*set)(int32_t, int32_t, const T*))
{
    result.SetReal(-1.0);
    ApplyPendingShader();
    std::vector<double> reals;
    if (!ArrayValues(argc, args, &reals)) return;
    if (reals.empty()) return Refuse("Illegal array count");
    std::vector<T> values;
    // Wrapped in a ScriptValue again so that integers follow the same truncation and range rule as
    // single values.
    for (double v : reals)
        values.push_back(std::is_integral_v<T> ? T(HandleOf(ScriptValue::Real(v))) : T(v));
    set(HandleOf(args[0]), int32_t(values.size()), values.data());
}

} // namespace

void F_ShaderSetUniformIArray(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    SetArrayValues<int32_t>(result, argc, args, Shader_SetUniformIArray);
}

void F_ShaderSetUniformFArray(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    SetArrayValues<float>(result, argc, args, Shader_SetUniformFArray);
}

// Takes no matrix from the script: it sends the kept world matrix as it stands at the call, to the
// uniform named by the first argument.
void F_ShaderSetUniformMatrix(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(-1.0);
    ApplyPendingShader();
    for (int i = 0; i < argc; ++i)
        if (!IsReal(args[i])) return Refuse("Illegal argument type");
    // Guards the read of args[0] below; a call without arguments ends without a message.
    if (argc < 1) return;
    Shader_SetUniformMatrixArray(HandleOf(args[0]), 1, g_Transform.kept[kTransformWorld].m);
}

void F_ShaderSetUniformMatrixArray(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(-1.0);
    ApplyPendingShader();
    if (argc != 2) return Refuse("shader_set_uniform_matrix: Illegal argument count");
    std::vector<double> reals;
    if (!ArrayValues(argc, args, &reals)) return;
    // Rounds down to whole 4 x 4 matrices: 35 numbers send 32 of them as 2 matrices, and 15
    // numbers leave none and are refused.
    size_t n = reals.size() / 16 * 16;
    if (n == 0) return Refuse("Illegal array count");
    std::vector<float> values(reals.begin(), reals.begin() + std::ptrdiff_t(n));
    Shader_SetUniformMatrixArray(HandleOf(args[0]), int32_t(n / 16), values.data());
}

// Reads errorText, which loading sets for a shader that failed, and compiles nothing itself. A bad
// handle is refused and answers 0.
void F_ShaderIsCompiled(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(0.0);
    if (argc != 1) return Refuse("shader_set: Illegal argument count");
    const ShaderRecord* record = ShaderArgument(args[0]);
    if (record != nullptr) result.SetReal(record->errorText ? 0.0 : 1.0);
}

void F_ShadersAreSupported(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue*)
{
    result.SetReal(0.0);
    if (argc != 0) return Refuse("shaders_are_supported: Illegal argument count");
    result.SetReal(GR_ShadersSupported() ? 1.0 : 0.0);
}

namespace
{

// Wider than IsReal because a texture value may also arrive as a pointer or an integer.
bool IsTextureKind(const ScriptValue& value)
{
    ValueKind kind = value.Kind();
    return kind == VALUE_KIND_REAL || kind == VALUE_KIND_POINTER || kind == VALUE_KIND_INT32 ||
           kind == VALUE_KIND_INT64;
}

// The texture in use behind a texture argument, or null for none: values
// resolve through the shared registry, so an unknown value is no texture.
D3DTextureRecord* TextureArgument(const ScriptValue* args, int n, bool* pageWithoutTexture)
{
    // Besides the record, reports a page entry whose texture does not exist, so the caller can
    // tell that case from a value that names no texture.
    ResolvedTexture texture = TextureValue_Resolve(Arg_GetPointerOrNumber(args, n));
    *pageWithoutTexture = texture.kind == TextureValueKind::PageEntry && !GR_Texture_Exists(texture.id);
    if (texture.kind != TextureValueKind::Texture && texture.kind != TextureValueKind::PageEntry)
        return nullptr;
    return GR_Texture_Get(texture.id);
}

} // namespace

void F_TextureSetStage(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(-1.0);
    if (argc != 2) return Refuse("texture_set_stage: Illegal argument count");
    if (!IsReal(args[0]) || !IsTextureKind(args[1])) return Refuse("Illegal argument type");
    double stage = args[0].real;
    // Written as a negated range test so that NaN, which fails both comparisons, is turned away
    // too. Such a stage is ignored without a message.
    if (!(stage >= 0.0 && stage <= 8.0)) return;
    // Vertices already batched must be drawn before the texture on the stage changes under them.
    GraphicsFlush();
    bool pageWithoutTexture = false;
    D3DTextureRecord* record = TextureArgument(args, 1, &pageWithoutTexture);
    // A page entry without its texture leaves the stage as it was, while a value that is no
    // texture goes on and passes null.
    if (pageWithoutTexture) return;
    GR_D3D_SetTexture(uint32_t(stage), record);
}

namespace
{

// texture_get_texel_width and _height: 1 over the device texture's size.
void TexelSize(ScriptValue& result, ScriptValue* args, bool width)
{
    // The answer when the value resolves to no texture or the texture has no entry.
    result.SetReal(1.0);
    ResolvedTexture texture = TextureValue_Resolve(Arg_GetPointerOrNumber(args, 0));
    if (texture.kind != TextureValueKind::Texture && texture.kind != TextureValueKind::PageEntry) return;
    const TextureEntry* entry = GR_Texture_Entry(texture.id);
    if (entry != nullptr) result.SetReal(double(width ? entry->uScale : entry->vScale));
}

} // namespace

void F_TextureGetTexelWidth(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    TexelSize(result, args, true);
}

void F_TextureGetTexelHeight(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    TexelSize(result, args, false);
}

namespace
{

// The shader rows of the "Shaders.." family, before the vertex-format rows:
// compiled game code calls built-ins by index.
const FunctionTableEntry kShaderFunctions[] = {
    {"shader_set", F_ShaderSet, 1, 0},
    {"shader_reset", F_ShaderReset, 0, 0},
    {"shader_get_uniform", F_ShaderGetUniform, 2, 0},
    {"shader_get_sampler_index", F_ShaderGetSamplerIndex, 2, 0},
    {"shader_set_uniform_i", F_ShaderSetUniformI, -1, 0},
    {"shader_set_uniform_i_array", F_ShaderSetUniformIArray, 2, 0},
    {"shader_set_uniform_f", F_ShaderSetUniformF, -1, 0},
    {"shader_set_uniform_f_array", F_ShaderSetUniformFArray, 2, 0},
    {"shader_set_uniform_matrix", F_ShaderSetUniformMatrix, 1, 0},
    {"shader_set_uniform_matrix_array", F_ShaderSetUniformMatrixArray, 2, 0},
    {"shader_is_compiled", F_ShaderIsCompiled, 1, 0},
    {"shaders_are_supported", F_ShadersAreSupported, 0, 0},
    {"texture_set_stage", F_TextureSetStage, 2, 0},
    {"texture_get_texel_width", F_TextureGetTexelWidth, 1, 0},
    {"texture_get_texel_height", F_TextureGetTexelHeight, 1, 0},
};

} // namespace

// Adds the rows in table order. As compiled game code calls by index, inserting or moving a row
// would shift those after it.
void InitFunctions_Shaders()
{
    Function_AddTable(kShaderFunctions);
}
