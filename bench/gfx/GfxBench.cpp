// Frames per second of one 2-D scene at 1280 x 720, headless: four alpha-
// blended full-screen layers and N alpha-blended 64 x 64 textured quads, drawn
// once through the device layer (as the runner's vertex batch does: one
// locked vertex buffer, one draw per texture) and once with raw GL calls on a
// context of its own. Frames are timed in real (wall) time: the GPU's work is
// what is measured. Each size runs several times, raw and device runs
// interleaved, and the closing lines pair the runs of one repetition and give
// the median of the device's share of raw GL over the pairs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/support/PairedRuns.h"
#include "bench/support/RawGLScene.h"
#include "platform/gfx/GLDevice.h"

namespace
{

using namespace gfx;

constexpr uint32_t kWidth = 1280, kHeight = 720;
using rawgl::Vertex;

// Frames per second of each run, in run order, by quad count.
std::map<int64_t, std::vector<double>> g_deviceFps, g_rawFps;

void AddQuad(std::vector<Vertex>& out, float x0, float y0, float x1, float y1, uint32_t colour)
{
    const Vertex q[6] = {{x0, y0, 0, colour, 0, 0}, {x1, y0, 0, colour, 1, 0}, {x1, y1, 0, colour, 1, 1},
                         {x1, y1, 0, colour, 1, 1}, {x0, y1, 0, colour, 0, 1}, {x0, y0, 0, colour, 0, 0}};
    out.insert(out.end(), q, q + 6);
}

// The scene's vertices: 4 layers (24 vertices) then the quads.
std::vector<Vertex> SceneVertices(int quads)
{
    std::vector<Vertex> v;
    for (int i = 0; i < 4; ++i)
        AddQuad(v, 0, 0, kWidth, kHeight, 0x40FFFFFFu);
    std::mt19937 random(42);
    for (int i = 0; i < quads; ++i)
    {
        float x = float(random() % (kWidth - 64)), y = float(random() % (kHeight - 64));
        AddQuad(v, x, y, x + 64, y + 64, 0xC0000000u | (random() & 0xFFFFFF));
    }
    return v;
}

std::vector<uint32_t> Pattern(uint32_t size)
{
    std::vector<uint32_t> p(size_t(size) * size);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x)
            p[y * size + x] = ((x ^ y) & 8) ? 0xFFFFFFFFu : 0x80FF8040u;
    return p;
}

void BM_DeviceScene(benchmark::State& state)
{
    Driver* driver = CreateGLDriver();
    PresentParams params;
    params.backBufferWidth = kWidth;
    params.backBufferHeight = kHeight;
    Device* created = nullptr;
    if (!Succeeded(driver->CreateDevice(0, DeviceType::Hal, nullptr, 0, &params, &created)))
    {
        state.SkipWithError(("no headless GL: " + GL_LastError()).c_str());
        driver->Release();
        return;
    }
    auto* device = static_cast<GLDevice*>(created);
    auto makeTexture = [&](uint32_t size)
    {
        Texture* t = nullptr;
        device->CreateTexture(size, size, 1, 0, Format::A8R8G8B8, Pool::Managed, &t);
        LockedRect locked;
        t->LockRect(0, &locked, nullptr, 0);
        auto pixels = Pattern(size);
        for (uint32_t y = 0; y < size; ++y)
            std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.pitch, &pixels[y * size], size * 4);
        t->UnlockRect(0);
        return t;
    };
    Texture* layer = makeTexture(256);
    Texture* sprite = makeTexture(64);
    std::vector<Vertex> vertices = SceneVertices(int(state.range(0)));
    uint32_t bytes = uint32_t(vertices.size() * sizeof(Vertex));
    VertexBuffer* buffer = nullptr;
    device->CreateVertexBuffer(bytes, Usage::Dynamic | Usage::WriteOnly, 0, Pool::SystemMem, &buffer);
    float projection[16];
    pairedruns::PixelProjection(projection, kWidth, kHeight);
    device->SetTransform(TransformKind::Projection, projection);
    device->SetRenderState(RenderState::Lighting, 0);
    device->SetRenderState(RenderState::CullMode, Cull::None);
    device->SetRenderState(RenderState::ZEnable, 0);
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    device->SetTextureStageState(0, TextureStageState::AlphaOp, TexOp::Modulate);
    device->SetSamplerState(0, SamplerState::MagFilter, TexFilter::Linear);
    device->SetSamplerState(0, SamplerState::MinFilter, TexFilter::Linear);
    device->SetFVF(Fvf::XYZ | Fvf::Diffuse | Fvf::Tex1);
    int64_t frames = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        device->BeginScene();
        device->Clear(0, nullptr, ClearFlag::Target, 0xFF000000u, 1.0f, 0);
        void* data = nullptr;
        buffer->Lock(0, bytes, &data, Lock::Discard);
        std::memcpy(data, vertices.data(), bytes);
        buffer->Unlock();
        device->SetStreamSource(0, buffer, 0, sizeof(Vertex));
        device->SetTexture(0, layer);
        for (uint32_t i = 0; i < 4; ++i)
            device->DrawPrimitive(PrimitiveType::TriangleList, i * 6, 2);
        device->SetTexture(0, sprite);
        device->DrawPrimitive(PrimitiveType::TriangleList, 24, uint32_t(state.range(0)) * 2);
        device->EndScene();
        device->Present();
        ++frames;
    }
    pairedruns::RecordFps(state, g_deviceFps, state.range(0), std::chrono::steady_clock::now() - start,
                          frames);
    device->SetTexture(0, nullptr);
    device->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
    layer->Release();
    sprite->Release();
    device->Release();
    driver->Release();
}

void BM_RawGLScene(benchmark::State& state)
{
    rawgl::Scene scene;
    std::string error;
    if (!scene.Open(kWidth, kHeight, &error))
    {
        state.SkipWithError(("no headless GL: " + error).c_str());
        return;
    }
    const GLuint layer = scene.Texture(Pattern(256), 256, 256), sprite = scene.Texture(Pattern(64), 64, 64);
    std::vector<Vertex> vertices = SceneVertices(int(state.range(0)));
    int64_t frames = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        scene.Clear();
        scene.Upload(vertices);
        for (int i = 0; i < 4; ++i)
            scene.Draw(layer, i * 6, 6);
        scene.Draw(sprite, 24, GLsizei(state.range(0) * 6));
        scene.Finish();
        ++frames;
    }
    pairedruns::RecordFps(state, g_rawFps, state.range(0), std::chrono::steady_clock::now() - start, frames);
}

void Runs(benchmark::internal::Benchmark* bench)
{
    // A fixed frame count: runs made to find a count would be recorded as pairs too.
    bench->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
    bench->Iterations(30)->UseRealTime()->Repetitions(5);
}
BENCHMARK(BM_RawGLScene)->Apply(Runs);
BENCHMARK(BM_DeviceScene)->Apply(Runs);

} // namespace

int main(int argc, char** argv)
{
    pairedruns::RunInterleaved(argc, argv);
    for (const auto& [quads, raw] : g_rawFps)
    {
        auto device = g_deviceFps.find(quads);
        if (device == g_deviceFps.end()) continue;
        std::vector<double> ratios = pairedruns::Ratios(device->second, raw);
        if (ratios.empty()) continue;
        std::printf(
            "%lld quads: device %.1f fps, raw GL %.1f fps (medians), median ratio of %zu pairs %.1f%%\n",
            static_cast<long long>(quads), pairedruns::Median(device->second), pairedruns::Median(raw),
            ratios.size(), 100.0 * pairedruns::Median(ratios));
    }
    return 0;
}
