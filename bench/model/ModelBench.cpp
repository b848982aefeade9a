// Frames per second of one recorded 3-D model of 20,000 triangles drawn 200
// times a frame at 1280 x 720 on the headless GL device, with the 2-D
// projection: the model is a grid of one-pixel cells, recorded on the first
// draw and drawn from its static vertex buffer afterwards. Beside it, in the
// same run, raw GL draws the same triangles from one static buffer with one
// glDrawArrays per placement (the placement a uniform). Runs of both are
// interleaved; the closing line gives both medians and the median ratio of
// the pairs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <vector>

#include "bench/support/PairedRuns.h"
#include "bench/support/RawGLScene.h"
#include "bench/support/RunnerDevice.h"
#include "graphics/FrameDraw.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Model3D.h"
#include "graphics/VertexBatch.h"

namespace
{

constexpr uint32_t kWidth = 1280, kHeight = 720;
constexpr int kCells = 100; // a grid of kCells x kCells one-pixel squares, two triangles each
constexpr int kPlacements = 200;
constexpr uint32_t kColour = 0xFF3F9FFFu;

using RunKey = int;
std::map<RunKey, std::vector<double>> g_modelFps, g_rawFps;

float PlacementX(int i)
{
    return float(i % 20) * 62.0f;
}
float PlacementY(int i)
{
    return float(i / 20) * 70.0f;
}

// The grid's corners, triangle after triangle.
std::vector<std::pair<float, float>> GridCorners()
{
    std::vector<std::pair<float, float>> corners;
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x)
        {
            const float x0 = float(x) * 0.6f, y0 = float(y) * 0.6f, x1 = x0 + 0.6f, y1 = y0 + 0.6f;
            corners.insert(corners.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}});
        }
    return corners;
}

Model3D* TheModel()
{
    static Model3D* model = nullptr;
    static bool made = false;
    if (made) return model;
    made = true;
    if (!runnerdevice::Open(kWidth, kHeight)) return nullptr;
    model = new Model3D;
    model->Add({kModelPrimitiveBegin, {kPrimitiveTriangleList}});
    // Own-coloured vertices: the recording is never recoloured.
    for (const auto& [x, y] : GridCorners())
        model->Add({kModelVertexColour, {x, y, 0.0, 0xFF9F3F, 1.0}});
    model->Add({kModelPrimitiveEnd, {}});
    return model;
}

void BM_ModelDraw(benchmark::State& state)
{
    Model3D* model = TheModel();
    if (!runnerdevice::Ready(state, model != nullptr, "no headless GL device")) return;
    pairedruns::TimeFrames(state, g_modelFps, RunKey{kPlacements},
                           [&](int64_t)
                           {
                               Start_Frame();
                               GR_D3DDevice()->Clear(0, nullptr, gfx::ClearFlag::Target, 0xFF000000u, 1.0f,
                                                     0);
                               for (int i = 0; i < kPlacements; ++i)
                                   model->Draw(PlacementX(i), PlacementY(i), 0.0f, -1);
                               End_Frame(true);
                           });
}

constexpr const char* kOffsetVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aTexCoord;
uniform mat4 uProjection;
uniform vec2 uOffset;
out vec4 vColour;
out vec2 vTexCoord;
void main() {
  vec4 p = uProjection * vec4(aPosition.xy + uOffset, aPosition.z, 1.0);
  gl_Position = vec4(p.x + p.w / 1280.0, -p.y + p.w / 720.0, 2.0 * p.z - p.w, p.w);
  vColour = aColour;
  vTexCoord = aTexCoord;
})";
constexpr const char* kFragment = R"(#version 330 core
uniform sampler2D uTexture;
in vec4 vColour;
in vec2 vTexCoord;
out vec4 fragColour;
void main() { fragColour = texture(uTexture, vTexCoord) * vColour; })";

void BM_RawGL(benchmark::State& state)
{
    rawgl::Scene scene;
    if (!scene.OpenOrSkip(state, kWidth, kHeight)) return;
    const GLuint white = scene.Texture({0xFFFFFFFFu}, 1, 1);
    const GLuint program = scene.UseProgram(kOffsetVertex, kFragment);
    if (program == 0)
    {
        state.SkipWithError("the raw program does not link");
        return;
    }
    auto& gl = scene.gl;
    float projection[16];
    pairedruns::PixelProjection(projection, float(kWidth), float(kHeight));
    gl.UniformMatrix4fv(gl.GetUniformLocation(program, "uProjection"), 1, GL_FALSE, projection);
    gl.Uniform1i(gl.GetUniformLocation(program, "uTexture"), 0);
    const GLint offset = gl.GetUniformLocation(program, "uOffset");
    std::vector<rawgl::Vertex> vertices;
    for (const auto& [x, y] : GridCorners())
        vertices.push_back({x, y, 0.0f, kColour, 0.0f, 0.0f});
    const auto bytes = GLsizeiptr(vertices.size() * sizeof(rawgl::Vertex));
    gl.BufferData(GL_ARRAY_BUFFER, bytes, vertices.data(), GL_STATIC_DRAW);
    gl.BindTexture(GL_TEXTURE_2D, white);
    pairedruns::TimeFrames(state, g_rawFps, RunKey{kPlacements},
                           [&](int64_t)
                           {
                               scene.Clear();
                               for (int i = 0; i < kPlacements; ++i)
                               {
                                   gl.Uniform2f(offset, PlacementX(i), PlacementY(i));
                                   gl.DrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
                               }
                               scene.Finish();
                           });
}

void Runs(benchmark::internal::Benchmark* bench)
{
    bench->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
}
BENCHMARK(BM_RawGL)->Apply(Runs);
BENCHMARK(BM_ModelDraw)->Apply(Runs);

} // namespace

int main(int argc, char** argv)
{
    pairedruns::RunInterleaved(argc, argv);
    for (const auto& [key, raw] : g_rawFps)
    {
        auto model = g_modelFps.find(key);
        if (model == g_modelFps.end()) continue;
        const std::vector<double> ratios = pairedruns::Ratios(model->second, raw);
        if (ratios.empty()) continue;
        std::printf("%d draws of a recorded model of %d triangles: d3d_model_draw %.1f fps, raw GL %.1f fps "
                    "(medians), median ratio of %zu pairs %.2f\n",
                    key, 2 * kCells * kCells, pairedruns::Median(model->second), pairedruns::Median(raw),
                    ratios.size(), pairedruns::Median(ratios));
    }
    return 0;
}
