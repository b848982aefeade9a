// Frames per second of a vector sprite drawn 50 times a frame at 1280 x 720
// on the headless GL device, anti-aliasing fringe on: three frames of one
// solid grid shape of 20,000 fill triangles with a fringe around its border,
// each frame placing it differently. Beside it, in the same run, raw GL draws
// the same triangles already transformed: the frame's list made once, then
// one buffer upload and one draw per frame. Runs of both are interleaved; the
// closing line gives both medians and the median ratio of the pairs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <vector>

#include "assets/Sprite.h"
#include "bench/support/PairedRuns.h"
#include "bench/support/RawGLScene.h"
#include "bench/support/RunnerDevice.h"
#include "graphics/DrawState.h"
#include "graphics/FrameDraw.h"
#include "graphics/GraphicsDevice.h"
#include "tests/assets/VectorSpriteWriter.h"

namespace
{

constexpr uint32_t kWidth = 1280, kHeight = 720;
constexpr int kCells = 100;     // a grid of kCells x kCells squares, two triangles each
constexpr float kCell = 20.0f;  // one pixel, in twentieths
constexpr int kPlacements = 50; // draws a frame
constexpr int kFrames = 3;
constexpr float kFrameShift[kFrames] = {0, 200, 400}; // twentieths, along x

using RunKey = int;
std::map<RunKey, std::vector<double>> g_vectorFps, g_rawFps;

vectortest::Part Grid()
{
    vectortest::Part part;
    const int side = kCells + 1;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            part.vertices.push_back(float(x) * kCell);
            part.vertices.push_back(float(y) * kCell);
            // Border vertices are pushed outward; inner ones do not move.
            part.fringeOffsets.push_back(x == 0 ? -1.0f : x == kCells ? 1.0f : 0.0f);
            part.fringeOffsets.push_back(y == 0 ? -1.0f : y == kCells ? 1.0f : 0.0f);
        }
    auto at = [&](int x, int y) { return uint32_t(y * side + x); };
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x)
            part.triangles.insert(part.triangles.end(), {at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y),
                                                         at(x + 1, y + 1), at(x, y + 1)});
    for (int i = 0; i < kCells; ++i)
        part.fringeEdges.insert(part.fringeEdges.end(),
                                {at(i, 0), at(i + 1, 0), at(kCells, i), at(kCells, i + 1), at(i + 1, kCells),
                                 at(i, kCells), at(0, i + 1), at(0, i)});
    return part;
}

vectortest::Sprite GridSprite()
{
    vectortest::Sprite sprite;
    vectortest::Shape shape;
    shape.fills = {vectortest::Fill{.type = 1, .colour = {64, 160, 255, 255}}};
    shape.meshes = {vectortest::Mesh{.fillStyle = 0, .fill = Grid()}};
    sprite.items = {shape};
    sprite.bounds = {0, (kCells + 40) * kCell, 0, kCells * kCell};
    for (float shift : kFrameShift)
    {
        vectortest::Instance instance;
        instance.matrix[2] = shift;
        sprite.frames.push_back({instance});
    }
    return sprite;
}

float PlacementX(int i)
{
    return 10.0f + float(i % 10) * 125.0f;
}
float PlacementY(int i)
{
    return 10.0f + float(i / 10) * 140.0f;
}

CSprite* TheSprite()
{
    static CSprite* sprite = nullptr;
    static bool made = false;
    if (made) return sprite;
    made = true;
    if (!runnerdevice::Open(kWidth, kHeight)) return nullptr;
    const std::vector<uint8_t> bytes = vectortest::Write(GridSprite());
    sprite = new CSprite;
    if (!sprite->LoadVectorCopy(bytes.data(), bytes.size(), 0, 0)) sprite = nullptr;
    return sprite;
}

void BM_VectorDraw(benchmark::State& state)
{
    CSprite* sprite = TheSprite();
    if (!runnerdevice::Ready(state, sprite != nullptr, "no headless GL device")) return;
    GR_VectorAntialias = true;
    pairedruns::TimeFrames(
        state, g_vectorFps, RunKey{kPlacements},
        [&](int64_t frame)
        {
            Start_Frame();
            GR_D3DDevice()->Clear(0, nullptr, gfx::ClearFlag::Target, 0xFF000000u, 1.0f, 0);
            for (int i = 0; i < kPlacements; ++i)
                sprite->SpriteDraw(int32_t(frame), PlacementX(i), PlacementY(i), 1, 1, 0, 0xFFFFFF, 1);
            End_Frame(true);
        });
    GR_VectorAntialias = false;
}

// The frame's triangles in pixels: the fringe's two triangles per border
// edge, fading outward by half a pixel, then the grid's own.
std::vector<rawgl::Vertex> RawFrame(const vectortest::Part& grid, float shift)
{
    constexpr uint32_t kColour = 0xFEFF9F3Fu, kFringe = 0x00FF9F3Fu;
    std::vector<rawgl::Vertex> out;
    for (int p = 0; p < kPlacements; ++p)
    {
        auto vertex = [&](uint32_t index, bool outer)
        {
            float x = grid.vertices[index * 2], y = grid.vertices[index * 2 + 1];
            if (outer)
            {
                x += grid.fringeOffsets[index * 2] * 10.0f;
                y += grid.fringeOffsets[index * 2 + 1] * 10.0f;
            }
            return rawgl::Vertex{(x + shift) * 0.05f + PlacementX(p),
                                 y * 0.05f + PlacementY(p),
                                 0,
                                 outer ? kFringe : kColour,
                                 0,
                                 0};
        };
        for (size_t e = 0; e < grid.fringeEdges.size(); e += 2)
        {
            const uint32_t a = grid.fringeEdges[e], b = grid.fringeEdges[e + 1];
            out.insert(out.end(), {vertex(a, false), vertex(b, false), vertex(a, true), vertex(a, true),
                                   vertex(b, false), vertex(b, true)});
        }
        for (uint32_t index : grid.triangles)
            out.push_back(vertex(index, false));
    }
    return out;
}

void BM_RawGL(benchmark::State& state)
{
    rawgl::Scene scene;
    if (!scene.OpenOrSkip(state, kWidth, kHeight)) return;
    const GLuint white = scene.Texture({0xFFFFFFFFu}, 1, 1);
    const vectortest::Part grid = Grid();
    std::vector<std::vector<rawgl::Vertex>> frames;
    for (float shift : kFrameShift)
        frames.push_back(RawFrame(grid, shift));
    pairedruns::TimeFrames(state, g_rawFps, RunKey{kPlacements},
                           [&](int64_t frame)
                           {
                               const std::vector<rawgl::Vertex>& vertices = frames[size_t(frame % kFrames)];
                               scene.Clear();
                               scene.Upload(vertices);
                               scene.Draw(white, 0, GLsizei(vertices.size()));
                               scene.Finish();
                           });
}

void Runs(benchmark::internal::Benchmark* bench)
{
    bench->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
}
BENCHMARK(BM_RawGL)->Apply(Runs);
BENCHMARK(BM_VectorDraw)->Apply(Runs);

} // namespace

int main(int argc, char** argv)
{
    pairedruns::RunInterleaved(argc, argv);
    for (const auto& [key, raw] : g_rawFps)
    {
        auto vector = g_vectorFps.find(key);
        if (vector == g_vectorFps.end()) continue;
        const std::vector<double> ratios = pairedruns::Ratios(vector->second, raw);
        if (ratios.empty()) continue;
        std::printf(
            "%d vector sprites of %d fill triangles: DrawVector %.1f fps, raw GL %.1f fps (medians), median "
            "ratio of %zu pairs %.2f\n",
            key, 2 * kCells * kCells, pairedruns::Median(vector->second), pairedruns::Median(raw),
            ratios.size(), pairedruns::Median(ratios));
    }
    return 0;
}
