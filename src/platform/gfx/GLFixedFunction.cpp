/*
 * Turns a ProgramKey into a linked GLSL program that does the work of a fixed vertex and pixel
 * pipeline. Build writes the key's switches as a header of #defines, compiles both shader bodies
 * below behind that same header, links them and looks up the uniform locations. Choices held in
 * the key are settled by the GLSL preprocessor, so changing one takes another program, while
 * uniform values can change between draws. Pack squeezes the key into one integer by which
 * programs can be told apart. GL is reached through the table passed in, so that table must be
 * loaded and its context current.
 */
#include "platform/gfx/GLFixedFunction.h"

#include <cstdio>

namespace gfx
{

namespace
{

// Clip space of the device: z from 0 to w and pixel centres on whole
// coordinates, y growing downwards. The last lines turn that into GL's: y
// flipped (images keep their top row at row 0), half a pixel shifted, z from -w.
const char* kVertexSource = R"(
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aTexCoord;

uniform mat4 uWorldViewProj;
uniform mat4 uWorldView;
uniform mat3 uNormalMatrix;
uniform vec2 uPixelShift;
uniform vec4 uViewportRect;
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

out vec4 vColour;
flat out vec4 vColourFlat;
out vec2 vTexCoord;
out float vFogDepth;

#if LIGHTING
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
#endif

void main() {
  vec4 clip;
  vec3 viewPosition = vec3(0.0);
#if PRETRANSFORMED
  {
    float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;
    vec2 ndc = vec2((aPosition.x - uViewportRect.x) / uViewportRect.z * 2.0 - 1.0,
                    1.0 - (aPosition.y - uViewportRect.y) / uViewportRect.w * 2.0);
    clip = vec4(ndc * w, aPosition.z * w, w);
  }
#else
  {
    vec4 position = vec4(aPosition.xyz, 1.0);
    clip = uWorldViewProj * position;
#if LIGHTING || FOG_SOURCE >= 3
    viewPosition = (uWorldView * position).xyz;
#endif
  }
#endif
  vec4 colour = aColour;
#if LIGHTING && !PRETRANSFORMED
  colour = Light(viewPosition, uNormalMatrix * aNormal);
#endif
  vColour = colour;
  vColourFlat = colour;
  vTexCoord = aTexCoord;
#if FOG_SOURCE == 1
  vFogDepth = clip.z / clip.w;
#elif FOG_SOURCE == 2
  vFogDepth = clip.w;
#elif FOG_SOURCE == 3
  vFogDepth = abs(viewPosition.z);
#elif FOG_SOURCE == 4
  vFogDepth = length(viewPosition);
#else
  vFogDepth = 0.0;
#endif
  gl_Position = vec4(clip.x + clip.w * uPixelShift.x, -clip.y + clip.w * uPixelShift.y,
                     2.0 * clip.z - clip.w, clip.w);
}
)";

// The order is combine, alpha test, then fog, and fog leaves alpha alone. With the default key,
// colour operation 4 on arguments 2 and 1 gives texel times diffuse, and alpha operation 2 takes
// the texel's alpha. In an argument, 0x20 spreads alpha over all channels before 0x10 inverts it.
// A colour operation of 1 skips the alpha operation too. The alpha test compares on a 0 to 255
// scale: alpha 0.5 becomes 128, so uAlphaRef must use that scale. Linear fog from 10 to 20 at
// depth 15 gives f = 0.5, half fog colour.
const char* kFragmentSource = R"(
uniform sampler2D uTexture;
uniform vec4 uTextureFactor;
uniform float uAlphaRef;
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
#if FLAT
  vec4 diffuse = vColourFlat;
#else
  vec4 diffuse = vColour;
#endif
#if TEXTURED
  vec4 texel = texture(uTexture, vTexCoord);
#else
  vec4 texel = vec4(1.0);  // no texture reads as opaque white
#endif
  vec4 colour = diffuse;
#if COLOUR_OP != 1
  colour.rgb = Combine(ivec3(COLOUR_OP, COLOUR_ARG1, COLOUR_ARG2), diffuse, texel).rgb;
#if ALPHA_OP != 1
  colour.a = Combine(ivec3(ALPHA_OP, ALPHA_ARG1, ALPHA_ARG2), diffuse, texel).a;
#endif
#endif
#if ALPHA_FUNC != 8
  if (!Passes(ALPHA_FUNC, floor(colour.a * 255.0 + 0.5), uAlphaRef)) discard;
#endif
#if FOG_MODE != 0
  float d = vFogDepth;
#if FOG_MODE == 3
  float f = (uFogParams.y - d) / (uFogParams.y - uFogParams.x);
#elif FOG_MODE == 1
  float f = exp(-uFogParams.z * d);
#else
  float f = exp(-(uFogParams.z * d) * (uFogParams.z * d));
#endif
  colour.rgb = mix(uFogColour.rgb, colour.rgb, clamp(f, 0.0, 1.0));
#endif
  fragColour = colour;
}
)";

// The switches of a program, put in front of both stages' source.
std::string Header(const ProgramKey& k)
{
    // The finished text stays below 400 characters even if each unsigned value had ten digits, so
    // it is not cut short.
    char text[512];
    // GLSL wants #version ahead of everything but blanks and comments, so it leads here and the
    // shader bodies carry none. The bools reach %d as int through the usual promotion.
    std::snprintf(text, sizeof text,
                  "#version 330 core\n#define LIGHTING %d\n#define PRETRANSFORMED %d\n#define FLAT %d\n"
                  "#define TEXTURED %d\n#define ALPHA_FUNC %u\n#define FOG_MODE %u\n#define FOG_SOURCE %u\n"
                  "#define COLOUR_OP %u\n#define COLOUR_ARG1 %u\n#define COLOUR_ARG2 %u\n"
                  "#define ALPHA_OP %u\n#define ALPHA_ARG1 %u\n#define ALPHA_ARG2 %u\n",
                  k.lighting, k.pretransformed, k.flat, k.textured, k.alphaFunc, k.fogMode, k.fogSource,
                  k.colourOp[0], k.colourOp[1], k.colourOp[2], k.alphaOp[0], k.alphaOp[1], k.alphaOp[2]);
    return text;
}

// Returns a shader the caller must delete, or 0 with the stage and GL's log in `error`.
GLuint CompileStage(const GLFunctions& gl, GLenum stage, const std::string& header, const char* body,
                    std::string* error)
{
    GLuint shader = gl.CreateShader(stage);
    // GL joins the two strings in order, so the switches are defined before the body tests them.
    // The null length array tells it that both end in a zero.
    const char* sources[2] = {header.c_str(), body};
    gl.ShaderSource(shader, 2, sources, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        // Zeroed so that an empty log still reads as a string; a longer one is cut to 2047
        // characters.
        char log[2048] = {};
        gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
        *error = std::string(stage == GL_VERTEX_SHADER ? "vertex stage: " : "fragment stage: ") + log;
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

// Bits 0 to 3 hold the flags, 4 to 7 alphaFunc, 8 and 9 fogMode, 10 to 12 fogSource, and six
// fields of six bits follow up to bit 48. A default key with only `textured` set has 8 + 128 = 136
// in its low 13 bits. The top 15 bits stay clear, so no packed key equals the all-ones value
// GLDevice starts programKey_ with. A field added here must not overlap another, or different keys
// would share a program.
uint64_t ProgramKey::Pack() const
{
    uint64_t bits =
        uint64_t(lighting) | uint64_t(pretransformed) << 1 | uint64_t(flat) << 2 | uint64_t(textured) << 3;
    bits |= uint64_t(alphaFunc & 15) << 4 | uint64_t(fogMode & 3) << 8 | uint64_t(fogSource & 7) << 10;
    int shift = 13;
    // Six bits hold an argument's four source bits and its 0x10 and 0x20 flags. The cast must come
    // before the shift, which runs 13, 19, 25, 31, 37, 43 and so passes the width of a 32-bit
    // value.
    for (uint32_t v : {colourOp[0], colourOp[1], colourOp[2], alphaOp[0], alphaOp[1], alphaOp[2]})
    {
        bits |= uint64_t(v & 63) << shift;
        shift += 6;
    }
    return bits;
}

// Each failure returns false at once, before any uniform location is looked up, so the locations
// mean something only after true.
bool FixedFunctionProgram::Build(const GLFunctions& gl, const ProgramKey& key, std::string* error)
{
    std::string header = Header(key);
    GLuint vertex = CompileStage(gl, GL_VERTEX_SHADER, header, kVertexSource, error);
    if (!vertex) return false;
    GLuint fragment = CompileStage(gl, GL_FRAGMENT_SHADER, header, kFragmentSource, error);
    if (!fragment)
    {
        // The vertex stage has compiled by now and belongs to this call, so it is released before
        // leaving.
        gl.DeleteShader(vertex);
        return false;
    }
    program = gl.CreateProgram();
    gl.AttachShader(program, vertex);
    gl.AttachShader(program, fragment);
    // Takes effect only at the next link, so it has to stand before LinkProgram.
    gl.BindFragDataLocation(program, 0, "fragColour");
    gl.LinkProgram(program);
    // Attached shaders are only marked here and go away with the program. Doing it before the
    // status check covers success and failure alike.
    gl.DeleteShader(vertex);
    gl.DeleteShader(fragment);
    GLint ok = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        char log[2048] = {};
        gl.GetProgramInfoLog(program, sizeof log, nullptr, log);
        *error = std::string("link: ") + log;
        return false;
    }
    struct Binding
    {
        GLint* location;
        const char* name;
    };
    // The names must match the GLSL text letter for letter. An array's plain name gives the
    // location of its first element, from which one call can set all eight lights.
    const Binding bindings[] = {
        {&worldViewProj, "uWorldViewProj"},
        {&worldView, "uWorldView"},
        {&normalMatrix, "uNormalMatrix"},
        {&pixelShift, "uPixelShift"},
        {&viewportRect, "uViewportRect"},
        {&diffuseFromVertex, "uDiffuseFromVertex"},
        {&matDiffuse, "uMatDiffuse"},
        {&matAmbient, "uMatAmbient"},
        {&matEmissive, "uMatEmissive"},
        {&ambient, "uAmbient"},
        {&lightType, "uLightType"},
        {&lightDiffuse, "uLightDiffuse"},
        {&lightAmbient, "uLightAmbient"},
        {&lightPosition, "uLightPosition"},
        {&lightDirection, "uLightDirection"},
        {&lightAttenuation, "uLightAttenuation"},
        {&texture, "uTexture"},
        {&textureFactor, "uTextureFactor"},
        {&alphaRef, "uAlphaRef"},
        {&fogParams, "uFogParams"},
        {&fogColour, "uFogColour"},
    };
    // A uniform that this key's switches leave unused may be dropped by the GLSL compiler and gets
    // -1, which GL's uniform calls ignore. A misspelt name gives the same -1 and no error.
    for (const Binding& b : bindings)
        *b.location = gl.GetUniformLocation(program, b.name);
    return true;
}

} // namespace gfx
