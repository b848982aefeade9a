// Frames per second of one particle system of 50,000 live particles at
// 1280 x 720 on the headless GL device: 25,000 of a sprite type drawn with
// normal blending, then 25,000 of a disk-shape type drawn additively. Each
// frame updates the system (life, motion under gravity, size, two-colour
// fade and three-point alpha) and draws it. Beside it, in the same run, a
// plain loop updates the same records with the same arithmetic and draws
// them with raw GL: one buffer upload, the sprite quads with the page
// texture and normal blending, the shape quads with the disk texture and
// additive blending. Runs of both are interleaved; the closing line gives
// both medians and the median ratio of the pairs.
//
// BM_Update times the update alone over 50,000 particles of the same types:
// under gravity (every heading turns each step) and without it (headings
// hold). BM_UpdateIntegrated times, over as many particles, the update of an
// engine that keeps each particle's velocity as a vector: it integrates
// position, velocity under a constant acceleration and the colour (four
// channels, linear over the life), ages the particle and grows its size,
// with no angle and so no trigonometry. It shows what the polar arithmetic
// of the runner's particles costs beside it.
//
// BM_SpawnCycle times one update in which a spawn cycle starts from a single
// particle and runs until the pass's spawn bound stops it: two types that
// step-spawn each other (their particles live on), two types of life 1 that
// death-spawn each other, and one type of life 1 that death-spawns itself.
// "fresh" gives each update a new system whose array comes from the system
// allocator's fresh pages, as on the first such frame of a game (large
// blocks are always mapped anew: see main); "reused" updates one system
// whose array has already grown, as on the frames after it.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <random>
#include <vector>

#include "assets/Particles.h"
#include "assets/Sprite.h"
#include "bench/support/PairedRuns.h"
#include "bench/support/RawGLScene.h"
#include "bench/support/RunnerDevice.h"
#include "graphics/ColourConvert.h"
#include "graphics/FrameDraw.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "lib/Random.h"

namespace
{

constexpr uint32_t kWidth = 1280, kHeight = 720;
constexpr int kPerType = 25000;
constexpr uint32_t kEdge = 4; // sprite frame and drawn shape, pixels
constexpr float kShapeSize = kEdge / 64.0f;
constexpr int32_t kLife = 1000000; // nobody dies during a run: the count stays put
constexpr float kGravity = 0.02f, kGravityDirection = 270;
constexpr uint32_t kColourFrom = 0x2040FF, kColourTo = 0xFF8020;
constexpr double kRadians = std::numbers::pi / 180.0;

std::map<int, std::vector<double>> g_particleFps, g_rawFps;

std::vector<uint32_t> SpritePixels()
{
    std::vector<uint32_t> pixels(size_t{kEdge} * kEdge);
    for (uint32_t y = 0; y < kEdge; ++y)
        for (uint32_t x = 0; x < kEdge; ++x)
            pixels[y * kEdge + x] = ((x ^ y) & 2) ? 0xFFFFFFFFu : 0x80FFC080u;
    return pixels;
}

std::vector<uint32_t> DiskPixels()
{
    std::vector<uint32_t> pixels(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const float fx = (x + 0.5f) / 32 - 1, fy = (y + 0.5f) / 32 - 1;
            pixels[size_t(y * 64 + x)] = fx * fx + fy * fy < 0.81f ? 0xFFFFFFFFu : 0x00FFFFFFu;
        }
    return pixels;
}

// The GL device of the graphics start-up, the shape textures and the sprite; made once.
struct World
{
    int32_t sprite = -1;
    TexturePageEntry entry;
};

World* TheWorld()
{
    static World world;
    static bool made = false;
    if (made) return GR_D3DDevice() != nullptr ? &world : nullptr;
    made = true;
    if (!runnerdevice::Open(kWidth, kHeight)) return nullptr;
    Particle_CreateShapeTextures();
    const std::vector<uint32_t> pixels = SpritePixels();
    const int32_t page = GR_Texture_CreateFromPixels(
        kEdge, kEdge, reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size() * 4);
    const auto edge = int16_t(kEdge);
    world.entry = TexturePageEntry{.sourceWidth = edge,
                                   .sourceHeight = edge,
                                   .targetWidth = edge,
                                   .targetHeight = edge,
                                   .fullWidth = edge,
                                   .fullHeight = edge,
                                   .texture = int16_t(page)};
    auto* sprite = new CSprite;
    sprite->width = sprite->height = int32_t(kEdge);
    sprite->xOrigin = sprite->yOrigin = int32_t(kEdge / 2);
    sprite->frameCount = 1;
    sprite->pageEntries = {&world.entry};
    sprite->ComputeRadius();
    world.sprite = Sprite_Add(sprite);
    return &world;
}

// The settings both types share.
void ShareSettings(int32_t type)
{
    ParticleType_SetLife(type, kLife, kLife);
    ParticleType_SetSpeed(type, 0.5f, 2, -0.001f, 0);
    ParticleType_SetDirection(type, 0, 360, 0, 0);
    ParticleType_SetGravity(type, kGravity, kGravityDirection);
    ParticleType_SetSize(type, kShapeSize, kShapeSize, 0.0001f, 0);
    ParticleType_SetColour2(type, kColourFrom, kColourTo);
    ParticleType_SetAlpha3(type, 1, 0.8f, 0.2f);
}

void BM_Particles(benchmark::State& state)
{
    World* world = TheWorld();
    if (!runnerdevice::Ready(state, world != nullptr, "no headless GL device")) return;
    Random_SetSeed(1);
    const int32_t system = ParticleSystem_Create();
    const int32_t sprites = ParticleType_Create(), shapes = ParticleType_Create();
    ShareSettings(sprites);
    ParticleType_SetSprite(sprites, world->sprite, false, false, false);
    ParticleType_SetSize(sprites, 1, 1, 0.0001f, 0);
    ShareSettings(shapes);
    ParticleType_SetShape(shapes, PARTICLE_SHAPE_DISK);
    ParticleType_SetBlend(shapes, true);
    std::mt19937 random(42);
    std::uniform_real_distribution<float> along(0, 1);
    for (int32_t type : {sprites, shapes})
        for (int i = 0; i < kPerType; ++i)
            Particles_Create(system, along(random) * kWidth, along(random) * kHeight, type, 1);
    pairedruns::TimeFrames(state, g_particleFps, 0,
                           [&](int64_t)
                           {
                               Start_Frame();
                               GR_D3DDevice()->Clear(0, nullptr, gfx::ClearFlag::Target, 0xFF000000u, 1.0f,
                                                     0);
                               ParticleSystem_Update(system);
                               ParticleSystem_Draw(system);
                               End_Frame(true);
                           });
    ParticleSystem_Destroy(system);
    ParticleType_Destroy(sprites);
    ParticleType_Destroy(shapes);
}

// The raw side's record: what the runner's particle keeps.
struct RawParticle
{
    int32_t age, life;
    float x, y, speed, direction, size, alpha;
    uint32_t colour;
};

uint32_t Merge(uint32_t a, uint32_t b, float t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const float channel = float((a >> shift) & 0xFF) * (1 - t) + float((b >> shift) & 0xFF) * t;
        out |= (uint32_t(std::nearbyint(channel)) & 0xFF) << shift;
    }
    return out;
}

void UpdateRaw(RawParticle& p)
{
    ++p.age;
    p.speed = std::max(p.speed - 0.001f, 0.0f);
    const double d = p.direction * kRadians, e = kGravityDirection * kRadians;
    const double vx = std::cos(d) * p.speed + std::cos(e) * kGravity;
    const double vy = -std::sin(d) * p.speed - std::sin(e) * kGravity;
    p.speed = float(std::sqrt(vx * vx + vy * vy));
    if (vx != 0)
    {
        double degrees = -std::atan2(vy, vx) / kRadians;
        p.direction = float(degrees < 0 ? degrees + 360 : degrees);
    }
    const double a = p.direction * kRadians;
    p.x = float(p.x + std::cos(a) * p.speed);
    p.y = float(p.y - std::sin(a) * p.speed);
    p.size += 0.0001f;
    p.colour = Merge(kColourFrom, kColourTo, std::min(float(p.age) / float(p.life), 1.0f));
    const float t = 2.0f * float(p.age) / float(p.life);
    p.alpha = t < 1 ? (1 - t) * 1.0f + t * 0.8f : (2 - t) * 0.8f + (t - 1) * 0.2f;
}

// ARGB with red and blue exchanged from the script colour.
uint32_t Argb(uint32_t colour, float alpha)
{
    const uint32_t a = uint32_t(std::clamp(int(alpha * 255), 0, 255));
    return a << 24 | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

void AddQuad(std::vector<rawgl::Vertex>& out, const RawParticle& p, float half)
{
    const float x0 = std::trunc(p.x) - half, x1 = std::trunc(p.x) + half;
    const float y0 = std::trunc(p.y) - half, y1 = std::trunc(p.y) + half;
    const uint32_t c = Argb(p.colour, p.alpha);
    const rawgl::Vertex corners[4] = {
        {x0, y0, 0, c, 0, 0}, {x1, y0, 0, c, 1, 0}, {x1, y1, 0, c, 1, 1}, {x0, y1, 0, c, 0, 1}};
    for (int i : {0, 1, 2, 2, 3, 0})
        out.push_back(corners[i]);
}

void BM_RawGL(benchmark::State& state)
{
    rawgl::Scene scene;
    if (!scene.OpenOrSkip(state, kWidth, kHeight)) return;
    const GLuint sprite = scene.Texture(SpritePixels(), kEdge, kEdge, false);
    const GLuint disk = scene.Texture(DiskPixels(), 64, 64, false);
    std::mt19937 random(42);
    std::uniform_real_distribution<float> along(0, 1);
    std::vector<RawParticle> particles;
    for (int i = 0; i < 2 * kPerType; ++i)
    {
        const float x = along(random) * kWidth, y = along(random) * kHeight;
        particles.push_back(
            {0, kLife, x, y, 0.5f + 1.5f * along(random), 360 * along(random), 1, 1, kColourFrom});
    }
    std::vector<rawgl::Vertex> vertices;
    pairedruns::TimeFrames(state, g_rawFps, 0,
                           [&](int64_t)
                           {
                               scene.Clear();
                               vertices.clear();
                               for (RawParticle& p : particles)
                               {
                                   UpdateRaw(p);
                                   AddQuad(vertices, p, kEdge / 2.0f);
                               }
                               scene.Upload(vertices);
                               const GLsizei half = GLsizei(vertices.size() / 2);
                               scene.gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                               scene.Draw(sprite, 0, half);
                               scene.gl.BlendFunc(GL_SRC_ALPHA, GL_ONE);
                               scene.Draw(disk, half, half);
                               scene.gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                               scene.Finish();
                           });
}

void BM_Update(benchmark::State& state)
{
    const bool underGravity = state.range(0) != 0;
    Random_SetSeed(1);
    const int32_t system = ParticleSystem_Create();
    const int32_t type = ParticleType_Create();
    ShareSettings(type);
    if (!underGravity) ParticleType_SetGravity(type, 0, kGravityDirection);
    std::mt19937 random(42);
    std::uniform_real_distribution<float> along(0, 1);
    for (int i = 0; i < 2 * kPerType; ++i)
        Particles_Create(system, along(random) * kWidth, along(random) * kHeight, type, 1);
    for (auto _ : state)
        ParticleSystem_Update(system);
    state.SetItemsProcessed(state.iterations() * 2 * kPerType);
    ParticleSystem_Destroy(system);
    ParticleType_Destroy(type);
}
BENCHMARK(BM_Update)->ArgName("gravity")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

struct IntegratedParticle
{
    float x, y, vx, vy, ax, ay;
    float age, life, size;
    float colour[4];
};

void BM_UpdateIntegrated(benchmark::State& state)
{
    constexpr float kFrom[4] = {0x20 / 255.0f, 0x40 / 255.0f, 1, 1},
                    kTo[4] = {1, 0x80 / 255.0f, 0x20 / 255.0f, 0.2f};
    const float gx = float(std::cos(kGravityDirection * kRadians)) * kGravity;
    const float gy = -float(std::sin(kGravityDirection * kRadians)) * kGravity;
    std::mt19937 random(42);
    std::uniform_real_distribution<float> along(0, 1);
    std::vector<IntegratedParticle> particles;
    for (int i = 0; i < 2 * kPerType; ++i)
    {
        const float speed = 0.5f + 1.5f * along(random),
                    direction = float(2 * std::numbers::pi) * along(random);
        particles.push_back({along(random) * kWidth,
                             along(random) * kHeight,
                             std::cos(direction) * speed,
                             -std::sin(direction) * speed,
                             gx,
                             gy,
                             0,
                             float(kLife),
                             kShapeSize,
                             {}});
    }
    for (auto _ : state)
    {
        for (IntegratedParticle& p : particles)
        {
            p.age += 1;
            p.vx += p.ax;
            p.vy += p.ay;
            p.x += p.vx;
            p.y += p.vy;
            p.size += 0.0001f;
            const float t = std::min(p.age / p.life, 1.0f);
            for (int c = 0; c < 4; ++c)
                p.colour[c] = kFrom[c] + (kTo[c] - kFrom[c]) * t;
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(particles.data());
    state.SetItemsProcessed(state.iterations() * 2 * kPerType);
}
BENCHMARK(BM_UpdateIntegrated)->Unit(benchmark::kMillisecond);

enum SpawnCycle : int64_t
{
    kStepCycle,    // A steps B, B steps A
    kDeathCycle,   // A of life 1 dies into B, B of life 1 dies into A
    kDeathOwnType, // A of life 1 dies into A
};

// The types of a cycle; the first is the one the update starts from.
std::vector<int32_t> MakeSpawnCycle(SpawnCycle cycle)
{
    const int32_t first = ParticleType_Create();
    ShareSettings(first);
    if (cycle == kDeathOwnType)
    {
        ParticleType_SetLife(first, 1, 1);
        ParticleType_SetDeath(first, 1, first);
        return {first};
    }
    const int32_t second = ParticleType_Create();
    ShareSettings(second);
    for (auto [from, to] : {std::pair{first, second}, std::pair{second, first}})
        if (cycle == kStepCycle)
            ParticleType_SetStep(from, 1, to);
        else
        {
            ParticleType_SetLife(from, 1, 1);
            ParticleType_SetDeath(from, 1, to);
        }
    return {first, second};
}

void BM_SpawnCycle(benchmark::State& state)
{
    const bool freshMemory = state.range(1) != 0;
    Random_SetSeed(1);
    const std::vector<int32_t> types = MakeSpawnCycle(SpawnCycle(state.range(0)));
    // The reused system grows its array in an untimed first update.
    const auto startCycle = [&](int32_t system)
    {
        ParticleSystem_Data(system)->count = 0; // the records stay for reuse
        Particles_Create(system, kWidth / 2.0f, kHeight / 2.0f, types[0], 1);
    };
    int32_t system = freshMemory ? -1 : ParticleSystem_Create();
    if (!freshMemory)
    {
        startCycle(system);
        ParticleSystem_Update(system);
    }
    double made = 0;
    for (auto _ : state)
    {
        if (freshMemory) system = ParticleSystem_Create();
        startCycle(system);
        const auto begin = std::chrono::steady_clock::now();
        ParticleSystem_Update(system);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        made = Particles_Count(system);
        if (freshMemory) ParticleSystem_Destroy(system);
    }
    state.counters["alive"] = made;
    if (!freshMemory) ParticleSystem_Destroy(system);
    for (int32_t type : types)
        ParticleType_Destroy(type);
}
BENCHMARK(BM_SpawnCycle)
    ->ArgNames({"cycle", "fresh"})
    ->ArgsProduct({{kStepCycle, kDeathCycle, kDeathOwnType}, {1, 0}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_RawGL)->Apply(pairedruns::FixedFrameRuns);
BENCHMARK(BM_Particles)->Apply(pairedruns::FixedFrameRuns);

} // namespace

int main(int argc, char** argv)
{
    // Keep large blocks mapped anew on every allocation instead of letting
    // the threshold rise to keep them in the heap after the first free.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    pairedruns::RunInterleaved(argc, argv);
    const std::vector<double> ratios = pairedruns::Ratios(g_particleFps[0], g_rawFps[0]);
    if (!ratios.empty())
        std::printf(
            "50000 particles: particle system %.1f fps, raw GL %.1f fps (medians), median ratio of %zu "
            "pairs %.2f\n",
            pairedruns::Median(g_particleFps[0]), pairedruns::Median(g_rawFps[0]), ratios.size(),
            pairedruns::Median(ratios));
    return 0;
}
