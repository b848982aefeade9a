#pragma once
// Shader compiling as the runner asks for it: shader-model 3 HLSL source is
// translated by the HLSL front end (DX9-compatible) to SPIR-V, then to GLSL
// 330 core with plain uniforms; the constant table comes from the translated
// program's reflection. Vertex inputs take the device's attribute locations
// by semantic, vertex outputs meet fragment inputs by semantic, and the
// vertex stage ends with the device's clip-space conventions.

#include <chrono>
#include <cstddef>
#include <string>

#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/ShaderCode.h"

namespace gfx
{

class Device;

// Translates one stage; `profile` is "vs_3_0" or "ps_3_0". On failure
// `errors` receives the translator's log; warnings of a successful
// translation go to `warnings` only.
Result CompileShader(const char* source, size_t length, const char* entryPoint, const char* profile,
                     ShaderCode* code, std::string* errors, std::string* warnings);
// The best shader profile of a device: shader model 3.
const char* VertexShaderProfile(Device* device);
const char* PixelShaderProfile(Device* device);

// The vertex stage's uniform with the half-pixel shift and its upload name.
extern const char* const kPixelShiftUniform;

// How long one stage's translation may take before it counts as failed.
extern const std::chrono::milliseconds kTranslationTimeLimit;

} // namespace gfx
