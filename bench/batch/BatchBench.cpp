// Frames per second of N alpha-blended textured 64 x 64 quads at 1280 x 720 on
// the headless GL device, drawn three ways in the same run: through the
// runner's vertex batch (one VertexBatch_Reserve per quad, vertices copied in),
// through the page-entry quad writer (GR_TPE_DrawExt per quad, as sprite
// drawing calls it) and with raw device calls (the same quads in one vertex
// buffer, one lock and one draw per texture run). Each size runs with one
// texture and with the texture switching every 100 quads. A second pair
// draws 10,000 filled rectangles and 10,000 lines a frame through the 2-D
// shape routines, against the same vertices drawn with raw device calls (one
// buffer and one draw for each kind). Frames are timed in real time; the runs
// of one repetition are interleaved, and the closing lines give the medians of
// each runner path's share of raw throughput over the pairs. A third pair
// draws 1,000 quads into the application surface and shows it in the window
// with Surface_DrawAppSurface, against the same quads drawn with raw device
// calls into a render target that is then blitted to the back buffer
// (StretchRect: a frame-buffer blit on the GL device).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/PairedRuns.h"
#include "core/Error.h"
#include "graphics/AppSurface.h"
#include "graphics/DrawContext.h"
#include "graphics/DrawState.h"
#include "graphics/FrameDraw.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Primitives2D.h"
#include "graphics/Surface.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "graphics/TexturedQuads.h"
#include "graphics/Vertex.h"
#include "graphics/VertexBatch.h"

namespace
{

constexpr int32_t kWidth = 1280, kHeight = 720;
constexpr int kQuadsPerTextureRun = 100;
constexpr uint32_t kFvf = gfx::Fvf::XYZ | gfx::Fvf::Diffuse | gfx::Fvf::Tex1;

struct Vertex
{
    float x, y, z;
    uint32_t colour;
    float u, v;
};

using RunKey = std::pair<int64_t, int64_t>; // quads, switching textures
using FpsRuns = std::map<RunKey, std::vector<double>>;
FpsRuns g_batchFps, g_writerFps, g_rawFps;

std::vector<Vertex> QuadVertices(int quads)
{
    std::vector<Vertex> v;
    std::mt19937 random(42);
    for (int i = 0; i < quads; ++i)
    {
        float x0 = float(random() % (kWidth - 64)), y0 = float(random() % (kHeight - 64));
        float x1 = x0 + 64, y1 = y0 + 64;
        uint32_t c = 0xC0000000u | (random() & 0xFFFFFF);
        const Vertex q[6] = {{x0, y0, 0, c, 0, 0}, {x1, y0, 0, c, 1, 0}, {x1, y1, 0, c, 1, 1},
                             {x1, y1, 0, c, 1, 1}, {x0, y1, 0, c, 0, 1}, {x0, y0, 0, c, 0, 0}};
        v.insert(v.end(), q, q + 6);
    }
    return v;
}

// The headless GL device of the graphics start-up, made once for every run.
struct Scene
{
    gfx::Device* device = nullptr;
    D3DTextureRecord textures[2];
    TexturePageEntry entries[2]; // the whole of each texture
};

Scene* TheScene()
{
    static Scene scene;
    static bool made = false;
    if (made) return scene.device ? &scene : nullptr;
    made = true;
    Error_SetExitHook([](int) {}); // without GL, report instead of ending the process
    GR_SetDriverFactory(gfx::CreateGLDriver);
    GR_D3D_Init(nullptr, kWidth, kHeight, 0);
    scene.device = GR_D3DDevice();
    if (scene.device == nullptr) return nullptr;
    for (uint32_t t = 0; t < 2; ++t)
    {
        gfx::Texture* texture = nullptr;
        scene.device->CreateTexture(64, 64, 1, 0, gfx::Format::A8R8G8B8, gfx::Pool::Managed, &texture);
        gfx::LockedRect locked;
        texture->LockRect(0, &locked, nullptr, 0);
        for (uint32_t y = 0; y < 64; ++y)
            for (uint32_t x = 0; x < 64; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch)[x] =
                    ((x ^ y ^ (t * 4)) & 8) ? 0xFFFFFFFFu : 0x80FF8040u;
        texture->UnlockRect(0);
        scene.textures[t].texture = texture;
        const int32_t id = GR_Texture_CreateFromD3D(&scene.textures[t], 64, 64);
        scene.entries[t] = TexturePageEntry{.sourceWidth = 64,
                                            .sourceHeight = 64,
                                            .targetWidth = 64,
                                            .targetHeight = 64,
                                            .fullWidth = 64,
                                            .fullHeight = 64,
                                            .texture = int16_t(id)};
    }
    return &scene;
}

// The scene, or none with the run skipped where no GL device could be made.
Scene* SceneOrSkip(benchmark::State& state)
{
    Scene* scene = TheScene();
    if (scene == nullptr) state.SkipWithError("no headless GL device");
    return scene;
}

// Times the run's frames, each made by frame(), into fps under the key.
template <class Frame> void TimeFrames(benchmark::State& state, FpsRuns& fps, const RunKey& key, Frame frame)
{
    int64_t frames = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        frame();
        ++frames;
    }
    pairedruns::RecordFps(state, fps, key, std::chrono::steady_clock::now() - start, frames);
}

// Times frames drawn through the runner: each is started, cleared to black,
// drawn by draw() and presented.
template <class Draw>
void TimeRunnerFrames(benchmark::State& state, Scene& scene, FpsRuns& fps, const RunKey& key, Draw draw)
{
    TimeFrames(state, fps, key,
               [&]
               {
                   Start_Frame();
                   scene.device->Clear(0, nullptr, gfx::ClearFlag::Target, 0xFF000000u, 1.0f, 0);
                   draw();
                   End_Frame(true);
               });
}

D3DTextureRecord* TextureOf(Scene& scene, int quad, bool switching)
{
    return &scene.textures[switching ? (quad / kQuadsPerTextureRun) % 2 : 0];
}

void BM_Batch(benchmark::State& state)
{
    Scene* scene = SceneOrSkip(state);
    if (scene == nullptr) return;
    int quads = int(state.range(0));
    bool switching = state.range(1) != 0;
    std::vector<Vertex> vertices = QuadVertices(quads);
    TimeRunnerFrames(state, *scene, g_batchFps, RunKey{state.range(0), state.range(1)},
                     [&]
                     {
                         for (int q = 0; q < quads; ++q)
                         {
                             uint8_t* at = VertexBatch_Reserve(kPrimitiveTriangleList,
                                                               TextureOf(*scene, q, switching), 24, 6);
                             std::memcpy(at, &vertices[size_t(q) * 6], 6 * sizeof(Vertex));
                         }
                     });
}

void BM_QuadWriter(benchmark::State& state)
{
    Scene* scene = SceneOrSkip(state);
    if (scene == nullptr) return;
    int quads = int(state.range(0));
    bool switching = state.range(1) != 0;
    std::vector<Vertex> vertices = QuadVertices(quads);
    TimeRunnerFrames(
        state, *scene, g_writerFps, RunKey{state.range(0), state.range(1)},
        [&]
        {
            for (int q = 0; q < quads; ++q)
            {
                const Vertex& corner = vertices[size_t(q) * 6];
                TexturePageEntry* entry = &scene->entries[switching ? (q / kQuadsPerTextureRun) % 2 : 0];
                GR_TPE_DrawExt(entry, 0, 0, corner.x, corner.y, 1, 1, 0, corner.colour & 0xFFFFFF, 0.75f);
            }
        });
}

void BM_RawDevice(benchmark::State& state)
{
    Scene* scene = SceneOrSkip(state);
    if (scene == nullptr) return;
    gfx::Device* device = scene->device;
    int quads = int(state.range(0));
    bool switching = state.range(1) != 0;
    std::vector<Vertex> vertices = QuadVertices(quads);
    uint32_t bytes = uint32_t(vertices.size() * sizeof(Vertex));
    gfx::VertexBuffer* buffer = nullptr;
    device->CreateVertexBuffer(bytes, gfx::Usage::Dynamic | gfx::Usage::WriteOnly, kFvf, gfx::Pool::SystemMem,
                               &buffer);
    int run = switching ? kQuadsPerTextureRun : quads;
    TimeFrames(state, g_rawFps, RunKey{state.range(0), state.range(1)},
               [&]
               {
                   device->BeginScene();
                   device->Clear(0, nullptr, gfx::ClearFlag::Target, 0xFF000000u, 1.0f, 0);
                   void* data = nullptr;
                   buffer->Lock(0, bytes, &data, gfx::Lock::Discard);
                   std::memcpy(data, vertices.data(), bytes);
                   buffer->Unlock();
                   device->SetFVF(kFvf);
                   device->SetStreamSource(0, buffer, 0, sizeof(Vertex));
                   for (int first = 0; first < quads; first += run)
                   {
                       device->SetTexture(0, TextureOf(*scene, first, switching)->texture);
                       int count = std::min(run, quads - first);
                       device->DrawPrimitive(gfx::PrimitiveType::TriangleList, uint32_t(first * 6),
                                             uint32_t(count * 2));
                   }
                   device->EndScene();
                   device->Present();
               });
    device->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
}

// ---- 2-D shapes: filled rectangles and lines ----

constexpr int kShapes = 10000;
constexpr uint32_t kShapeColour = 0x3060C0;
constexpr float kShapeAlpha = 0.75f;
FpsRuns g_shapesFps, g_shapesRawFps;

struct ShapeRun
{
    std::vector<float> rects; // x1, y1, x2, y2 each
    std::vector<float> lines;
};

const ShapeRun& Shapes()
{
    static const ShapeRun run = []
    {
        ShapeRun r;
        std::mt19937 random(7);
        for (int i = 0; i < kShapes; ++i)
        {
            const float x = float(random() % (kWidth - 40)), y = float(random() % (kHeight - 40));
            r.rects.insert(r.rects.end(), {x, y, x + float(8 + random() % 32), y + float(8 + random() % 32)});
            const float lx = float(random() % kWidth), ly = float(random() % kHeight);
            r.lines.insert(r.lines.end(), {lx, ly, float(random() % kWidth), float(random() % kHeight)});
        }
        return r;
    }();
    return run;
}

void SetShapeColour()
{
    GR_SetColour(kShapeColour);
    GR_SetAlpha(kShapeAlpha);
}

void BM_Shapes(benchmark::State& state)
{
    Scene* scene = SceneOrSkip(state);
    if (scene == nullptr) return;
    const ShapeRun& run = Shapes();
    SetShapeColour();
    TimeRunnerFrames(state, *scene, g_shapesFps, RunKey{kShapes, 0},
                     [&]
                     {
                         for (size_t i = 0; i < run.rects.size(); i += 4)
                             GR_Draw_Rectangle(run.rects[i], run.rects[i + 1], run.rects[i + 2],
                                               run.rects[i + 3], false);
                         for (size_t i = 0; i < run.lines.size(); i += 4)
                             GR_Draw_Line(run.lines[i], run.lines[i + 1], run.lines[i + 2], run.lines[i + 3]);
                     });
}

// The vertices the shape routines write: far edges and line ends one pixel on.
std::vector<VertexPCT> RectangleVertices(const ShapeRun& run, uint32_t argb)
{
    std::vector<VertexPCT> v;
    for (size_t i = 0; i < run.rects.size(); i += 4)
    {
        const float x1 = run.rects[i], y1 = run.rects[i + 1], r = run.rects[i + 2] + 1,
                    b = run.rects[i + 3] + 1;
        const VertexPCT q[6] = {{x1, y1, 0, argb, 0, 0}, {r, y1, 0, argb, 0, 0}, {r, b, 0, argb, 0, 0},
                                {r, b, 0, argb, 0, 0},   {x1, b, 0, argb, 0, 0}, {x1, y1, 0, argb, 0, 0}};
        v.insert(v.end(), q, q + 6);
    }
    return v;
}

std::vector<VertexPC> LineVertices(const ShapeRun& run, uint32_t argb)
{
    std::vector<VertexPC> v;
    for (size_t i = 0; i < run.lines.size(); i += 4)
    {
        v.push_back({run.lines[i] + 1, run.lines[i + 1] + 1, 0, argb});
        v.push_back({run.lines[i + 2] + 1, run.lines[i + 3] + 1, 0, argb});
    }
    return v;
}

// A vertex buffer of the vertices, filled again every frame as the batch fills its own.
template <class V> struct RawRun
{
    const std::vector<V>& vertices;
    uint32_t fvf;
    gfx::PrimitiveType type;
    uint32_t primitives;
    gfx::VertexBuffer* buffer = nullptr;

    uint32_t Bytes() const { return uint32_t(vertices.size() * sizeof(V)); }
    void Make(gfx::Device* device)
    {
        device->CreateVertexBuffer(Bytes(), gfx::Usage::Dynamic | gfx::Usage::WriteOnly, fvf,
                                   gfx::Pool::SystemMem, &buffer);
    }
    void Draw(gfx::Device* device)
    {
        void* data = nullptr;
        buffer->Lock(0, Bytes(), &data, gfx::Lock::Discard);
        std::memcpy(data, vertices.data(), Bytes());
        buffer->Unlock();
        device->SetFVF(fvf);
        device->SetStreamSource(0, buffer, 0, sizeof(V));
        device->DrawPrimitive(type, 0, primitives);
    }
};

void BM_ShapesRaw(benchmark::State& state)
{
    Scene* scene = SceneOrSkip(state);
    if (scene == nullptr) return;
    gfx::Device* device = scene->device;
    SetShapeColour();
    const std::vector<VertexPCT> rectangles = RectangleVertices(Shapes(), GR_DrawColour);
    const std::vector<VertexPC> lines = LineVertices(Shapes(), GR_DrawColour);
    RawRun<VertexPCT> rectangleRun{rectangles, kFvf, gfx::PrimitiveType::TriangleList, uint32_t(kShapes * 2)};
    RawRun<VertexPC> lineRun{lines, gfx::Fvf::XYZ | gfx::Fvf::Diffuse, gfx::PrimitiveType::LineList,
                             uint32_t(kShapes)};
    rectangleRun.Make(device);
    lineRun.Make(device);
    TimeFrames(state, g_shapesRawFps, RunKey{kShapes, 0},
               [&]
               {
                   device->BeginScene();
                   device->Clear(0, nullptr, gfx::ClearFlag::Target, 0xFF000000u, 1.0f, 0);
                   device->SetTexture(0, nullptr);
                   rectangleRun.Draw(device);
                   lineRun.Draw(device);
                   device->EndScene();
                   device->Present();
               });
    device->SetStreamSource(0, nullptr, 0, 0);
    rectangleRun.buffer->Release();
    lineRun.buffer->Release();
}

void ShapeRuns(benchmark::internal::Benchmark* bench)
{
    bench->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime()->Repetitions(5);
}
BENCHMARK(BM_ShapesRaw)->Apply(ShapeRuns);
BENCHMARK(BM_Shapes)->Apply(ShapeRuns);

// ---- the application surface ----

constexpr int kAppSurfaceQuads = 1000;
FpsRuns g_appSurfaceFps, g_appSurfaceRawFps;

void BM_AppSurface(benchmark::State& state)
{
    Scene* scene = SceneOrSkip(state);
    if (scene == nullptr) return;
    const std::vector<Vertex> vertices = QuadVertices(kAppSurfaceQuads);
    g_GraphicsDevice.surfaceWidth = kWidth;
    g_GraphicsDevice.surfaceHeight = kHeight;
    g_GraphicsDevice.surfaceInUse = true;
    TimeFrames(state, g_appSurfaceFps, RunKey{kAppSurfaceQuads, 0},
               [&]
               {
                   Start_Frame();
                   AppSurface_Prepare();
                   Surface_SetTarget(0, ApplicationSurface);
                   scene->device->Clear(0, nullptr, gfx::ClearFlag::Target, 0xFF000000u, 1.0f, 0);
                   for (int q = 0; q < kAppSurfaceQuads; ++q)
                       std::memcpy(VertexBatch_Reserve(kPrimitiveTriangleList, &scene->textures[0], 24, 6),
                                   &vertices[size_t(q) * 6], 6 * sizeof(Vertex));
                   Surface_ResetTarget();
                   Surface_DrawAppSurface(ApplicationSurface, 0, 0, kWidth, kHeight, false, true);
                   End_Frame(true);
               });
    Surface_Free(ApplicationSurface, true);
    ApplicationSurface = kNoApplicationSurface;
}

void BM_AppSurfaceRaw(benchmark::State& state)
{
    Scene* scene = SceneOrSkip(state);
    if (scene == nullptr) return;
    gfx::Device* device = scene->device;
    const std::vector<Vertex> vertices = QuadVertices(kAppSurfaceQuads);
    RawRun<Vertex> quads{vertices, kFvf, gfx::PrimitiveType::TriangleList, uint32_t(kAppSurfaceQuads * 2)};
    quads.Make(device);
    gfx::Surface* target = nullptr;
    gfx::Surface* back = nullptr;
    device->CreateRenderTarget(kWidth, kHeight, gfx::Format::A8R8G8B8, 0, 0, false, &target);
    device->GetBackBuffer(0, 0, &back);
    TimeFrames(state, g_appSurfaceRawFps, RunKey{kAppSurfaceQuads, 0},
               [&]
               {
                   device->BeginScene();
                   device->SetRenderTarget(0, target);
                   device->Clear(0, nullptr, gfx::ClearFlag::Target, 0xFF000000u, 1.0f, 0);
                   device->SetTexture(0, scene->textures[0].texture);
                   quads.Draw(device);
                   device->SetRenderTarget(0, back);
                   device->StretchRect(target, nullptr, back, nullptr, gfx::TexFilter::Linear);
                   device->EndScene();
                   device->Present();
               });
    device->SetStreamSource(0, nullptr, 0, 0);
    quads.buffer->Release();
    target->Release();
    back->Release();
}

BENCHMARK(BM_AppSurfaceRaw)->Apply(ShapeRuns);
BENCHMARK(BM_AppSurface)->Apply(ShapeRuns);

// A fixed frame count (runs made to find a count would be recorded as pairs
// too); the largest size draws few frames a second, so it runs fewer. The
// frame count belongs to a whole registration, so each count is a
// registration of its own.
void Runs(benchmark::internal::Benchmark* bench, std::initializer_list<int64_t> sizes, int64_t frames)
{
    for (int64_t quads : sizes)
        for (int64_t switching : {0, 1})
            bench->Args({quads, switching});
    bench->ArgNames({"quads", "switching"})->Unit(benchmark::kMillisecond);
    bench->Iterations(frames)->UseRealTime()->Repetitions(5);
}
void SmallRuns(benchmark::internal::Benchmark* bench)
{
    Runs(bench, {1000, 10000}, 20);
}
void LargeRuns(benchmark::internal::Benchmark* bench)
{
    Runs(bench, {50000}, 4);
}
BENCHMARK(BM_RawDevice)->Apply(SmallRuns);
BENCHMARK(BM_RawDevice)->Apply(LargeRuns);
BENCHMARK(BM_Batch)->Apply(SmallRuns);
BENCHMARK(BM_Batch)->Apply(LargeRuns);
BENCHMARK(BM_QuadWriter)->Apply(SmallRuns);
BENCHMARK(BM_QuadWriter)->Apply(LargeRuns);

// One line of the closing report: a runner path against raw for one run key.
void PrintRatio(const std::string& run, const char* path, const FpsRuns& pathFps, const RunKey& key,
                const std::vector<double>& raw)
{
    auto runs = pathFps.find(key);
    if (runs == pathFps.end()) return;
    std::vector<double> ratios = pairedruns::Ratios(runs->second, raw);
    if (ratios.empty()) return;
    std::printf("%s: %s %.1f fps, raw device %.1f fps (medians), median ratio of %zu pairs %.1f%%\n",
                run.c_str(), path, pairedruns::Median(runs->second), pairedruns::Median(raw), ratios.size(),
                100.0 * pairedruns::Median(ratios));
}

} // namespace

int main(int argc, char** argv)
{
    pairedruns::RunInterleaved(argc, argv);
    for (const auto& [key, raw] : g_rawFps)
    {
        const std::string run =
            std::to_string(key.first) + " quads, " + (key.second ? "texture every 100 quads" : "one texture");
        PrintRatio(run, "batch", g_batchFps, key, raw);
        PrintRatio(run, "quad writer", g_writerFps, key, raw);
    }
    for (const auto& [key, raw] : g_appSurfaceRawFps)
        PrintRatio(std::to_string(key.first) + " quads shown through the application surface",
                   "application surface", g_appSurfaceFps, key, raw);
    for (const auto& [key, raw] : g_shapesRawFps)
        PrintRatio(std::to_string(key.first) + " filled rectangles and lines", "shape routines", g_shapesFps,
                   key, raw);
    if (Scene* scene = TheScene())
        for (D3DTextureRecord& texture : scene->textures)
            texture.texture->Release();
    GR_Shutdown();
    return 0;
}
