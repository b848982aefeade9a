#pragma once
// The fixed-function pipeline of the device in generated GLSL: transforms,
// per-vertex lighting with up to eight lights, the first texture stage's
// colour and alpha operations, alpha test and fog. Which of them a program
// does is fixed when it is generated (a ProgramKey), so the common 2-D case
// costs no more per pixel than a hand-written texture-times-colour shader;
// the values they use (matrices, lights, fog range, reference) are uniforms.

#include <string>

#include "platform/gfx/GLLoader.h"
#include "platform/gfx/GfxTypes.h"

namespace gfx
{

// Attribute locations of the program.
enum : GLuint
{
    kAttrPosition = 0,
    kAttrNormal = 1,
    kAttrColour = 2,
    kAttrTexCoord = 3
};

struct ProgramKey
{
    bool lighting = false, pretransformed = false, flat = false, textured = false;
    uint32_t alphaFunc = 8; // 8 (always): no alpha test
    uint32_t fogMode = 0, fogSource = 0;
    uint32_t colourOp[3] = {4, 2, 1}, alphaOp[3] = {2, 2, 1}; // operation, argument 1, argument 2
    uint64_t Pack() const;
};

struct FixedFunctionProgram
{
    GLuint program = 0;
    // Vertex stage.
    GLint worldViewProj = -1, worldView = -1, normalMatrix = -1, pixelShift = -1, viewportRect = -1;
    GLint diffuseFromVertex = -1, matDiffuse = -1, matAmbient = -1;
    GLint matEmissive = -1, ambient = -1, lightType = -1, lightDiffuse = -1, lightAmbient = -1;
    GLint lightPosition = -1, lightDirection = -1, lightAttenuation = -1;
    // Fragment stage.
    GLint texture = -1, textureFactor = -1, alphaRef = -1, fogParams = -1, fogColour = -1;

    // Generates, compiles and links the program of `key`; false with the GL log in `error`.
    bool Build(const GLFunctions& gl, const ProgramKey& key, std::string* error);
};

} // namespace gfx
