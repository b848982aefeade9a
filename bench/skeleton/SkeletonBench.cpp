// Frames per second of posing and drawing 300 skeleton instances of a
// 40-bone, 30-slot skeleton (each slot a region on a 64 x 64 page) at
// 1280 x 720 on the headless GL device, every instance advancing its 2 s
// animation by one frame. Beside it, in the same run, a plain C++ loop does
// the same bone matrix products and writes the same quads, drawn with one
// upload and one raw GL draw per frame. Runs of both are interleaved.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assets/SkeletonInstance.h"
#include "assets/SkeletonSprite.h"
#include "assets/Sprite.h"
#include "assets/skeleton/Scramble.h"
#include "bench/support/PairedRuns.h"
#include "bench/support/RawGLScene.h"
#include "bench/support/RunnerDevice.h"
#include "graphics/FrameDraw.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/PngWriter.h"

namespace
{

constexpr uint32_t kWidth = 1280, kHeight = 720, kPage = 64;
// 300 instances make 12,000 bone products and 9,000 quads a frame, which is 54,000 vertices on the
// raw side.
constexpr int kBones = 40, kSlots = 30, kInstances = 300, kRegionEdge = 8;
// The raw loop's length and turn. The JSON below spells the same numbers out as time 2 and angle
// 90, and the region edge as 8, so a change here needs the same change in the texts or the two
// sides stop doing equal work.
constexpr float kDuration = 2.0f, kTurn = 90.0f;

// Frames per second of each run. There is a single workload, so both sides keep their samples
// under key 0.
std::map<int, std::vector<double>> g_runnerFps, g_rawFps;

std::string AtlasText()
{
    // One region named part, the top left 8 x 8 pixels of the page; the skin's attachments refer
    // to it by that name.
    return "page.png\nsize: 64,64\npart\n  xy: 0, 0\n  size: 8, 8\n";
}

// A chain of bones, each 3 units past its parent and turned a little; a
// region on each of the first 30; one animation turning every bone.
std::string SkeletonJson()
{
    // The root has no parent and no offset. Each later bone names the one before it, so parents
    // come before their children in the list.
    std::string bones = R"({"name": "b0"})", slots, skin, turns;
    for (int i = 1; i < kBones; ++i)
        bones += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b)" + std::to_string(i - 1) +
                 R"(", "x": 3, "rotation": 5})";
    for (int i = 0; i < kSlots; ++i)
    {
        const std::string n = std::to_string(i), separator = i == 0 ? "" : ", ";
        // Slot i sits on bone i, so bones 30 to 39 carry no region: they are posed but add no
        // quads.
        slots += separator + R"({"name": "s)" + n + R"(", "bone": "b)" + n + R"(", "attachment": "part"})";
        skin += separator + R"("s)" + n + R"(": {"part": {"width": 8, "height": 8}})";
    }
    for (int i = 0; i < kBones; ++i)
        turns += std::string(i == 0 ? "" : ", ") + R"("b)" + std::to_string(i) +
                 R"(": {"rotate": [{"time": 0, "angle": 0}, {"time": 2, "angle": 90}]})";
    return R"({"bones": [)" + bones + R"(], "slots": [)" + slots + R"(], "skins": {"default": {)" + skin +
           R"(}}, "animations": {"spin": {"bones": {)" + turns + "}}}}";
}

std::vector<uint32_t> PagePixels()
{
    return std::vector<uint32_t>(size_t{kPage} * kPage, 0xFF80C0FFu);
}

struct Scene
{
    // Declared before the instances, so it is destroyed after them; they are built from the data
    // this sprite owns.
    std::unique_ptr<CSkeletonSprite> sprite;
    std::vector<std::unique_ptr<CSkeletonInstance>> instances;
};

Scene* TheScene()
{
    static Scene scene;
    static bool made = false;
    // After the first call success is judged by what is left: a refused skeleton had its sprite
    // reset, so later calls return null as well.
    if (made) return GR_D3DDevice() != nullptr && scene.sprite != nullptr ? &scene : nullptr;
    made = true;
    if (!runnerdevice::Open(kWidth, kHeight)) return nullptr;
    std::string json = SkeletonJson(), atlas = AtlasText();
    // Both texts are scrambled in place, before the record that points into them is handed to the
    // sprite.
    skel::Text_Scramble(reinterpret_cast<uint8_t*>(json.data()), json.size());
    skel::Text_Scramble(reinterpret_cast<uint8_t*>(atlas.data()), atlas.size());
    const std::vector<uint32_t> pixels = PagePixels();
    const std::vector<uint8_t> image =
        PNG_Encode(reinterpret_cast<const uint8_t*>(pixels.data()), int(kPage), int(kPage));
    const SkeletonRecord record{{reinterpret_cast<const uint8_t*>(json.data()), json.size()},
                                {reinterpret_cast<const uint8_t*>(atlas.data()), atlas.size()},
                                image,
                                int32_t(kPage),
                                int32_t(kPage)};
    scene.sprite = std::make_unique<CSkeletonSprite>(record);
    if (!scene.sprite->IsValid())
    {
        std::fprintf(stderr, "skeleton refused: %s\n", scene.sprite->Error().c_str());
        // Dropping the sprite is what marks the failure for the calls that follow.
        scene.sprite.reset();
        return nullptr;
    }
    for (int i = 0; i < kInstances; ++i)
        scene.instances.push_back(std::make_unique<CSkeletonInstance>(*scene.sprite->Data()));
    return &scene;
}

float PlaceX(int i)
{
    // Twenty instances a row, 60 pixels apart, and 15 rows 45 apart: instance 21 stands at (100,
    // 85) and the last one, 299, at (1180, 670).
    return float(40 + (i % 20) * 60);
}

float PlaceY(int i)
{
    return float(40 + (i / 20) * 45);
}

void BM_SkeletonInstances(benchmark::State& state)
{
    Scene* scene = TheScene();
    if (!runnerdevice::Ready(state, scene != nullptr, "no headless GL device")) return;
    pairedruns::TimeFrames(state, g_runnerFps, 0,
                           [&](int64_t frame)
                           {
                               Start_Frame();
                               GR_D3DDevice()->Clear(0, nullptr, gfx::ClearFlag::Target, 0xFF000000u, 1.0f,
                                                     0);
                               for (int i = 0; i < kInstances; ++i)
                               {
                                   CSkeletonInstance& instance = *scene->instances[size_t(i)];
                                   // Adding i to the frame staggers the instances, so neighbours
                                   // are at different points of the animation; the raw loop uses
                                   // the same sum.
                                   instance.Pose(int32_t(frame + i), PlaceX(i), PlaceY(i), 1, 1, 0, nullptr);
                                   CSkeletonSprite::DrawSlots(instance.Skeleton(), 0xFFFFFF, 1);
                               }
                               End_Frame(true);
                           });
}

// The same work on plain structs: each bone's local matrix times its
// parent's, then each slot's quad through its bone, six vertices a quad.
struct RawBone
{
    // A point (px, py) of the bone lands at (a * px + b * py + x, c * px + d * py + y).
    float a, b, c, d, x, y;
};

void BM_RawGLSkeletons(benchmark::State& state)
{
    rawgl::Scene scene;
    if (!scene.OpenOrSkip(state, kWidth, kHeight)) return;
    const GLuint page = scene.Texture(PagePixels(), kPage, kPage, false);
    // Declared outside the frame function, and clear() keeps the capacity, so after the first
    // frame the vertices need no new allocation.
    std::vector<rawgl::Vertex> vertices;
    std::vector<RawBone> bones(kBones);
    // The animation's length in frames at 30 a second, 60, and the region's share of the page
    // edge, 8 / 64 = 0.125.
    const float frames = kDuration * 30.0f, uv = float(kRegionEdge) / float(kPage);
    pairedruns::TimeFrames(
        state, g_rawFps, 0,
        [&](int64_t frame)
        {
            scene.Clear();
            vertices.clear();
            for (int i = 0; i < kInstances; ++i)
            {
                // A linear turn that wraps at the end of the animation: at a sum of 15 it is 15 /
                // 60 * 90 = 22.5 degrees, and at 60 it is back to 0.
                const float turn = std::fmod(float(frame + i), frames) / frames * kTurn;
                for (int k = 0; k < kBones; ++k)
                {
                    // Every bone but the root adds the 5 degrees of setup rotation that the JSON
                    // gives it.
                    const float radians = (turn + (k == 0 ? 0.0f : 5.0f)) * 3.1415927f / 180;
                    const float cs = std::cos(radians), sn = std::sin(radians);
                    if (k == 0)
                    {
                        // The root's second row is negated, because the skeleton's y points up and
                        // the screen's points down. Its children inherit the flip through the
                        // products.
                        bones[0] = {cs, -sn, -sn, -cs, PlaceX(i), PlaceY(i)};
                        continue;
                    }
                    const RawBone& p = bones[size_t(k - 1)];
                    // The parent's matrix times the child's rotation. The child's offset is (3,
                    // 0), so just the parent's first column enters its position. The parent is
                    // already done, as the chain is walked from the root.
                    bones[size_t(k)] = {p.a * cs + p.b * sn,  -p.a * sn + p.b * cs, p.c * cs + p.d * sn,
                                        -p.c * sn + p.d * cs, p.a * 3 + p.x,        p.c * 3 + p.y};
                }
                for (int s = 0; s < kSlots; ++s)
                {
                    const RawBone& bone = bones[size_t(s)];
                    const float h = kRegionEdge / 2.0f;
                    // Corners of the region centred on its bone, 4 units each way. The uvs below
                    // follow the same order, with v largest at the lower corners because y points
                    // up here.
                    const float corners[4][2] = {{-h, -h}, {-h, h}, {h, h}, {h, -h}};
                    const float uvs[4][2] = {{0, uv}, {0, 0}, {uv, 0}, {uv, uv}};
                    rawgl::Vertex quad[4];
                    for (int q = 0; q < 4; ++q)
                        quad[q] = {corners[q][0] * bone.a + corners[q][1] * bone.b + bone.x,
                                   corners[q][0] * bone.c + corners[q][1] * bone.d + bone.y,
                                   0,
                                   0xFFFFFFFFu,
                                   uvs[q][0],
                                   uvs[q][1]};
                    // Two triangles that share the edge between corners 1 and 3.
                    for (int q : {1, 2, 3, 3, 0, 1})
                        vertices.push_back(quad[q]);
                }
            }
            scene.Upload(vertices);
            scene.Draw(page, 0, GLsizei(vertices.size()));
            scene.Finish();
        });
}

BENCHMARK(BM_RawGLSkeletons)->Apply(pairedruns::FixedFrameRuns);
BENCHMARK(BM_SkeletonInstances)->Apply(pairedruns::FixedFrameRuns);

} // namespace

int main(int argc, char** argv)
{
    pairedruns::RunInterleaved(argc, argv);
    const std::vector<double> ratios = pairedruns::Ratios(g_runnerFps[0], g_rawFps[0]);
    // With no pairs to compare there is nothing to print, and no median is taken of an empty list.
    if (ratios.empty()) return 0;
    std::printf(
        "%d skeletons of %d bones and %d slots: runner %.1f fps, raw GL %.1f fps (medians), median ratio "
        "of %zu pairs %.2f\n",
        kInstances, kBones, kSlots, pairedruns::Median(g_runnerFps[0]), pairedruns::Median(g_rawFps[0]),
        ratios.size(), pairedruns::Median(ratios));
    return 0;
}
