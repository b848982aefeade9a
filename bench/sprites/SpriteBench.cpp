// Frames per second of a room of moving, turning sprites at 1280 x 720 on the
// headless GL device: 2,000 sprites of 64 x 64 and 10,000 of 8 x 8, both
// frames on one texture page, seen through one view or through two views
// side by side that each show the whole room. Each frame runs the Step stage
// (every instance's Step event moves and turns it) and the room draw pass.
// Beside it, in the same run, raw GL does the same work on plain structs:
// move and turn the quads, write their vertices, one buffer upload and one
// draw per view with the same texture and blend. Runs of both are
// interleaved; the closing lines give both medians and the median ratio of
// the pairs.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "assets/Sprite.h"
#include "bench/sprites/BackgroundBench.h"
#include "bench/support/PairedRuns.h"
#include "bench/support/RawGLScene.h"
#include "bench/support/RunnerDevice.h"
#include "core/Code.h"
#include "core/CompiledCode.h"
#include "graphics/FrameDraw.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "runner/Step.h"
#include "scene/RoomDraw.h"
#include "world/Event.h"
#include "world/EventLists.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/Room.h"

namespace
{

constexpr uint32_t kWidth = 1280, kHeight = 720;
constexpr uint32_t kPageSize = 128;
constexpr float kTurn = 3.0f; // degrees a step

using RunKey = std::tuple<int64_t, int64_t, int64_t>; // sprites, frame edge, views
std::map<RunKey, std::vector<double>> g_spriteFps, g_rawFps;

// The page: the 64 x 64 frame at (0, 0), the 8 x 8 one at (64, 0).
std::vector<uint32_t> PagePixels()
{
    std::vector<uint32_t> pixels(size_t{kPageSize} * kPageSize);
    for (uint32_t y = 0; y < kPageSize; ++y)
        for (uint32_t x = 0; x < kPageSize; ++x)
            pixels[y * kPageSize + x] = ((x ^ y) & 4) ? 0xFFFFFFFFu : 0x80FF8040u;
    return pixels;
}

TexturePageEntry FrameEntry(int16_t x, int16_t edge, int32_t texture)
{
    return TexturePageEntry{.sourceX = x,
                            .sourceWidth = edge,
                            .sourceHeight = edge,
                            .targetWidth = edge,
                            .targetHeight = edge,
                            .fullWidth = edge,
                            .fullHeight = edge,
                            .texture = int16_t(texture)};
}

// Where an instance starts and how fast it goes, the same for both sides.
struct Start
{
    float x, y, dx, dy;
};
std::vector<Start> Starts(int count)
{
    std::mt19937 random(42);
    std::uniform_real_distribution<float> along(0, 1), speed(-3, 3);
    std::vector<Start> starts;
    for (int i = 0; i < count; ++i)
        starts.push_back({along(random) * kWidth, along(random) * kHeight, speed(random), speed(random)});
    return starts;
}

float Wrap(float value, float size)
{
    return value < 0 ? value + size : value >= size ? value - size : value;
}

// The Step event: moves by its speed (kept in hspeed and vspeed) and turns.
void qbl_Step(CInstance* self, CInstance*)
{
    self->SetPosition(Wrap(self->x + self->hspeed, kWidth), Wrap(self->y + self->vspeed, kHeight));
    self->SetImageAngle(std::fmod(self->image_angle + kTurn, 360.0f));
}
CodeTableEntry g_StepEntry{"qbl_Step", qbl_Step, nullptr};

// The GL device of the graphics start-up, the page, both sprites and an
// object whose Step event moves its instances; made once for every run.
struct World
{
    int32_t sprite64 = -1, sprite8 = -1;
    TexturePageEntry entries[2];
};

World* TheWorld()
{
    static World world;
    static bool made = false;
    if (made) return GR_D3DDevice() != nullptr ? &world : nullptr;
    made = true;
    if (!runnerdevice::Open(kWidth, kHeight)) return nullptr;
    const std::vector<uint32_t> pixels = PagePixels();
    const int32_t page = GR_Texture_CreateFromPixels(
        kPageSize, kPageSize, reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size() * 4);
    world.entries[0] = FrameEntry(0, 64, page);
    world.entries[1] = FrameEntry(64, 8, page);
    const int32_t edges[2] = {64, 8};
    for (int i = 0; i < 2; ++i)
    {
        auto* sprite = new CSprite;
        sprite->width = sprite->height = edges[i];
        sprite->xOrigin = sprite->yOrigin = edges[i] / 2;
        sprite->frameCount = 1;
        sprite->pageEntries = {&world.entries[i]};
        sprite->ComputeRadius();
        (i == 0 ? world.sprite64 : world.sprite8) = Sprite_Add(sprite);
    }
    g_UseCompiledCode = true;
    g_CodeExecutionEnabled = true;
    auto* object = new CObjectQB(0);
    object->SetName("mover");
    Object_Insert(object);
    auto* code = new CCode(-1, 0);
    code->entry = &g_StepEntry;
    auto* event = new CEvent;
    event->SetCode(code);
    object->SetEvent(EVENT_STEP, EVENT_STEP_NORMAL, event);
    Object_BuildEventLists();
    return &world;
}

void BM_SpriteDraw(benchmark::State& state)
{
    World* world = TheWorld();
    if (!runnerdevice::Ready(state, world != nullptr, "no headless GL device")) return;
    const int count = int(state.range(0));
    const int32_t sprite = state.range(1) == 64 ? world->sprite64 : world->sprite8;
    CRoom room;
    g_RunRoom = &room;
    room.width = kWidth;
    room.height = kHeight;
    room.colour = 0;
    room.viewsEnabled = true;
    const int views = int(state.range(2));
    for (int v = 0; v < views; ++v)
    {
        CView& view = room.views[size_t(v)];
        view.enabled = true;
        view.wview = kWidth;
        view.hview = kHeight;
        view.xport = int32_t(kWidth) / views * v;
        view.wport = int32_t(kWidth) / views;
        view.hport = kHeight;
    }
    g_GraphicsDevice.surfaceWidth = kWidth;
    g_GraphicsDevice.surfaceHeight = kHeight;
    for (const Start& start : Starts(count))
    {
        CInstance* inst = room.AddInstance(start.x, start.y, 0);
        inst->SetSpriteIndex(sprite);
        inst->hspeed = start.dx;
        inst->vspeed = start.dy;
    }
    pairedruns::TimeFrames(state, g_spriteFps, RunKey{state.range(0), state.range(1), state.range(2)},
                           [&](int64_t)
                           {
                               Start_Frame();
                               Event_Step(EVENT_STEP_NORMAL);
                               DrawRoom();
                               End_Frame(true);
                           });
    room.ClearActive();
    g_RunRoom = nullptr;
}

// One quad turned by `angle` degrees around its centre.
void AddQuad(std::vector<rawgl::Vertex>& out, float x, float y, float half, float angle, float u0, float u1,
             float v1)
{
    const float radians = angle * 3.1415927f / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    const float cx[4] = {-half, half, half, -half}, cy[4] = {-half, -half, half, half};
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {0, 0, v1, v1};
    rawgl::Vertex corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = {x + cx[i] * c + cy[i] * s, y - cx[i] * s + cy[i] * c, 0, 0xFFFFFFFFu, us[i], vs[i]};
    for (int i : {0, 1, 2, 2, 3, 0})
        out.push_back(corners[i]);
}

struct RawSprite
{
    float x, y, dx, dy, angle;
};

void BM_RawGL(benchmark::State& state)
{
    rawgl::Scene scene;
    if (!scene.OpenOrSkip(state, kWidth, kHeight)) return;
    // Sampled as the runner samples without texture interpolation.
    const GLuint page = scene.Texture(PagePixels(), kPageSize, kPageSize, false);
    const float edge = float(state.range(1));
    const float u0 = edge == 64 ? 0 : 64.0f / kPageSize, u1 = u0 + edge / kPageSize, v1 = edge / kPageSize;
    std::vector<RawSprite> sprites;
    for (const Start& start : Starts(int(state.range(0))))
        sprites.push_back({start.x, start.y, start.dx, start.dy, 0});
    std::vector<rawgl::Vertex> vertices;
    const int views = int(state.range(2));
    const GLsizei portWidth = GLsizei(kWidth) / views;
    pairedruns::TimeFrames(state, g_rawFps, RunKey{state.range(0), state.range(1), state.range(2)},
                           [&](int64_t)
                           {
                               scene.gl.Viewport(0, 0, GLsizei(kWidth), GLsizei(kHeight));
                               scene.Clear();
                               vertices.clear();
                               for (RawSprite& s : sprites)
                               {
                                   s.x = Wrap(s.x + s.dx, kWidth);
                                   s.y = Wrap(s.y + s.dy, kHeight);
                                   s.angle = std::fmod(s.angle + kTurn, 360.0f);
                                   AddQuad(vertices, s.x, s.y, edge / 2, s.angle, u0, u1, v1);
                               }
                               scene.Upload(vertices);
                               for (int v = 0; v < views; ++v)
                               {
                                   scene.gl.Viewport(portWidth * v, 0, portWidth, GLsizei(kHeight));
                                   scene.Draw(page, 0, GLsizei(vertices.size()));
                               }
                               scene.Finish();
                           });
}

void Runs(benchmark::internal::Benchmark* bench)
{
    bench->Args({2000, 64, 1})->Args({10000, 8, 1})->Args({2000, 64, 2})->Args({10000, 8, 2});
    pairedruns::FixedFrameRuns(bench);
}
BENCHMARK(BM_RawGL)->Apply(Runs);
BENCHMARK(BM_SpriteDraw)->Apply(Runs);

} // namespace

int main(int argc, char** argv)
{
    pairedruns::RunInterleaved(argc, argv);
    for (const auto& [key, raw] : g_rawFps)
    {
        auto sprites = g_spriteFps.find(key);
        if (sprites == g_spriteFps.end()) continue;
        std::vector<double> ratios = pairedruns::Ratios(sprites->second, raw);
        if (ratios.empty()) continue;
        const auto [count, edge, views] = key;
        std::printf("%lld sprites of %lldx%lld, %lld view(s): DrawRoom %.1f fps, raw GL %.1f fps (medians), "
                    "median ratio of %zu pairs %.2f\n",
                    static_cast<long long>(count), static_cast<long long>(edge), static_cast<long long>(edge),
                    static_cast<long long>(views), pairedruns::Median(sprites->second),
                    pairedruns::Median(raw), ratios.size(), pairedruns::Median(ratios));
    }
    PrintBackgroundRatios();
    return 0;
}
