// Frames per second of 10,000 alpha-blended textured 64 x 64 quads at
// 1280 x 720 on the headless GL device, drawn with a translated shader set
// (the kept matrices and the texture times the vertex colour times a float4
// tint), the tint changed through shader_set_uniform_f every 100 quads. In
// the same run raw GL draws the same quads with the same translated GLSL:
// one upload a frame, then a glUniform4fv and a draw for each 100 quads.
// Frames are timed in real time, the runs of one repetition interleaved, and
// the closing line gives the median of the runner's share of raw throughput.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/support/PairedRuns.h"
#include "bench/support/RawGLScene.h"
#include "bench/support/RunnerDevice.h"
#include "core/ScriptValue.h"
#include "graphics/FrameDraw.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"
#include "graphics/VertexBatch.h"
#include "platform/gfx/ShaderCompiler.h"

namespace
{

constexpr uint32_t kWidth = 1280, kHeight = 720;
// 10,000 quads at 100 a tint make 100 tint runs a frame. The quad count must stay a multiple of
// the run length, because the raw side divides the two as integers and would leave out a remainder
// that the runner still draws.
constexpr int kQuads = 10000, kQuadsPerTint = 100;

// Of the five matrices the shader reads just the last, the combined one, and it sets w to 1
// itself, so the vertices need no fourth coordinate.
const char* const kVertexSource = R"(
float4x4 qb_Matrices[5];
struct VIn { float4 pos : POSITION; float4 col : COLOR0; float2 uv : TEXCOORD0; };
struct VOut { float4 pos : POSITION; float4 col : COLOR0; float2 uv : TEXCOORD0; };
VOut main(VIn i)
{
    VOut o;
    o.pos = mul(qb_Matrices[4], float4(i.pos.xyz, 1.0));
    o.col = i.col;
    o.uv = i.uv;
    return o;
}
)";
const char* const kPixelSource = R"(
sampler2D qb_BaseTexture;
float4 tint;
float4 main(float4 col : COLOR0, float2 uv : TEXCOORD0) : COLOR0
{
    return tex2D(qb_BaseTexture, uv) * col * tint;
}
)";

using Vertex = rawgl::Vertex;
using FpsRuns = std::map<int, std::vector<double>>;
// Frames per second of each run, keyed by the quad count. Both sides use kQuads as the key, and
// main reads the samples back under it.
FpsRuns g_runnerFps, g_rawFps;

std::vector<Vertex> QuadVertices()
{
    std::vector<Vertex> v;
    // The fixed seed gives both benchmarks the same quads in the same order, so blending and
    // overdraw are equal on the two sides.
    std::mt19937 random(42);
    for (int i = 0; i < kQuads; ++i)
    {
        // The remainder keeps x0 within 0 to 1215 and y0 within 0 to 655, so a 64-pixel quad lies
        // wholly inside the target and none of its area is clipped.
        float x0 = float(random() % (kWidth - 64)), y0 = float(random() % (kHeight - 64));
        float x1 = x0 + 64, y1 = y0 + 64;
        // The top byte stays at 0xC0 while the low 24 bits are random.
        uint32_t c = 0xC0000000u | (random() & 0xFFFFFF);
        // Two triangles that share the diagonal from the first corner to the opposite one. The six
        // vertices a quad are relied on by the reserve call and by the raw draw offsets.
        const Vertex q[6] = {{x0, y0, 0, c, 0, 0}, {x1, y0, 0, c, 1, 0}, {x1, y1, 0, c, 1, 1},
                             {x1, y1, 0, c, 1, 1}, {x0, y1, 0, c, 0, 1}, {x0, y0, 0, c, 0, 0}};
        v.insert(v.end(), q, q + 6);
    }
    return v;
}

std::vector<uint32_t> Checks()
{
    std::vector<uint32_t> pixels(64 * 64);
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x)
            pixels[y * 64 + x] = ((x ^ y) & 8) ? 0xFFFFFFFFu : 0x80FF8040u;
    return pixels;
}

// The tint of the i-th run of quads.
void TintOf(int run, float out[4])
{
    // The periods 3, 5 and 7 repeat together after 105 runs, more than the 100 in a frame, so no
    // two runs of a frame share a tint. Run 4 gives 0.5, 1.0 and about 0.67.
    out[0] = float(run % 3) / 2.0f;
    out[1] = float(run % 5) / 4.0f;
    out[2] = float(run % 7) / 6.0f;
    out[3] = 1.0f;
}

struct RunnerScene
{
    D3DTextureRecord texture;
    // Kept as doubles because they are handed to the built-ins as real script values.
    double shader = -1, tint = -1;
};

RunnerScene* TheRunnerScene()
{
    static RunnerScene scene;
    static bool made = false, ok = false;
    // The scene is attempted once. A failure is remembered through ok, so later runs get null at
    // once instead of opening the device or compiling again.
    if (made) return ok ? &scene : nullptr;
    made = true;
    if (!runnerdevice::Open(kWidth, kHeight)) return nullptr;
    gfx::Texture* texture = nullptr;
    GR_D3DDevice()->CreateTexture(64, 64, 1, 0, gfx::Format::A8R8G8B8, gfx::Pool::Managed, &texture);
    gfx::LockedRect locked;
    texture->LockRect(0, &locked, nullptr, 0);
    const std::vector<uint32_t> pixels = Checks();
    for (uint32_t y = 0; y < 64; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.pitch, &pixels[y * 64], 64 * 4);
    texture->UnlockRect(0);
    scene.texture.texture = texture;
    GR_Texture_CreateFromD3D(&scene.texture, 64, 64);
    // The sources are placed by index and the other slots stay null, so the order of the constants
    // does not matter here.
    const char* sources[kShaderSourceCount] = {};
    sources[kShaderVertexSource] = kVertexSource;
    sources[kShaderFragmentSource] = kPixelSource;
    const uint8_t* blobs[6] = {};
    const uint32_t sizes[4] = {};
    ShaderRecord* record = Shader_Add("shTint", 2, sources, blobs, sizes, {});
    ok = Shader_Compile(record);
    scene.shader = record->index;
    scene.tint = Shader_FindUniform(record, "tint");
    return ok ? &scene : nullptr;
}

void BM_RunnerShader(benchmark::State& state)
{
    RunnerScene* scene = TheRunnerScene();
    if (!runnerdevice::Ready(state, scene != nullptr, "no headless GL device or the shader did not compile"))
        return;
    const std::vector<Vertex> vertices = QuadVertices();
    auto* device = dynamic_cast<gfx::GLDevice*>(GR_D3DDevice());
    pairedruns::TimeFrames(
        state, g_runnerFps, kQuads,
        [&](int64_t)
        {
            Start_Frame();
            device->Clear(0, nullptr, gfx::ClearFlag::Target, 0xFF000000u, 1.0f, 0);
            ScriptValue result;
            ScriptValue shader = ScriptValue::Real(scene->shader);
            F_ShaderSet(result, nullptr, nullptr, 1, &shader);
            for (int q = 0; q < kQuads; ++q)
            {
                // Quads 0, 100, 200 and so on start a run. The tint is set before the run's first
                // vertices are reserved, so that it applies to them and not to the run before.
                if (q % kQuadsPerTint == 0)
                {
                    float tint[4];
                    TintOf(q / kQuadsPerTint, tint);
                    ScriptValue args[5] = {ScriptValue::Real(scene->tint), ScriptValue::Real(tint[0]),
                                           ScriptValue::Real(tint[1]), ScriptValue::Real(tint[2]),
                                           ScriptValue::Real(tint[3])};
                    F_ShaderSetUniformF(result, nullptr, nullptr, 5, args);
                }
                // The stride of 24 bytes must equal sizeof(Vertex), three floats, a colour and two
                // floats, since the next line copies six whole vertices into the reserved space.
                uint8_t* at = VertexBatch_Reserve(kPrimitiveTriangleList, &scene->texture, 24, 6);
                std::memcpy(at, &vertices[size_t(q) * 6], 6 * sizeof(Vertex));
            }
            End_Frame(true);
            device->Finish();
        });
}

// The translated stages, as the runner's device gets them.
bool Translate(const char* source, const char* profile, gfx::ShaderCode* code)
{
    // The compiler's messages are dropped; the caller learns of a failure through the false
    // result.
    std::string errors;
    return gfx::CompileShader(source, std::strlen(source), "main", profile, code, &errors, nullptr) ==
           gfx::Err::Ok;
}

void BM_RawShader(benchmark::State& state)
{
    rawgl::Scene scene;
    if (!scene.OpenOrSkip(state, kWidth, kHeight)) return;
    gfx::ShaderCode vertex, pixel;
    // The program stays 0 if either stage fails to translate, so one test below covers translation
    // and linking alike.
    GLuint program = Translate(kVertexSource, "vs_3_0", &vertex) && Translate(kPixelSource, "ps_3_0", &pixel)
                         ? scene.UseProgram(vertex.glsl.c_str(), pixel.glsl.c_str())
                         : 0;
    if (program == 0)
    {
        state.SkipWithError("the translated shader does not link");
        return;
    }
    auto& gl = scene.gl;
    // The kept matrices as the runner's registers hold them: view, projection,
    // world, world x view and their product, each by rows.
    float matrices[5][16];
    for (auto& m : matrices)
        gfx::MatrixIdentity(m);
    pairedruns::PixelProjection(matrices[1], float(kWidth), float(kHeight));
    // With view and world left as identity, the product of all three is the projection itself, so
    // entry 4 is a plain copy of entry 1.
    std::memcpy(matrices[4], matrices[1], sizeof matrices[1]);
    // The array is contiguous, so one call sets all five. GL_TRUE asks GL to transpose, because
    // the matrices are stored by rows and GL expects columns.
    gl.UniformMatrix4fv(gl.GetUniformLocation(program, "qbVertexConstants.qb_Matrices"), 5, GL_TRUE,
                        &matrices[0][0]);
    gl.Uniform2f(gl.GetUniformLocation(program, gfx::kPixelShiftUniform), 1.0f / kWidth, 1.0f / kHeight);
    gl.Uniform1i(gl.GetUniformLocation(program, "qb_BaseTexture"), 0);
    // Looked up once before the frames, so the search by name is not part of the timed work.
    const GLint tintAt = gl.GetUniformLocation(program, "qbPixelConstants.tint");
    const GLuint texture = scene.Texture(Checks(), 64, 64);
    const std::vector<Vertex> vertices = QuadVertices();
    pairedruns::TimeFrames(state, g_rawFps, kQuads,
                           [&](int64_t)
                           {
                               scene.Clear();
                               scene.Upload(vertices);
                               gl.BindTexture(GL_TEXTURE_2D, texture);
                               for (int run = 0; run < kQuads / kQuadsPerTint; ++run)
                               {
                                   float tint[4];
                                   TintOf(run, tint);
                                   gl.Uniform4fv(tintAt, 1, tint);
                                   // Each run draws its own slice of the single upload: run 3
                                   // starts at vertex 1800 and takes 600.
                                   gl.DrawArrays(GL_TRIANGLES, run * kQuadsPerTint * 6, kQuadsPerTint * 6);
                               }
                               scene.Finish();
                           });
}

BENCHMARK(BM_RawShader)->Apply(pairedruns::FixedFrameRuns);
BENCHMARK(BM_RunnerShader)->Apply(pairedruns::FixedFrameRuns);

} // namespace

int main(int argc, char** argv)
{
    pairedruns::RunInterleaved(argc, argv);
    // The share printed at the end is the median of the pairs' ratios, not the ratio of the two
    // printed medians, so the two can differ a little.
    const std::vector<double> ratios = pairedruns::Ratios(g_runnerFps[kQuads], g_rawFps[kQuads]);
    std::printf("%d quads with a shader, tint set every %d: runner %.1f fps, raw GL %.1f fps (medians), "
                "median ratio of %zu pairs %.1f%%\n",
                kQuads, kQuadsPerTint, pairedruns::Median(g_runnerFps[kQuads]),
                pairedruns::Median(g_rawFps[kQuads]), ratios.size(), 100.0 * pairedruns::Median(ratios));
    return 0;
}
