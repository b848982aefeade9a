#pragma once
// The fixed-function pipeline of the device as one GLSL program: transforms,
// per-vertex lighting with up to eight lights, the first texture stage's
// colour and alpha operations, alpha test and fog are switched by uniforms,
// so a state change never needs another program.

#include <string>

#include "platform/gfx/GLLoader.h"
#include "platform/gfx/GfxTypes.h"

namespace gfx {

// Attribute locations of the program.
enum : GLuint { kAttrPosition = 0, kAttrNormal = 1, kAttrColour = 2, kAttrTexCoord = 3 };

struct FixedFunctionProgram {
  GLuint program = 0;
  // Vertex stage.
  GLint worldViewProj = -1, worldView = -1, normalMatrix = -1, pixelShift = -1, viewportRect = -1;
  GLint pretransformed = -1, lighting = -1, diffuseFromVertex = -1, matDiffuse = -1, matAmbient = -1;
  GLint matEmissive = -1, ambient = -1, lightType = -1, lightDiffuse = -1, lightAmbient = -1;
  GLint lightPosition = -1, lightDirection = -1, lightAttenuation = -1, fogSource = -1;
  // Fragment stage.
  GLint texture = -1, textured = -1, flatShading = -1, colourOp = -1, alphaOp = -1, textureFactor = -1;
  GLint alphaFunc = -1, alphaRef = -1, fogMode = -1, fogParams = -1, fogColour = -1;

  // Compiles and links; false with the GL log in `error`.
  bool Build(const GLFunctions& gl, std::string* error);
};

}  // namespace gfx
