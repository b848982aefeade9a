/*
 * Script built-ins set up the 3-D lights here, and each change goes two ways: into g_Lights as
 * plain floats, and through a GR_3D_ or GR_ call to the device. The F_ handlers read and check the
 * script arguments, fill the kept record first and make the device call last. The GR_3D_ functions
 * do nothing without a device, so g_Lights is filled even then. Both paths must describe the same
 * light, though they differ in direction sign and in colour alpha.
 */
#include "graphics/Lights.h"

#include <cmath>

#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/RealArguments.h"
#include "core/ScriptValue.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/RenderStateBlock.h"

LightState g_Lights;

namespace
{

constexpr float kByteToUnit = 1.0f / 255.0f;

// Unpacks red from the low byte and ignores the top byte: 0xFF0000FF gives {1, 0, 0, 0}. Alpha is
// 0 here, while KeepColour stores 1 for the same light.
gfx::ColorValue DiffuseOf(uint32_t colour)
{
    return {float(colour & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
            float((colour >> 16) & 0xFF) / 255.0f, 0.0f};
}

// The script index of a light, or -1 after reporting one outside 0..7.
int32_t LightIndex(const ScriptValue* args)
{
    const int64_t index = RealArg_Truncated(args, 0);
    // The range is tested in 64 bits, before narrowing; 4294967296 would otherwise wrap to index
    // 0.
    if (index < 0 || index >= kLightCount)
    {
        Error_Report("Light index out of range - must be between 0 and 7 (inclusive)", false);
        return -1;
    }
    return int32_t(index);
}

// Lights are always opaque, whatever the script colour's top byte.
uint32_t LightColour(const ScriptValue* args, int n)
{
    return uint32_t(RealArg_Truncated(args, n)) | 0xFF000000u;
}

void KeepColour(int32_t index, uint32_t colour)
{
    float* c = g_Lights.colour[index];
    c[0] = float(colour & 0xFF) * kByteToUnit;
    c[1] = float((colour >> 8) & 0xFF) * kByteToUnit;
    c[2] = float((colour >> 16) & 0xFF) * kByteToUnit;
    c[3] = 1.0f;
}

// The reference to an array of exactly four floats lets the compiler refuse a row of another
// length.
void KeepVector(float (&kept)[4], float x, float y, float z, float w)
{
    kept[0] = x;
    kept[1] = y;
    kept[2] = z;
    kept[3] = w;
}

} // namespace

// Resets the kept values only. The device holds its lights, material and ambient colour until the
// next GR_3D_ call.
void Lights_Reset()
{
    g_Lights = LightState{};
}

void GR_3D_SetAmbient(uint32_t colour)
{
    gfx::Device* device = GR_D3DDevice();
    if (device == nullptr) return;
    gfx::Material material;
    // Lighting multiplies each light's colour by the material's, so a white material lets the
    // colours through unchanged.
    material.diffuse = material.ambient = material.specular = {1.0f, 1.0f, 1.0f, 1.0f};
    material.power = 1.0f;
    device->SetMaterial(material);
    // Swaps red and blue, because the render state wants red in bits 16 to 23: 0xFF112233 becomes
    // 0xFF332211. Green and alpha stay in place.
    const uint32_t swapped = (colour & 0xFF00FF00u) | ((colour & 0xFF) << 16) | ((colour >> 16) & 0xFF);
    device->SetRenderState(gfx::RenderState::Ambient, swapped);
}

void GR_3D_SetDirectionalLight(int32_t index, float dx, float dy, float dz, uint32_t colour)
{
    gfx::Device* device = GR_D3DDevice();
    if (device == nullptr) return;
    gfx::Light light;
    light.type = gfx::LightType::Directional;
    light.diffuse = DiffuseOf(colour);
    light.direction = {dx, dy, dz};
    // The mask keeps the slot within 0..7 for any caller, so 8 would land on light 0. Script
    // indices have already passed LightIndex.
    device->SetLight(uint32_t(index) & 7, light);
}

void GR_3D_SetPointLight(int32_t index, float x, float y, float z, float range, uint32_t colour)
{
    gfx::Device* device = GR_D3DDevice();
    if (device == nullptr) return;
    gfx::Light light;
    light.type = gfx::LightType::Point;
    light.diffuse = DiffuseOf(colour);
    light.position = {x, y, z};
    light.range = range;
    light.attenuation0 = 1.0f;
    // With these two terms brightness falls as 1 / (1 + distance / range): for range 200 it is
    // full at the light and half at 200 units. A range of zero or less gets no linear falloff,
    // which avoids the division.
    light.attenuation1 = range > 0.0f ? 1.0f / range : 0.0f;
    device->SetLight(uint32_t(index) & 7, light);
}

void GR_3D_EnableLight(int32_t index, bool on)
{
    gfx::Device* device = GR_D3DDevice();
    if (device != nullptr) device->LightEnable(uint32_t(index) & 7, on);
}

void F_D3DLightDefineAmbient(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // A value that is not a real is ignored silently, leaving both the kept colour and the device
    // as they were.
    if (args[0].kind != VALUE_KIND_REAL) return;
    g_Lights.ambient = uint32_t(RealArg_Truncated(args, 0));
    GR_3D_SetAmbient(g_Lights.ambient);
}

void F_D3DLightDefineDirection(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(-1.0);
    const int32_t index = LightIndex(args);
    if (index < 0) return;
    const uint32_t colour = LightColour(args, 4);
    const float dx = RealArg_Float(args, 1), dy = RealArg_Float(args, 2), dz = RealArg_Float(args, 3);
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float ux = dx / length, uy = dy / length, uz = dz / length;
    KeepColour(index, colour);
    // The device takes the way the light travels, the kept row the way back towards it. For (0, 3,
    // 4) the length is 5, so the device gets (0, 0.6, 0.8) and the row holds (0, -0.6, -0.8, 1).
    KeepVector(g_Lights.direction[index], -ux, -uy, -uz, 1.0f);
    // Clears what an earlier point light may have left in this slot; F_D3DLightDefinePoint clears
    // the direction row likewise.
    KeepVector(g_Lights.posRange[index], 0.0f, 0.0f, 0.0f, 0.0f);
    GR_3D_SetDirectionalLight(index, ux, uy, uz, colour);
}

void F_D3DLightDefinePoint(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(-1.0);
    const int32_t index = LightIndex(args);
    if (index < 0) return;
    const uint32_t colour = LightColour(args, 5);
    const float x = RealArg_Float(args, 1), y = RealArg_Float(args, 2), z = RealArg_Float(args, 3);
    const float range = RealArg_Float(args, 4);
    KeepVector(g_Lights.direction[index], 0.0f, 0.0f, 0.0f, 0.0f);
    KeepVector(g_Lights.posRange[index], x, y, z, range);
    KeepColour(index, colour);
    GR_3D_SetPointLight(index, x, y, z, range, colour);
}

void F_D3DLightEnable(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(-1.0);
    const int32_t index = LightIndex(args);
    if (index < 0) return;
    const bool on = RealArg_Flag(args, 1);
    // Enabling is separate from defining: redefining a light leaves this flag alone.
    g_Lights.enabled[index] = on ? 1.0f : 0.0f;
    GR_3D_EnableLight(index, on);
}

void F_D3DSetLighting(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    g_Lights.lighting = RealArg_Flag(args, 0);
    GR_SetLighting(g_Lights.lighting);
}

namespace
{

// This file's rows of the "3D.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kD3DSetLightingBuiltIns[] = {
    {"d3d_set_lighting", F_D3DSetLighting, 1, 1},
};

// The handlers never look at argc, so each count here must cover the highest argument read: the
// point light reads args[5] and therefore needs 6.
constexpr FunctionTableEntry kD3DLightsBuiltIns[] = {
    {"d3d_light_define_ambient", F_D3DLightDefineAmbient, 1, 1},
    {"d3d_light_define_direction", F_D3DLightDefineDirection, 5, 1},
    {"d3d_light_define_point", F_D3DLightDefinePoint, 6, 1},
    {"d3d_light_enable", F_D3DLightEnable, 2, 1},
};

} // namespace

void InitFunctions_D3DSetLighting()
{
    Function_AddTable(kD3DSetLightingBuiltIns);
}

void InitFunctions_D3DLights()
{
    Function_AddTable(kD3DLightsBuiltIns);
}
