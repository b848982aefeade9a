#pragma once
// The 3-D light state: one ambient colour and eight lights, each directional
// or a point light, switched on one by one, and the lighting switch. Every
// change goes to the device's fixed-function lighting at once (not through the
// render-state block, and without flushing, so a light changed between two
// draws also lights geometry still waiting in the batch); the same values are
// kept in the vector form the shader uniforms receive when a shader is made
// current.

#include <cstdint>

struct ScriptValue;
class CInstance;

constexpr int32_t kLightCount = 8;

struct LightState
{
    float posRange[kLightCount][4] = {};  // a point light's (x, y, z, range); zeros for a directional one
    float enabled[kLightCount] = {};      // 1 or 0
    float colour[kLightCount][4] = {};    // channel bytes / 255, alpha 1
    float direction[kLightCount][4] = {}; // towards a directional light, w 1; zeros for a point light
    bool lighting = false;
    uint32_t ambient = 0xFFFFFFFFu; // red in the low byte
};
extern LightState g_Lights;

// Back to the values of process start (tests).
void Lights_Reset();

// Device calls; `colour` words have red in the low byte.
void GR_3D_SetAmbient(uint32_t colour);
void GR_3D_SetDirectionalLight(int32_t index, float dx, float dy, float dz, uint32_t colour);
void GR_3D_SetPointLight(int32_t index, float x, float y, float z, float range, uint32_t colour);
void GR_3D_EnableLight(int32_t index, bool on);

void F_D3DLightDefineAmbient(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                             ScriptValue* args);
void F_D3DLightDefineDirection(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                               ScriptValue* args);
void F_D3DLightDefinePoint(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_D3DLightEnable(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DSetLighting(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Register this file's runs of the "3D.." family, called in
// the family's fixed order.
void InitFunctions_D3DSetLighting();
void InitFunctions_D3DLights();
