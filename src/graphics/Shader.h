// Shaders: the resources of the SHDR chunk, the wanted and current shader of
// drawing, the translated device shaders with their constant table, the
// uniform uploads (built-in ones included) and the shader built-ins.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/ShaderCompiler.h"

struct ChunkData;

// Shaders as the error report sees them: while a shader whose compilation
// failed is reported (event type -1), its name and the failed stage stay here.
struct ShaderErrorContext
{
    const char* name = nullptr; // the shader's name
    int errorStage = 0;         // 0 the vertex stage failed, 1 the fragment stage
};
extern ShaderErrorContext g_ShaderError;

// One top-level uniform or sampler of either stage.
struct ShaderConstant
{
    std::string name;
    bool vertexStage = true;
    gfx::RegisterSet registerSet = gfx::RegisterSet::Float4;
    uint32_t registerIndex = 0; // a sampler: its stage
    uint32_t registerCount = 0;
    uint32_t constantClass = 0;
    uint32_t type = 0;
    uint32_t bytes = 0;
    uint32_t columns = 0;
    uint32_t rows = 0;
    uint32_t size = 0; // rows x columns
    uint32_t elements = 1;
};

// The device side of a shader: both stages and their constants, vertex-stage
// ones first.
struct CompiledShader
{
    gfx::Shader* vertexShader = nullptr;
    gfx::Shader* pixelShader = nullptr;
    std::vector<ShaderConstant> constants;

    CompiledShader() = default;
    CompiledShader(const CompiledShader&) = delete;
    CompiledShader& operator=(const CompiledShader&) = delete;
    ~CompiledShader(); // releases the device shaders
};

// The built-in uniforms a shader may declare, cached after compiling.
enum ShaderBuiltIn
{
    kShaderBaseTexture, // a sampler stage
    kShaderMatrices,
    kShaderLightsDirection,
    kShaderLightsPosRange,
    kShaderLightsColour,
    kShaderAmbientColour,
    kShaderLightingEnabled,
    kShaderBuiltInCount
};

constexpr int kShaderSourceCount = 8;
// The pair this runner compiles: Direct3D 9 shader-model source.
constexpr int kShaderVertexSource = 4;
constexpr int kShaderFragmentSource = 5;

struct ShaderRecord
{
    int32_t index = -1;
    const char* name = nullptr;
    int32_t type = 1; // 1 makes uniform uploads transpose square matrices
    const char* sources[kShaderSourceCount] = {};
    const uint8_t* blobs[6] = {};
    uint32_t blobSizes[4] = {};
    std::optional<std::string> errorText; // none when the shader compiled
    uint8_t errorStage = 0;               // 0 the vertex stage failed, 1 the fragment stage
    std::vector<const char*> attributeNames;
    std::unique_ptr<CompiledShader> compiled;
    int32_t builtInUniforms[kShaderBuiltInCount] = {-1, -1, -1, -1, -1, -1, -1};
};

// What translates a stage's source; tests put a fake in its place.
using ShaderCompileFunction = gfx::Result (*)(const char* source, size_t length, const char* entryPoint,
                                              const char* profile, gfx::ShaderCode* code, std::string* errors,
                                              std::string* warnings);

struct ShaderContext
{
    std::vector<std::unique_ptr<ShaderRecord>> list;
    ShaderRecord* wanted = nullptr;
    ShaderRecord* current = nullptr;
    bool changed = false;
    ShaderCompileFunction compile = gfx::CompileShader;
};
extern ShaderContext g_Shaders;

// Frees every record and starts over (tests, game end).
void Shader_Clear();

// ---- resources ----
// Reads the SHDR chunk into the shader list and compiles every shader; false
// when the chunk does not fit the container.
bool Shader_Load(const ChunkData& chunk);
ShaderRecord* Shader_Add(const char* name, int32_t type, const char* const sources[kShaderSourceCount],
                         const uint8_t* const blobs[6], const uint32_t blobSizes[4],
                         std::vector<const char*> attributeNames);
ShaderRecord* Shader_Data(int32_t index);
int32_t Shader_Find(const char* name);
int32_t Shader_Count();
void Shader_SetWanted(ShaderRecord* record);
void Shader_Apply();
// Makes the shader (or none) current on the device for drawing the runner
// does on its own behalf, such as the drawn clear, leaving the wanted shader
// alone and uploading nothing; answers the shader that was current, to be
// made current again the same way after.
ShaderRecord* Shader_MakeCurrent(ShaderRecord* record);
// Binds the current shader again after a device reset dropped it.
void Shader_Restore();

// ---- compilation and uniforms ----
bool Shader_Compile(ShaderRecord* record);
void Shader_BuildConstants(ShaderRecord* record);
int32_t Shader_FindUniform(const ShaderRecord* record, const char* name);
int32_t Shader_FindSampler(const ShaderRecord* record, const char* name);
void Shader_Bind(ShaderRecord* record);
// Reports the compile failure of a shader being bound, with g_ShaderError
// set; the world installs it at start-up, else the report names no place.
using ShaderErrorReporter = void (*)(const char* text);
void Shader_SetErrorReporter(ShaderErrorReporter reporter);
void Shader_SetUniformB(int32_t handle, int32_t n, const int32_t values[4]);
void Shader_SetUniformI(int32_t handle, int32_t n, const int32_t values[4]);
void Shader_SetUniformF(int32_t handle, int32_t n, const float values[4]);
void Shader_SetUniformIArray(int32_t handle, int32_t n, const int32_t* values);
void Shader_SetUniformFArray(int32_t handle, int32_t n, const float* values);
void Shader_SetUniformMatrixArray(int32_t handle, int32_t m, const float* values);
// Sends the kept matrices to the current shader's qb_Matrices (after a transform changes).
void Shader_UploadMatrices();
// Sends every built-in uniform to the current shader.
void Shader_UploadBuiltIns();

// ---- built-ins ----
struct ScriptValue;
class CInstance;
void F_ShaderSet(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ShaderReset(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ShaderGetUniform(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ShaderGetSamplerIndex(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                             ScriptValue* args);
void F_ShaderSetUniformI(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ShaderSetUniformF(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ShaderSetUniformIArray(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
void F_ShaderSetUniformFArray(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
void F_ShaderSetUniformMatrix(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
void F_ShaderSetUniformMatrixArray(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                   ScriptValue* args);
void F_ShaderIsCompiled(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ShadersAreSupported(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_TextureSetStage(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_TextureGetTexelWidth(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                            ScriptValue* args);
void F_TextureGetTexelHeight(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                             ScriptValue* args);

// Registers the shader rows of the "Shaders.." family.
void InitFunctions_Shaders();
