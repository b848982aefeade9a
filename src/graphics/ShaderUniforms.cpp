// The device side of shaders: compiling both stages, the constant table,
// lookups by name, binding, and the uniform uploads into the register files.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Console.h"
#include "core/Error.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Lights.h"
#include "graphics/Shader.h"
#include "graphics/Transform.h"
#include "graphics/VertexBatch.h"

namespace
{

// Reports a shader's compile failure; the world makes the shader the
// running place meanwhile.
ShaderErrorReporter s_shaderErrorReporter = nullptr;

// Shader_BuildConstants uses one index for this table and for builtInUniforms, so the order of the
// names must follow the kShader index values. A swapped pair would send, say, the light colours to
// the direction constant.
const char* const kBuiltInNames[kShaderBuiltInCount] = {
    "qb_BaseTexture",   "qb_Matrices",      "qb_Lights_Direction", "qb_Lights_PosRange",
    "qb_Lights_Colour", "qb_AmbientColour", "qb_LightingEnabled",
};

// Translates one stage; on failure the record keeps the error text and stage.
bool CompileStage(ShaderRecord* record, bool vertex, gfx::ShaderCode* code)
{
    const char* source = record->sources[vertex ? kShaderVertexSource : kShaderFragmentSource];
    gfx::Device* device = GR_D3DDevice();
    const char* profile = vertex ? gfx::VertexShaderProfile(device) : gfx::PixelShaderProfile(device);
    std::string errors, warnings;
    // strlen needs a real string here, so Shader_Compile rules out a null source before it calls
    // this function.
    gfx::Result result =
        g_Shaders.compile(source, std::strlen(source), "main", profile, code, &errors, &warnings);
    const char* stageName = vertex ? "vertex" : "fragment";
    // Warnings are only logged; the outcome rests on the result code and the error text.
    if (!warnings.empty())
        g_RunnerLog->Output("Warning in %s shader \"%s\":\n\n %s\n", stageName, record->name,
                            warnings.c_str());
    // Any message fails the stage, as a compiler's warnings do.
    if (result == gfx::Err::Ok && errors.empty()) return true;
    if (!errors.empty())
        g_RunnerLog->Output(vertex ? "Error in vertex shader \"%s\":\n\n %s\n"
                                   : "Error in fragment shader \"%s\"\n\n %s\n",
                            record->name, errors.c_str());
    // Shader_Bind takes the presence of errorText as the sign of a failed compile, so it is set
    // even when the compiler gave no message.
    record->errorText = errors.empty() ? std::string("D3DXCompile failed - result\n") : errors;
    record->errorStage = vertex ? 0 : 1;
    return false;
}

// Appends one stage's constants to the list both stages share. A handle is an index into that
// list, so the order of the two calls in Shader_Compile decides the handles: after 5 vertex
// constants, the first fragment constant has handle 5.
void AddConstants(CompiledShader* compiled, const gfx::ShaderCode& code, bool vertex)
{
    for (const gfx::ShaderConstantInfo& info : code.constants)
    {
        ShaderConstant c;
        c.name = info.name;
        c.vertexStage = vertex;
        c.registerSet = info.registerSet;
        c.registerIndex = info.registerIndex;
        c.registerCount = info.registerCount;
        c.constantClass = info.constantClass;
        c.type = info.type;
        c.bytes = info.bytes;
        c.columns = info.columns;
        c.rows = info.rows;
        // Counts the values of one element, not of the whole array: a 3 by 3 matrix has size 9
        // whatever its element count. SetArray divides by it.
        c.size = info.rows * info.columns;
        c.elements = info.elements;
        compiled->constants.push_back(std::move(c));
    }
}

// The constant a handle names in the current shader, or null.
const ShaderConstant* ConstantOf(int32_t handle)
{
    // A handle carries no mark of its shader, so one looked up in another record picks whatever
    // constant has that index here. The range checks turn the -1 of a failed lookup into null.
    const ShaderRecord* current = g_Shaders.current;
    if (handle < 0 || current == nullptr || current->compiled == nullptr) return nullptr;
    const auto& constants = current->compiled->constants;
    return size_t(handle) < constants.size() ? &constants[size_t(handle)] : nullptr;
}

// One kind of register of both stages: the files' sizes and the device's setters.
template <class T> struct RegisterKind
{
    // Sizes in registers, one for each stage; WriteRegisters lets no write cross them.
    uint32_t vertexFile, pixelFile;
    gfx::Result (gfx::Device::*setVertex)(uint32_t, const T*, uint32_t);
    gfx::Result (gfx::Device::*setPixel)(uint32_t, const T*, uint32_t);
};
constexpr RegisterKind<float> kFloatKind{gfx::kVertexFloatRegisters, gfx::kPixelFloatRegisters,
                                         &gfx::Device::SetVertexShaderConstantF,
                                         &gfx::Device::SetPixelShaderConstantF};
constexpr RegisterKind<int32_t> kIntKind{gfx::kIntRegisters, gfx::kIntRegisters,
                                         &gfx::Device::SetVertexShaderConstantI,
                                         &gfx::Device::SetPixelShaderConstantI};
constexpr RegisterKind<int32_t> kBoolKind{gfx::kBoolRegisters, gfx::kBoolRegisters,
                                          &gfx::Device::SetVertexShaderConstantB,
                                          &gfx::Device::SetPixelShaderConstantB};

// Writes from the constant's first register on, as many as fit between it
// and the end of the stage's file.
template <class T>
void WriteRegisters(const RegisterKind<T>& kind, const ShaderConstant& c, const T* data, uint32_t registers)
{
    gfx::Device* device = GR_D3DDevice();
    const uint32_t file = c.vertexStage ? kind.vertexFile : kind.pixelFile;
    // The first test keeps the unsigned subtraction from wrapping. With a file of 32 registers, a
    // constant at register 30 and 4 registers asked for, min(4, 32 - 30) writes 2.
    registers = c.registerIndex >= file ? 0 : std::min(registers, file - c.registerIndex);
    if (device == nullptr || registers == 0) return;
    (device->*(c.vertexStage ? kind.setVertex : kind.setPixel))(c.registerIndex, data, registers);
}

void WriteFloats(const ShaderConstant& c, const float* data, uint32_t registers)
{
    WriteRegisters(kFloatKind, c, data, registers);
}

void WriteInts(const ShaderConstant& c, const int32_t* data, uint32_t registers)
{
    WriteRegisters(kIntKind, c, data, registers);
}

void WriteBools(const ShaderConstant& c, const int32_t* data, uint32_t registers)
{
    WriteRegisters(kBoolKind, c, data, registers);
}

// Reads g_Shaders.current without a test, so it may be called only after ConstantOf has returned a
// constant, which proves that there is a current shader.
bool TransposesSquare(const ShaderConstant& c)
{
    return c.rows > 1 && c.rows == c.columns && g_Shaders.current->type == 1;
}

// Transposes each block in place by swapping the values above the diagonal with those below. Rows
// stay four values apart even when side is 3, because a register holds four: the swaps are then 1
// with 4, 2 with 8 and 6 with 9.
template <class T> void TransposeBlocks(T* registers, uint32_t blocks, uint32_t side)
{
    for (uint32_t e = 0; e < blocks; ++e)
    {
        T* block = registers + size_t(e) * side * 4;
        for (uint32_t r = 0; r < side; ++r)
            for (uint32_t k = r + 1; k < side; ++k)
                std::swap(block[r * 4 + k], block[k * 4 + r]);
    }
}

// Array values into registers: four-wide values as they stand, others packed
// a row of `columns` values to a register.
template <class T>
void SetArray(int32_t handle, int32_t n, const T* values,
              void (*write)(const ShaderConstant&, const T*, uint32_t))
{
    const ShaderConstant* c = ConstantOf(handle);
    if (c == nullptr || n <= 0 || values == nullptr) return;
    uint32_t count = uint32_t(n);
    // Whole four-wide vectors already have the register layout and need no copy. The cut to
    // registerCount keeps a long array from spilling into the constants behind this one.
    if (c->columns == 4 && c->rows == 1 && count % 4 == 0)
        return write(*c, values, std::min(count / 4, c->registerCount));
    if (c->size == 0 || c->columns == 0) return;
    // Rounds up, so a last element given only in part still gets its registers, with zeros for the
    // missing values. For three-wide vectors and 7 values, size is 3 and elements is (7 + 2) / 3 =
    // 3, which makes 12 packed values.
    uint32_t elements = (count + c->size - 1) / c->size;
    uint32_t registers = c->rows * elements;
    std::vector<T> packed(size_t(registers) * 4, T{});
    // Value i goes to register i / columns, place i % columns. With three columns, value 6 lands
    // in packed[2 * 4 + 0], and the fourth place of each register stays zero.
    for (uint32_t i = 0; i < count && i / c->columns < registers; ++i)
        packed[size_t(i / c->columns) * 4 + i % c->columns] = values[i];
    if (TransposesSquare(*c)) TransposeBlocks(packed.data(), elements, c->rows);
    write(*c, packed.data(), std::min(registers, c->registerCount));
}

// Writes up to four values as one register. Missing values are zero and values past the fourth are
// ignored, so an n of zero or less uploads zeros rather than leaving the constant alone.
template <class T>
void SetSingle(int32_t handle, int32_t n, const T values[4],
               void (*write)(const ShaderConstant&, const T*, uint32_t))
{
    const ShaderConstant* c = ConstantOf(handle);
    if (c == nullptr || values == nullptr) return;
    T reg[4] = {};
    for (int32_t i = 0; i < std::min(n, 4); ++i)
        reg[i] = values[i];
    write(*c, reg, 1);
}

// The lights in the form the shader uniforms take: a light switched off
// has a black colour.
struct LightUniforms
{
    // The light arrays have room for eight lights of four floats, in light order, so light 2
    // starts at index 8. kLightCount must not exceed 8, since CurrentLightUniforms writes by light
    // number.
    float ambient[4] = {};
    float direction[32] = {};
    float colour[32] = {};
    float posRange[32] = {};
    int32_t enabled = 0;
};
LightUniforms CurrentLightUniforms()
{
    LightUniforms u;
    // The lowest byte becomes the first component: 0x00FF8040 gives 64 / 255 = 0.251, 128 / 255 =
    // 0.502, 1.0 and 0.0.
    for (int32_t byte = 0; byte < 4; ++byte)
        u.ambient[byte] = float((g_Lights.ambient >> (8 * byte)) & 0xFF) / 255.0f;
    for (int32_t light = 0; light < kLightCount; ++light)
        for (int32_t i = 0; i < 4; ++i)
        {
            u.direction[light * 4 + i] = g_Lights.direction[light][i];
            u.colour[light * 4 + i] = g_Lights.colour[light][i] * g_Lights.enabled[light];
            u.posRange[light * 4 + i] = g_Lights.posRange[light][i];
        }
    u.enabled = g_Lights.lighting ? 1 : 0;
    return u;
}

} // namespace

// Gives back the references Shader_Compile obtained. Either pointer may be null, as no device
// shaders are created without a device.
CompiledShader::~CompiledShader()
{
    if (vertexShader) vertexShader->Release();
    if (pixelShader) pixelShader->Release();
}

// Replaces the record's program only when both stages compile. A missing or empty source returns
// false without setting an error text, while a failed stage leaves its text in the record for
// Shader_Bind.
bool Shader_Compile(ShaderRecord* record)
{
    if (record == nullptr) return false;
    const char* vs = record->sources[kShaderVertexSource];
    const char* ps = record->sources[kShaderFragmentSource];
    if (vs == nullptr || ps == nullptr || *vs == '\0' || *ps == '\0') return false;
    auto compiled = std::make_unique<CompiledShader>();
    gfx::ShaderCode vertexCode, pixelCode;
    // Stops at the first failure, so with a broken vertex stage the fragment stage is not compiled
    // and errorStage stays at 0.
    if (!CompileStage(record, true, &vertexCode) || !CompileStage(record, false, &pixelCode)) return false;
    if (gfx::Device* device = GR_D3DDevice())
    {
        device->CreateVertexShader(vertexCode, &compiled->vertexShader);
        device->CreatePixelShader(pixelCode, &compiled->pixelShader);
    }
    AddConstants(compiled.get(), vertexCode, true);
    AddConstants(compiled.get(), pixelCode, false);
    // The built-in lookups search record->compiled, so Shader_BuildConstants can run only after
    // this move. The former program is destroyed here, and handles found in it no longer hold.
    record->compiled = std::move(compiled);
    record->errorText.reset();
    Shader_BuildConstants(record);
    return true;
}

// The constants were gathered stage by stage when compiling; this caches the
// built-in lookups.
void Shader_BuildConstants(ShaderRecord* record)
{
    if (record == nullptr) return;
    // This slot holds a sampler's register number, while the loop below stores handles into the
    // constant list; one cannot stand in for the other. Both are -1 when the shader lacks the
    // name.
    record->builtInUniforms[kShaderBaseTexture] =
        Shader_FindSampler(record, kBuiltInNames[kShaderBaseTexture]);
    for (int i = kShaderMatrices; i < kShaderBuiltInCount; ++i)
        record->builtInUniforms[i] = Shader_FindUniform(record, kBuiltInNames[i]);
}

namespace
{
// The index of the first constant named "_" + name, else of the first named
// name; -1 when none. The name may be of any length.
int32_t FindConstant(const ShaderRecord* record, const char* name)
{
    if (record == nullptr || record->compiled == nullptr || name == nullptr) return -1;
    const auto& constants = record->compiled->constants;
    const std::string prefixed = std::string("_") + name;
    for (const char* text : {prefixed.c_str(), name})
    {
        // A name used in both stages resolves to the vertex entry, because those constants come
        // first in the list.
        for (size_t i = 0; i < constants.size(); ++i)
            if (constants[i].name == text) return int32_t(i);
    }
    return -1;
}
} // namespace

int32_t Shader_FindUniform(const ShaderRecord* record, const char* name)
{
    return FindConstant(record, name);
}

int32_t Shader_FindSampler(const ShaderRecord* record, const char* name)
{
    int32_t found = FindConstant(record, name);
    // A result of zero or more proves that the record and its program are not null, so neither is
    // tested again.
    return found < 0 ? -1 : int32_t(record->compiled->constants[size_t(found)].registerIndex);
}

void Shader_SetErrorReporter(ShaderErrorReporter reporter)
{
    s_shaderErrorReporter = reporter;
}

// Puts the record's two shaders on the device, or clears both when the record or its program is
// null. A record with an error text is reported instead, and the device keeps the shaders it had.
// g_Shaders.current, which the uniform setters go by, is not changed here.
void Shader_Bind(ShaderRecord* record)
{
    gfx::Device* device = GR_D3DDevice();
    if (record != nullptr && record->errorText)
    {
        // Stored before the reporter runs, so that the reporter can already see which shader and
        // stage failed.
        g_ShaderError = {record->name, record->errorStage};
        if (s_shaderErrorReporter != nullptr)
            s_shaderErrorReporter(record->errorText->c_str());
        else
            Error_Report(record->errorText->c_str(), true);
        return;
    }
    if (device == nullptr) return;
    const CompiledShader* compiled = record != nullptr ? record->compiled.get() : nullptr;
    device->SetVertexShader(compiled ? compiled->vertexShader : nullptr);
    device->SetPixelShader(compiled ? compiled->pixelShader : nullptr);
}

void Shader_SetUniformB(int32_t handle, int32_t n, const int32_t values[4])
{
    SetSingle<int32_t>(handle, n, values, WriteBools);
}

void Shader_SetUniformI(int32_t handle, int32_t n, const int32_t values[4])
{
    SetSingle<int32_t>(handle, n, values, WriteInts);
}

void Shader_SetUniformF(int32_t handle, int32_t n, const float values[4])
{
    SetSingle<float>(handle, n, values, WriteFloats);
}

void Shader_SetUniformIArray(int32_t handle, int32_t n, const int32_t* values)
{
    SetArray<int32_t>(handle, n, values, WriteInts);
}

void Shader_SetUniformFArray(int32_t handle, int32_t n, const float* values)
{
    SetArray<float>(handle, n, values, WriteFloats);
}

void Shader_SetUniformMatrixArray(int32_t handle, int32_t m, const float* values)
{
    const ShaderConstant* c = ConstantOf(handle);
    if (c == nullptr || m <= 0 || values == nullptr) return;
    // The values must hold m * 16 floats. They are copied because the transposition works in place
    // and the caller's array is const.
    std::vector<float> matrices(values, values + size_t(m) * 16);
    if (c->rows == 4 && c->columns == 4 && g_Shaders.current->type == 1)
        TransposeBlocks(matrices.data(), uint32_t(m), 4);
    // As many registers as the matrices fill, yet never past the register file.
    WriteFloats(*c, matrices.data(), uint32_t(std::min<int64_t>(int64_t(m) * 4, INT32_MAX)));
}

void Shader_UploadMatrices()
{
    const ShaderRecord* current = g_Shaders.current;
    if (current == nullptr || current->compiled == nullptr) return;
    float matrices[kTransformCount * 16];
    // Each transform takes 16 floats of the array, so m must be exactly that large for the copies
    // to lie side by side.
    for (int i = 0; i < kTransformCount; ++i)
        std::memcpy(matrices + i * 16, g_Transform.kept[i].m, sizeof g_Transform.kept[i].m);
    Shader_SetUniformMatrixArray(current->builtInUniforms[kShaderMatrices], kTransformCount, matrices);
}

// Sends the transforms and lights as they stand at the time of the call; a later change needs
// another upload to reach the shader. Built-ins the shader lacks have handle -1, which the setters
// ignore.
void Shader_UploadBuiltIns()
{
    const ShaderRecord* current = g_Shaders.current;
    if (current == nullptr || current->compiled == nullptr) return;
    Shader_UploadMatrices();
    const int32_t* builtIn = current->builtInUniforms;
    const LightUniforms lights = CurrentLightUniforms();
    Shader_SetUniformFArray(builtIn[kShaderAmbientColour], 4, lights.ambient);
    Shader_SetUniformFArray(builtIn[kShaderLightsDirection], 32, lights.direction);
    Shader_SetUniformFArray(builtIn[kShaderLightsColour], 32, lights.colour);
    Shader_SetUniformFArray(builtIn[kShaderLightsPosRange], 32, lights.posRange);
    const int32_t enabled[4] = {lights.enabled, 0, 0, 0};
    Shader_SetUniformB(builtIn[kShaderLightingEnabled], 1, enabled);
}
