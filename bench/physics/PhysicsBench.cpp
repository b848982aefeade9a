// 1,000 dynamic boxes falling onto a static floor, stepped a frame at a
// time: once through a room's physics world with an instance per box (the
// motion stage's update: the library's steps, instances put back at their
// bodies, contacts recorded and dispatched as collision events), and once
// through the library alone with the same bodies. The closing line gives the
// runner's share of the library's steps per second.
//
// Then 10,000 liquid particles in one box-shaped group over a static floor:
// the milliseconds of a world step (the library's and the particles'
// together) and the particles' share of it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "bench/support/PairedRuns.h"
#include "physics/PhysicsBinding.h"
#include "physics/PhysicsFixture.h"
#include "physics/PhysicsWorld.h"
#include "world/EventLists.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/Room.h"

namespace
{

constexpr int kColumns = 40;
constexpr int kRows = 25;      // 1,000 boxes
constexpr float kScale = 0.1f; // metres per pixel
constexpr int kSpeed = 60;     // room speed and update speed
constexpr float kSpacing = 12; // pixels between box centres
constexpr float kHalf = 5;     // pixels, half a box
constexpr int64_t kFrames = 300;

std::map<int, std::vector<double>> g_runnerFps;
std::map<int, std::vector<double>> g_libraryFps;

float BoxX(int i)
{
    return 20 + kSpacing * float(i % kColumns);
}
float BoxY(int i)
{
    return 20 + kSpacing * float(i / kColumns);
}
constexpr float kFloorX = 260;
constexpr float kFloorY = 600;

// Boxes collide with boxes and the floor, as the collision events of a game would say.
struct RunnerScene
{
    RunnerScene()
    {
        Object_Init();
        for (int index : {0, 1})
        {
            auto* object = new CObjectQB(index);
            Object_Insert(object);
        }
        g_CollisionPairs = {{0, 0, Object_FindByIndex(0), Object_FindByIndex(0)},
                            {0, 1, Object_FindByIndex(0), Object_FindByIndex(1)}};
        room.speed = kSpeed;
        room.physicsWorld = new CPhysicsWorld(kScale, kSpeed);
        g_RunRoom = &room;
        CPhysicsFixture* box = PhysicsFixture_Create();
        box->SetBoxShape(kHalf * kScale, kHalf * kScale);
        box->definition.density = 1;
        for (int i = 0; i < kColumns * kRows; ++i)
            Physics_CreateBody(room.physicsWorld, box, room.AddInstance(BoxX(i), BoxY(i), 0), 0, 0);
        CPhysicsFixture* floor = PhysicsFixture_Create();
        floor->SetBoxShape(300 * kScale, kHalf * kScale);
        Physics_CreateBody(room.physicsWorld, floor, room.AddInstance(kFloorX, kFloorY, 1), 0, 0);
        PhysicsFixture_Reset();
    }
    ~RunnerScene()
    {
        room.Clear();
        g_RunRoom = nullptr;
        g_CollisionPairs.clear();
        Object_Free();
    }

    CRoom room;
};

void BM_Runner(benchmark::State& state)
{
    auto scene = std::make_unique<RunnerScene>();
    int64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        PhysicsWorldUpdate(scene->room.physicsWorld, kSpeed, false);
        ++frames;
    }
    pairedruns::RecordFps(state, g_runnerFps, 0, std::chrono::steady_clock::now() - start, frames);
}

void BM_Library(benchmark::State& state)
{
    b2World world(b2Vec2(0, 10));
    b2PolygonShape box;
    box.SetAsBox(kHalf * kScale, kHalf * kScale);
    for (int i = 0; i < kColumns * kRows; ++i)
    {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = b2Vec2(BoxX(i) * kScale, BoxY(i) * kScale);
        world.CreateBody(&def)->CreateFixture(&box, 1.0f);
    }
    b2BodyDef floorDef;
    floorDef.position = b2Vec2(kFloorX * kScale, kFloorY * kScale);
    b2PolygonShape floor;
    floor.SetAsBox(300 * kScale, kHalf * kScale);
    world.CreateBody(&floorDef)->CreateFixture(&floor, 0.0f);
    int64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        world.Step(1.0f / kSpeed, kPhysicsDefaultIterations, kPhysicsDefaultIterations);
        world.ClearForces();
        ++frames;
    }
    pairedruns::RecordFps(state, g_libraryFps, 0, std::chrono::steady_clock::now() - start, frames);
}

std::vector<double> g_liquidStepMs;
std::vector<double> g_particleShare;

void BM_Liquid(benchmark::State& state)
{
    CPhysicsWorld world(kScale, kSpeed);
    b2BodyDef floorDef;
    floorDef.position = b2Vec2(kFloorX * kScale, kFloorY * kScale);
    b2PolygonShape floor;
    floor.SetAsBox(300 * kScale, kHalf * kScale);
    world.World()->CreateBody(&floorDef)->CreateFixture(&floor, 0.0f);
    // Radius 2 pixels: a grid of 3 pixels fills 300 x 300 pixels with 10,000.
    world.Particles().SetRadius(2 * kScale);
    world.ParticleGroupBegin(0, 0, kFloorX, kFloorY - 200, 0, 0, 0, 0, 0xFFFFFF, 1, 1, 0);
    world.ParticleGroupBox(150, 150);
    world.ParticleGroupEnd();
    state.counters["particles"] = world.Particles().ParticleCount();
    const float dt = 1.0f / kSpeed;
    std::chrono::steady_clock::duration library{};
    std::chrono::steady_clock::duration particles{};
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        world.World()->Step(dt, kPhysicsDefaultIterations, kPhysicsDefaultIterations);
        const auto stepped = std::chrono::steady_clock::now();
        world.Particles().Step(dt);
        particles += std::chrono::steady_clock::now() - stepped;
        library += stepped - start;
    }
    const double total = std::chrono::duration<double, std::milli>(library + particles).count();
    g_liquidStepMs.push_back(total / double(state.iterations()));
    g_particleShare.push_back(std::chrono::duration<double, std::milli>(particles).count() / total);
}

void Runs(benchmark::internal::Benchmark* bench)
{
    bench->Iterations(kFrames)->UseRealTime()->Repetitions(5)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_Library)->Apply(Runs);
BENCHMARK(BM_Runner)->Apply(Runs);
BENCHMARK(BM_Liquid)->Iterations(120)->UseRealTime()->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    pairedruns::RunInterleaved(argc, argv);
    const std::vector<double> ratios = pairedruns::Ratios(g_runnerFps[0], g_libraryFps[0]);
    std::printf(
        "1000 boxes: runner %.1f steps/s, library alone %.1f steps/s (medians), median ratio of %zu pairs "
        "%.1f%%\n",
        pairedruns::Median(g_runnerFps[0]), pairedruns::Median(g_libraryFps[0]), ratios.size(),
        100.0 * pairedruns::Median(ratios));
    if (!g_liquidStepMs.empty())
        std::printf("10000 liquid particles: %.2f ms per world step (median), particles %.0f%% of it\n",
                    pairedruns::Median(g_liquidStepMs), 100.0 * pairedruns::Median(g_particleShare));
    return 0;
}
