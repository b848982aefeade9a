// HLSL translation and the constant table built from it: a pair of sources
// (split at the first NUL) goes through both stages; whatever compiles must
// give a table whose registers lie inside the stage's register files. Inputs
// are cut to a few kilobytes so that one run stays short.

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gfx/ShaderCompiler.h"
#include "tests/fuzz/FuzzTarget.h"

namespace
{

using fuzz::Bytes;

constexpr size_t kLongestPair = 4096;

void CheckTable(const gfx::ShaderCode& code)
{
    const bool vertex = code.stage == gfx::ShaderStage::Vertex;
    for (const gfx::ShaderConstantInfo& c : code.constants)
    {
        uint32_t file = 16;
        if (c.registerSet == gfx::RegisterSet::Float4)
            file = vertex ? gfx::kVertexFloatRegisters : gfx::kPixelFloatRegisters;
        fuzz::Check(c.registerIndex < file && c.registerCount <= file - c.registerIndex);
        fuzz::Check(!c.name.empty() && !c.glName.empty());
    }
    fuzz::Check(!code.glsl.empty());
}

bool Translate(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), std::min(size, kLongestPair));
    const size_t split = std::min(input.find('\0'), input.size());
    const std::string vertex = input.substr(0, split);
    const std::string pixel = split < input.size() ? input.substr(split + 1) : std::string();
    bool any = false;
    for (const auto& [source, profile] : {std::pair{&vertex, "vs_3_0"}, std::pair{&pixel, "ps_3_0"}})
    {
        gfx::ShaderCode code;
        std::string errors;
        if (gfx::CompileShader(source->c_str(), std::strlen(source->c_str()), "main", profile, &code, &errors,
                               nullptr) != gfx::Err::Ok)
        {
            fuzz::Check(!errors.empty());
            continue;
        }
        CheckTable(code);
        any = true;
    }
    return any;
}

std::vector<Bytes> PairSeeds()
{
    const std::string pair = std::string(R"(
float4x4 qb_Matrices[5];
struct VOut { float4 pos : POSITION; float4 col : COLOR0; float2 uv : TEXCOORD0; };
VOut main(float4 pos : POSITION, float4 col : COLOR0, float2 uv : TEXCOORD0)
{
    VOut o;
    o.pos = mul(qb_Matrices[4], pos);
    o.col = col;
    o.uv = uv;
    return o;
}
)") + '\0' + R"(
sampler2D qb_BaseTexture;
float4 tint : register(c3);
float3x3 turn;
bool flip;
float4 main(float4 col : COLOR0, float2 uv : TEXCOORD0) : COLOR0
{
    float3 t = mul(turn, float3(uv, 1.0));
    return tex2D(qb_BaseTexture, flip ? t.yx : t.xy) * col * tint;
}
)";
    return {fuzz::BytesOf(pair)};
}

const fuzz::Registration kTargets{
    {"hlsl_translate", Translate, PairSeeds},
};

} // namespace
