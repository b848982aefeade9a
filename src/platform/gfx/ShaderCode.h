#pragma once
// A translated shader as the device takes it: the GLSL 330 text of one stage
// and the stage's constant table, each constant with its register range in
// the device's register files and with how the GL program reads those
// registers.

#include <cstdint>
#include <string>
#include <vector>

namespace gfx
{

enum class ShaderStage : uint8_t
{
    Vertex,
    Pixel
};

// Register files of one stage.
enum class RegisterSet : uint8_t
{
    Bool = 0,
    Int4 = 1,
    Float4 = 2,
    Sampler = 3
};

// The shader version words the devices report: shader model 3.0.
constexpr uint32_t kVertexShaderVersion = 0xFFFE0300;
constexpr uint32_t kPixelShaderVersion = 0xFFFF0300;

constexpr uint32_t kVertexFloatRegisters = 256;
constexpr uint32_t kPixelFloatRegisters = 224;
constexpr uint32_t kIntRegisters = 16;
constexpr uint32_t kBoolRegisters = 16;

// The classes and types a constant table reports.
namespace ConstantClass
{
enum : uint32_t
{
    Scalar = 0,
    Vector = 1,
    MatrixRows = 2,
    MatrixColumns = 3,
    Object = 4,
    Struct = 5
};
}
namespace ConstantType
{
enum : uint32_t
{
    Void = 0,
    Bool = 1,
    Int = 2,
    Float = 3,
    Sampler = 10,
    Sampler1D = 11,
    Sampler2D = 12,
    Sampler3D = 13,
    SamplerCube = 14
};
}

struct ShaderConstantInfo
{
    std::string name;
    RegisterSet registerSet = RegisterSet::Float4;
    uint32_t registerIndex = 0; // a sampler: its stage
    uint32_t registerCount = 0;
    uint32_t constantClass = ConstantClass::Scalar;
    uint32_t type = ConstantType::Float;
    uint32_t rows = 1, columns = 1, elements = 1, bytes = 0;

    // How the program reads the registers: per element `registersPerElement`
    // registers, the first `componentsPerRegister` components of each, as a
    // GL value of `glColumns` columns of `glRows` (a vector: one column).
    std::string glName;
    uint8_t registersPerElement = 1, componentsPerRegister = 4;
    uint8_t glColumns = 1, glRows = 4;
    bool glTranspose = false; // the registers hold the GL matrix's rows
};

struct ShaderCode
{
    ShaderStage stage = ShaderStage::Vertex;
    std::string glsl;
    std::vector<ShaderConstantInfo> constants;
};

} // namespace gfx
