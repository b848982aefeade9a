// draw_sprite, the game's main draw call, through the built-in function table
// beside the sprite-drawing core it reaches, in the same run on the headless
// GL device at 320 x 240 (a small target, so that the calls carry the
// frame): each frame draws 10,000 sprites of 8 x 8, either by
// Function_CallByIndex with the four argument values compiled code passes
// (sprite, frame, x, y) or by CSprite::SpriteDrawSimple directly. Runs of both
// are interleaved; the closing line gives both medians and the median ratio
// of the pairs (table over core; the goal is at least 0.9).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <vector>

#include "assets/Sprite.h"
#include "bench/support/PairedRuns.h"
#include "bench/support/RunnerDevice.h"
#include "core/BuiltInFunction.h"
#include "core/ScriptValue.h"
#include "graphics/FrameDraw.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "runner/StartUp.h"

namespace
{

constexpr uint32_t kWidth = 320, kHeight = 240;
constexpr uint32_t kPageSize = 16;
constexpr int16_t kEdge = 8;
constexpr int kCallsPerFrame = 10000;

std::map<int, std::vector<double>> g_tableFps, g_coreFps;

struct World
{
    int32_t sprite = -1;
    int drawSprite = -1; // index of draw_sprite in the built-in table
    TexturePageEntry entry;
    std::vector<float> xs, ys;
};

World* TheWorld()
{
    static World world;
    static bool made = false;
    if (made) return GR_D3DDevice() != nullptr && world.drawSprite >= 0 ? &world : nullptr;
    made = true;
    if (!runnerdevice::Open(kWidth, kHeight)) return nullptr;
    const std::vector<uint32_t> pixels(size_t{kPageSize} * kPageSize, 0xFFFF8040u);
    const int32_t page = GR_Texture_CreateFromPixels(
        kPageSize, kPageSize, reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size() * 4);
    world.entry = TexturePageEntry{.sourceWidth = kEdge,
                                   .sourceHeight = kEdge,
                                   .targetWidth = kEdge,
                                   .targetHeight = kEdge,
                                   .fullWidth = kEdge,
                                   .fullHeight = kEdge,
                                   .texture = int16_t(page)};
    auto* sprite = new CSprite;
    sprite->width = sprite->height = kEdge;
    sprite->xOrigin = sprite->yOrigin = kEdge / 2;
    sprite->frameCount = 1;
    sprite->pageEntries = {&world.entry};
    sprite->ComputeRadius();
    world.sprite = Sprite_Add(sprite);
    InitQBLFunctions();
    Function_Find("draw_sprite", &world.drawSprite);
    std::mt19937 random(42);
    std::uniform_real_distribution<float> along(0, 1);
    for (int i = 0; i < kCallsPerFrame; ++i)
    {
        world.xs.push_back(along(random) * kWidth);
        world.ys.push_back(along(random) * kHeight);
    }
    return &world;
}

template <typename Draw>
void DrawFrames(benchmark::State& state, std::map<int, std::vector<double>>& into, Draw draw)
{
    World* world = TheWorld();
    if (!runnerdevice::Ready(state, world != nullptr, "no headless GL device or no draw_sprite")) return;
    pairedruns::TimeFrames(state, into, 0,
                           [&](int64_t)
                           {
                               Start_Frame();
                               GR_D3DDevice()->Clear(0, nullptr, gfx::ClearFlag::Target, 0xFF000000u, 1.0f,
                                                     0);
                               for (int i = 0; i < kCallsPerFrame; ++i)
                                   draw(*world, i);
                               End_Frame(true);
                           });
}

void BM_DrawSpriteByTable(benchmark::State& state)
{
    ScriptValue values[4] = {ScriptValue::Real(0), ScriptValue::Real(0), ScriptValue::Real(0),
                             ScriptValue::Real(0)};
    ScriptValue* args[4] = {&values[0], &values[1], &values[2], &values[3]};
    ScriptValue result;
    DrawFrames(state, g_tableFps,
               [&](const World& world, int i)
               {
                   values[0].SetReal(world.sprite);
                   values[2].SetReal(world.xs[size_t(i)]);
                   values[3].SetReal(world.ys[size_t(i)]);
                   Function_CallByIndex(nullptr, nullptr, result, 4, world.drawSprite, args);
               });
}

void BM_DrawSpriteByCore(benchmark::State& state)
{
    DrawFrames(state, g_coreFps,
               [](const World& world, int i)
               { Sprite_Data(world.sprite)->SpriteDrawSimple(0, world.xs[size_t(i)], world.ys[size_t(i)]); });
}

// Fifteen pairs: the shared machine's load moves single runs a lot.
void Runs(benchmark::internal::Benchmark* bench)
{
    pairedruns::FixedFrameRuns(bench);
    bench->Repetitions(15);
}
BENCHMARK(BM_DrawSpriteByCore)->Apply(Runs);
BENCHMARK(BM_DrawSpriteByTable)->Apply(Runs);

} // namespace

int main(int argc, char** argv)
{
    pairedruns::RunInterleaved(argc, argv);
    const auto table = g_tableFps.find(0), core = g_coreFps.find(0);
    if (table == g_tableFps.end() || core == g_coreFps.end()) return 0;
    const std::vector<double> ratios = pairedruns::Ratios(table->second, core->second);
    if (ratios.empty()) return 0;
    std::printf(
        "draw_sprite x %d a frame: built-in table %.1f fps, core %.1f fps (medians), median ratio of %zu "
        "pairs %.3f (goal >= 0.9)\n",
        kCallsPerFrame, pairedruns::Median(table->second), pairedruns::Median(core->second), ratios.size(),
        pairedruns::Median(ratios));
    return 0;
}
