#include "platform/gfx/GLFixedFunction.h"

namespace gfx {

namespace {

// Clip space of the device: z from 0 to w and pixel centres on whole
// coordinates, y growing downwards. The last lines turn that into GL's: y
// flipped (images keep their top row at row 0), half a pixel shifted, z from -w.
const char* kVertexSource = R"(#version 330 core
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aTexCoord;

uniform mat4 uWorldViewProj;
uniform mat4 uWorldView;
uniform mat3 uNormalMatrix;
uniform vec2 uPixelShift;
uniform vec4 uViewportRect;
uniform int uPretransformed;
uniform int uLighting;
uniform int uDiffuseFromVertex;
uniform vec4 uMatDiffuse;
uniform vec4 uMatAmbient;
uniform vec4 uMatEmissive;
uniform vec4 uAmbient;
uniform int uLightType[8];
uniform vec4 uLightDiffuse[8];
uniform vec4 uLightAmbient[8];
uniform vec4 uLightPosition[8];
uniform vec4 uLightDirection[8];
uniform vec4 uLightAttenuation[8];
uniform int uFogSource;

out vec4 vColour;
flat out vec4 vColourFlat;
out vec2 vTexCoord;
out float vFogDepth;

vec4 Light(vec3 position, vec3 normal) {
  vec4 diffuseMaterial = uDiffuseFromVertex != 0 ? aColour : uMatDiffuse;
  vec3 colour = uMatEmissive.rgb + uAmbient.rgb * uMatAmbient.rgb;
  for (int i = 0; i < 8; ++i) {
    if (uLightType[i] == 0) continue;
    vec3 toLight;
    float attenuation = 1.0;
    if (uLightType[i] == 3) {
      toLight = uLightDirection[i].xyz;
    } else {
      vec3 offset = uLightPosition[i].xyz - position;
      float distance = length(offset);
      if (distance > uLightAttenuation[i].w) continue;
      toLight = distance > 0.0 ? offset / distance : vec3(0.0);
      vec3 a = uLightAttenuation[i].xyz;
      float denominator = a.x + a.y * distance + a.z * distance * distance;
      attenuation = denominator > 0.0 ? 1.0 / denominator : 1.0;
    }
    float lambert = max(dot(normal, toLight), 0.0);
    colour += attenuation * (uLightAmbient[i].rgb * uMatAmbient.rgb +
                             lambert * uLightDiffuse[i].rgb * diffuseMaterial.rgb);
  }
  return vec4(clamp(colour, 0.0, 1.0), diffuseMaterial.a);
}

void main() {
  vec4 clip;
  vec3 viewPosition = vec3(0.0);
  if (uPretransformed != 0) {
    float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;
    vec2 ndc = vec2((aPosition.x - uViewportRect.x) / uViewportRect.z * 2.0 - 1.0,
                    1.0 - (aPosition.y - uViewportRect.y) / uViewportRect.w * 2.0);
    clip = vec4(ndc * w, aPosition.z * w, w);
  } else {
    vec4 position = vec4(aPosition.xyz, 1.0);
    clip = uWorldViewProj * position;
    viewPosition = (uWorldView * position).xyz;
  }
  vec4 colour = aColour;
  if (uLighting != 0 && uPretransformed == 0) colour = Light(viewPosition, uNormalMatrix * aNormal);
  vColour = colour;
  vColourFlat = colour;
  vTexCoord = aTexCoord;
  if (uFogSource == 1) vFogDepth = clip.z / clip.w;
  else if (uFogSource == 2) vFogDepth = clip.w;
  else if (uFogSource == 3) vFogDepth = abs(viewPosition.z);
  else if (uFogSource == 4) vFogDepth = length(viewPosition);
  else vFogDepth = 0.0;
  gl_Position = vec4(clip.x + clip.w * uPixelShift.x, -clip.y + clip.w * uPixelShift.y,
                     2.0 * clip.z - clip.w, clip.w);
}
)";

const char* kFragmentSource = R"(#version 330 core
uniform sampler2D uTexture;
uniform int uTextured;
uniform int uFlatShading;
uniform ivec3 uColourOp;
uniform ivec3 uAlphaOp;
uniform vec4 uTextureFactor;
uniform int uAlphaFunc;
uniform float uAlphaRef;
uniform int uFogMode;
uniform vec3 uFogParams;
uniform vec4 uFogColour;

in vec4 vColour;
flat in vec4 vColourFlat;
in vec2 vTexCoord;
in float vFogDepth;
out vec4 fragColour;

vec4 Argument(int code, vec4 diffuse, vec4 texel) {
  int source = code & 15;
  vec4 value = source == 2 ? texel : source == 3 ? uTextureFactor : diffuse;
  if ((code & 0x20) != 0) value = value.aaaa;
  if ((code & 0x10) != 0) value = 1.0 - value;
  return value;
}

vec4 Combine(ivec3 op, vec4 diffuse, vec4 texel) {
  vec4 a = Argument(op.y, diffuse, texel);
  vec4 b = Argument(op.z, diffuse, texel);
  if (op.x == 2) return a;
  if (op.x == 3) return b;
  if (op.x == 4) return a * b;
  if (op.x == 5) return clamp(2.0 * a * b, 0.0, 1.0);
  if (op.x == 6) return clamp(4.0 * a * b, 0.0, 1.0);
  if (op.x == 7) return clamp(a + b, 0.0, 1.0);
  return diffuse;
}

bool Passes(int func, float value, float reference) {
  if (func == 1) return false;
  if (func == 2) return value < reference;
  if (func == 3) return value == reference;
  if (func == 4) return value <= reference;
  if (func == 5) return value > reference;
  if (func == 6) return value != reference;
  if (func == 7) return value >= reference;
  return true;
}

void main() {
  vec4 diffuse = uFlatShading != 0 ? vColourFlat : vColour;
  vec4 texel = uTextured != 0 ? texture(uTexture, vTexCoord) : vec4(1.0);
  vec4 colour = diffuse;
  if (uColourOp.x != 1) {
    colour.rgb = Combine(uColourOp, diffuse, texel).rgb;
    colour.a = uAlphaOp.x != 1 ? Combine(uAlphaOp, diffuse, texel).a : diffuse.a;
  }
  if (uAlphaFunc != 8 && !Passes(uAlphaFunc, floor(colour.a * 255.0 + 0.5), uAlphaRef)) discard;
  if (uFogMode != 0) {
    float d = vFogDepth;
    float f = uFogMode == 3 ? (uFogParams.y - d) / (uFogParams.y - uFogParams.x)
            : uFogMode == 1 ? exp(-uFogParams.z * d)
                            : exp(-(uFogParams.z * d) * (uFogParams.z * d));
    colour.rgb = mix(uFogColour.rgb, colour.rgb, clamp(f, 0.0, 1.0));
  }
  fragColour = colour;
}
)";

GLuint CompileStage(const GLFunctions& gl, GLenum stage, const char* source, std::string* error) {
  GLuint shader = gl.CreateShader(stage);
  gl.ShaderSource(shader, 1, &source, nullptr);
  gl.CompileShader(shader);
  GLint ok = 0;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
    *error = std::string(stage == GL_VERTEX_SHADER ? "vertex stage: " : "fragment stage: ") + log;
    gl.DeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

bool FixedFunctionProgram::Build(const GLFunctions& gl, std::string* error) {
  GLuint vertex = CompileStage(gl, GL_VERTEX_SHADER, kVertexSource, error);
  if (!vertex) return false;
  GLuint fragment = CompileStage(gl, GL_FRAGMENT_SHADER, kFragmentSource, error);
  if (!fragment) {
    gl.DeleteShader(vertex);
    return false;
  }
  program = gl.CreateProgram();
  gl.AttachShader(program, vertex);
  gl.AttachShader(program, fragment);
  gl.BindFragDataLocation(program, 0, "fragColour");
  gl.LinkProgram(program);
  gl.DeleteShader(vertex);
  gl.DeleteShader(fragment);
  GLint ok = 0;
  gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    gl.GetProgramInfoLog(program, sizeof log, nullptr, log);
    *error = std::string("link: ") + log;
    return false;
  }
  struct Binding { GLint* location; const char* name; };
  const Binding bindings[] = {
    {&worldViewProj, "uWorldViewProj"}, {&worldView, "uWorldView"}, {&normalMatrix, "uNormalMatrix"},
    {&pixelShift, "uPixelShift"}, {&viewportRect, "uViewportRect"}, {&pretransformed, "uPretransformed"},
    {&lighting, "uLighting"}, {&diffuseFromVertex, "uDiffuseFromVertex"}, {&matDiffuse, "uMatDiffuse"},
    {&matAmbient, "uMatAmbient"}, {&matEmissive, "uMatEmissive"}, {&ambient, "uAmbient"},
    {&lightType, "uLightType"}, {&lightDiffuse, "uLightDiffuse"}, {&lightAmbient, "uLightAmbient"},
    {&lightPosition, "uLightPosition"}, {&lightDirection, "uLightDirection"},
    {&lightAttenuation, "uLightAttenuation"}, {&fogSource, "uFogSource"}, {&texture, "uTexture"},
    {&textured, "uTextured"}, {&flatShading, "uFlatShading"}, {&colourOp, "uColourOp"},
    {&alphaOp, "uAlphaOp"}, {&textureFactor, "uTextureFactor"}, {&alphaFunc, "uAlphaFunc"},
    {&alphaRef, "uAlphaRef"}, {&fogMode, "uFogMode"}, {&fogParams, "uFogParams"}, {&fogColour, "uFogColour"},
  };
  for (const Binding& b : bindings) *b.location = gl.GetUniformLocation(program, b.name);
  return true;
}

}  // namespace gfx
