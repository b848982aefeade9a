// Frames per second of N alpha-blended textured 64 x 64 quads at 1280 x 720 on
// the headless GL device, drawn three ways in the same run: through the
// runner's vertex batch (one VertexBatch_Reserve per quad, vertices copied in),
// through the page-entry quad writer (GR_TPE_DrawExt per quad, as sprite
// drawing calls it) and with raw device calls (the same quads in one vertex
// buffer, one lock and one draw per texture run). Each size runs with one
// texture and with the texture switching every 100 quads. Frames are timed in
// real time; the runs of one repetition are interleaved, and the closing lines
// give the medians of the batch's and the writer's share of raw throughput
// over the pairs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "assets/TexturePageEntry.h"
#include "bench/support/PairedRuns.h"
#include "core/Error.h"
#include "graphics/FrameDraw.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Texture.h"
#include "graphics/TexturedQuads.h"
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
std::map<RunKey, std::vector<double>> g_batchFps, g_writerFps, g_rawFps;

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

D3DTextureRecord* TextureOf(Scene& scene, int quad, bool switching)
{
    return &scene.textures[switching ? (quad / kQuadsPerTextureRun) % 2 : 0];
}

void BM_Batch(benchmark::State& state)
{
    Scene* scene = TheScene();
    if (scene == nullptr)
    {
        state.SkipWithError("no headless GL device");
        return;
    }
    int quads = int(state.range(0));
    bool switching = state.range(1) != 0;
    std::vector<Vertex> vertices = QuadVertices(quads);
    int64_t frames = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        Start_Frame();
        scene->device->Clear(0, nullptr, gfx::ClearFlag::Target, 0xFF000000u, 1.0f, 0);
        for (int q = 0; q < quads; ++q)
        {
            uint8_t* at = VertexBatch_Reserve(kPrimitiveTriangleList, TextureOf(*scene, q, switching), 24, 6);
            std::memcpy(at, &vertices[size_t(q) * 6], 6 * sizeof(Vertex));
        }
        End_Frame(true);
        ++frames;
    }
    pairedruns::RecordFps(state, g_batchFps, RunKey{state.range(0), state.range(1)},
                          std::chrono::steady_clock::now() - start, frames);
}

void BM_QuadWriter(benchmark::State& state)
{
    Scene* scene = TheScene();
    if (scene == nullptr)
    {
        state.SkipWithError("no headless GL device");
        return;
    }
    int quads = int(state.range(0));
    bool switching = state.range(1) != 0;
    std::vector<Vertex> vertices = QuadVertices(quads);
    int64_t frames = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        Start_Frame();
        scene->device->Clear(0, nullptr, gfx::ClearFlag::Target, 0xFF000000u, 1.0f, 0);
        for (int q = 0; q < quads; ++q)
        {
            const Vertex& corner = vertices[size_t(q) * 6];
            TexturePageEntry* entry = &scene->entries[switching ? (q / kQuadsPerTextureRun) % 2 : 0];
            GR_TPE_DrawExt(entry, 0, 0, corner.x, corner.y, 1, 1, 0, corner.colour & 0xFFFFFF, 0.75f);
        }
        End_Frame(true);
        ++frames;
    }
    pairedruns::RecordFps(state, g_writerFps, RunKey{state.range(0), state.range(1)},
                          std::chrono::steady_clock::now() - start, frames);
}

void BM_RawDevice(benchmark::State& state)
{
    Scene* scene = TheScene();
    if (scene == nullptr)
    {
        state.SkipWithError("no headless GL device");
        return;
    }
    gfx::Device* device = scene->device;
    int quads = int(state.range(0));
    bool switching = state.range(1) != 0;
    std::vector<Vertex> vertices = QuadVertices(quads);
    uint32_t bytes = uint32_t(vertices.size() * sizeof(Vertex));
    gfx::VertexBuffer* buffer = nullptr;
    device->CreateVertexBuffer(bytes, gfx::Usage::Dynamic | gfx::Usage::WriteOnly, kFvf, gfx::Pool::SystemMem,
                               &buffer);
    int run = switching ? kQuadsPerTextureRun : quads;
    int64_t frames = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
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
            device->DrawPrimitive(gfx::PrimitiveType::TriangleList, uint32_t(first * 6), uint32_t(count * 2));
        }
        device->EndScene();
        device->Present();
        ++frames;
    }
    pairedruns::RecordFps(state, g_rawFps, RunKey{state.range(0), state.range(1)},
                          std::chrono::steady_clock::now() - start, frames);
    device->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
}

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

} // namespace

int main(int argc, char** argv)
{
    pairedruns::RunInterleaved(argc, argv);
    const struct
    {
        const char* name;
        const std::map<RunKey, std::vector<double>>* fps;
    } paths[] = {{"batch", &g_batchFps}, {"quad writer", &g_writerFps}};
    for (const auto& [key, raw] : g_rawFps)
        for (const auto& path : paths)
        {
            auto runs = path.fps->find(key);
            if (runs == path.fps->end()) continue;
            std::vector<double> ratios = pairedruns::Ratios(runs->second, raw);
            if (ratios.empty()) continue;
            std::printf(
                "%lld quads, %s: %s %.1f fps, raw device %.1f fps (medians), median ratio of %zu pairs "
                "%.1f%%\n",
                static_cast<long long>(key.first), key.second ? "texture every 100 quads" : "one texture",
                path.name, pairedruns::Median(runs->second), pairedruns::Median(raw), ratios.size(),
                100.0 * pairedruns::Median(ratios));
        }
    if (Scene* scene = TheScene())
        for (D3DTextureRecord& texture : scene->textures)
            texture.texture->Release();
    GR_Shutdown();
    return 0;
}
