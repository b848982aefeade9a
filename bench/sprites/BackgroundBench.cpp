// Frames per second of what the room draw pass does for backgrounds and
// tiles at 1280 x 720 on the headless GL device: three full-screen layers of
// a 512 x 512 background tiled over the view and scrolling at their own
// speeds, then 2,000 visible 32 x 32 tiles cut from the same page, sorted by
// depth (already in order after the first frame) and each drawn with
// CBackground::DrawPart after the view test. Beside it, in the same run, raw
// GL writes the same quads on plain structs and draws them with one upload
// and one draw per frame. Runs of both are interleaved.

#include "bench/sprites/BackgroundBench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

#include "assets/Background.h"
#include "bench/support/PairedRuns.h"
#include "bench/support/RawGLScene.h"
#include "bench/support/RunnerDevice.h"
#include "graphics/FrameDraw.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "graphics/Transform.h"
#include "world/Room.h"

namespace
{

constexpr uint32_t kWidth = 1280, kHeight = 720;
constexpr uint32_t kPage = 512;
// 2,000 tiles and the layers go into one vertex list on the raw side. The tile edge must divide
// the page edge evenly, since the cuts are picked on a grid of that size.
constexpr int kLayers = 3, kTiles = 2000, kTileEdge = 32;
// Pixels a frame for each layer; the draws negate them, so the layers move left.
constexpr float kLayerSpeeds[kLayers] = {0.5f, 1.25f, 3.0f};

std::map<int, std::vector<double>> g_runnerFps, g_rawFps;

std::vector<uint32_t> PagePixels()
{
    std::vector<uint32_t> pixels(size_t{kPage} * kPage);
    for (uint32_t y = 0; y < kPage; ++y)
        for (uint32_t x = 0; x < kPage; ++x)
            pixels[y * kPage + x] = ((x * 7 + y * 13) % 97 == 0) ? 0xFFFFFFFFu : 0x40102040u;
    return pixels;
}

struct TilePlace
{
    // Position and depth on the screen, then the cut's top left corner in page pixels. Both
    // benchmarks build their tiles from these records.
    float x, y, depth;
    int32_t left, top;
};

std::vector<TilePlace> TilePlaces()
{
    // The fixed seed makes every call return the same list, so both sides draw the same tiles.
    std::mt19937 random(7);
    // The ranges stop a tile's edge short of the view, at 1248 and 688, so the tiles lie inside it
    // and all of them pass the view test.
    std::uniform_real_distribution<float> across(0, kWidth - kTileEdge), down(0, kHeight - kTileEdge),
        depth(-100, 100);
    // Grid cells 0 to 15, which times 32 gives offsets of 0 to 480, so a cut never runs past the
    // page.
    std::uniform_int_distribution<int32_t> cut(0, kPage / kTileEdge - 1);
    std::vector<TilePlace> places;
    for (int i = 0; i < kTiles; ++i)
        places.push_back(
            {across(random), down(random), depth(random), cut(random) * kTileEdge, cut(random) * kTileEdge});
    return places;
}

// The start of a layer's row of tiles left of (or at) the view's edge.
float LayerStart(float offset)
{
    // fmod keeps the sign of the offset, so a positive remainder is moved one page to the left:
    // -600 gives -88, and 600 gives 88 and then -424. The result is above -512 and at most 0,
    // which leaves no gap at the left edge.
    const float into = std::fmod(offset, float(kPage));
    return into > 0 ? into - float(kPage) : into;
}

struct Scene
{
    // Held in the static scene because the background keeps a pointer to it, so it must live as
    // long as the background is drawn.
    TexturePageEntry entry;
    int32_t background = -1;
};

Scene* TheScene()
{
    static Scene scene;
    static bool made = false;
    if (made) return GR_D3DDevice() != nullptr ? &scene : nullptr;
    made = true;
    if (!runnerdevice::Open(kWidth, kHeight)) return nullptr;
    const std::vector<uint32_t> pixels = PagePixels();
    const int32_t page = GR_Texture_CreateFromPixels(
        kPage, kPage, reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size() * 4);
    // Source, target and full size are all the whole page, so nothing is trimmed and no offset
    // applies.
    scene.entry = TexturePageEntry{.sourceWidth = kPage,
                                   .sourceHeight = kPage,
                                   .targetWidth = kPage,
                                   .targetHeight = kPage,
                                   .fullWidth = kPage,
                                   .fullHeight = kPage,
                                   .texture = int16_t(page)};
    scene.background = Background_AddEmpty();
    CBackground* background = Background_Data(scene.background);
    background->pageEntry = &scene.entry;
    background->width = background->height = kPage;
    return &scene;
}

// What the draw pass does for one tile: the view test, then the part.
void DrawTile(const CTile& tile, const IntRect& view)
{
    const float right = tile.x + float(tile.width) * tile.xscale,
                bottom = tile.y + float(tile.height) * tile.yscale;
    // The comparisons are strict, so a tile that merely touches the view still counts as visible:
    // x = -32 with width 32 and scale 1 ends at 0 and is drawn.
    if (float(view.right) < tile.x || float(view.bottom) < tile.y || right < float(view.left) ||
        bottom < float(view.top))
        return;
    // A tile whose background is not found is skipped without a message.
    if (const CBackground* background = Background_Data(tile.background))
        background->DrawPart(float(tile.left), float(tile.top), float(tile.width), float(tile.height), tile.x,
                             tile.y, tile.xscale, tile.yscale, uint32_t(tile.blend), tile.alpha);
}

void BM_BackgroundsAndTiles(benchmark::State& state)
{
    Scene* scene = TheScene();
    if (!runnerdevice::Ready(state, scene != nullptr, "no headless GL device")) return;
    // The room is built anew for each run, with its tiles in unsorted order, so the first frame of
    // every run does the real sorting.
    CRoom room;
    for (const TilePlace& place : TilePlaces())
    {
        CTile tile;
        // Scale, blend and alpha are not set, so the tiles are drawn with the values CTile starts
        // with.
        tile.x = place.x, tile.y = place.y, tile.depth = place.depth;
        tile.background = scene->background;
        tile.left = place.left, tile.top = place.top, tile.width = tile.height = kTileEdge;
        room.tiles.push_back(tile);
    }
    const IntRect view{0, 0, int32_t(kWidth), int32_t(kHeight)};
    const CBackground* stars = Background_Data(scene->background);
    pairedruns::TimeFrames(state, g_runnerFps, 0,
                           [&](int64_t frame)
                           {
                               Start_Frame();
                               GR_D3DDevice()->Clear(0, nullptr, gfx::ClearFlag::Target, 0xFF000000u, 1.0f,
                                                     0);
                               g_Transform.viewRect = view;
                               for (int layer = 0; layer < kLayers; ++layer)
                                   stars->DrawTiled(-float(frame) * kLayerSpeeds[layer], 0, 1, 1, true, true,
                                                    0, 0, kWidth, kHeight, 0xFFFFFF, 1);
                               room.SortTilesByDepth();
                               for (const CTile& tile : room.tiles)
                                   DrawTile(tile, view);
                               End_Frame(true);
                           });
}

void AddQuad(std::vector<rawgl::Vertex>& out, float x, float y, float w, float h, float u0, float v0,
             float u1, float v1)
{
    const rawgl::Vertex corners[4] = {{x, y, 0, 0xFFFFFFFFu, u0, v0},
                                      {x + w, y, 0, 0xFFFFFFFFu, u1, v0},
                                      {x + w, y + h, 0, 0xFFFFFFFFu, u1, v1},
                                      {x, y + h, 0, 0xFFFFFFFFu, u0, v1}};
    // Two triangles that share the edge between corners 0 and 2.
    for (int i : {0, 1, 2, 2, 3, 0})
        out.push_back(corners[i]);
}

void BM_RawGLBackgrounds(benchmark::State& state)
{
    rawgl::Scene scene;
    if (!scene.OpenOrSkip(state, kWidth, kHeight)) return;
    const GLuint page = scene.Texture(PagePixels(), kPage, kPage, false);
    std::vector<TilePlace> places = TilePlaces();
    // Greatest depth first, so the lowest depths are drawn last and end up on top. The sort is
    // done once before the timed frames, and being stable it keeps tiles of equal depth in their
    // order.
    std::stable_sort(places.begin(), places.end(),
                     [](const TilePlace& a, const TilePlace& b) { return a.depth > b.depth; });
    std::vector<rawgl::Vertex> vertices;
    const float texel = 1.0f / float(kPage);
    pairedruns::TimeFrames(state, g_rawFps, 0,
                           [&](int64_t frame)
                           {
                               scene.Clear();
                               vertices.clear();
                               for (int layer = 0; layer < kLayers; ++layer)
                                   for (float y = 0; y < float(kHeight); y += float(kPage))
                                       for (float x = LayerStart(-float(frame) * kLayerSpeeds[layer]);
                                            x < float(kWidth); x += float(kPage))
                                           AddQuad(vertices, x, y, kPage, kPage, 0, 0, 1, 1);
                               for (const TilePlace& tile : places)
                                   AddQuad(vertices, tile.x, tile.y, kTileEdge, kTileEdge,
                                           float(tile.left) * texel, float(tile.top) * texel,
                                           float(tile.left + kTileEdge) * texel,
                                           float(tile.top + kTileEdge) * texel);
                               scene.Upload(vertices);
                               // One draw keeps the order of the list, layers first and then tiles
                               // by depth, which the blending depends on.
                               scene.Draw(page, 0, GLsizei(vertices.size()));
                               scene.Finish();
                           });
}

BENCHMARK(BM_RawGLBackgrounds)->Apply(pairedruns::FixedFrameRuns);
BENCHMARK(BM_BackgroundsAndTiles)->Apply(pairedruns::FixedFrameRuns);

} // namespace

// To be called once the benchmarks have run, since they fill the samples it reads; without any
// ratios it prints nothing.
void PrintBackgroundRatios()
{
    const std::vector<double> ratios = pairedruns::Ratios(g_runnerFps[0], g_rawFps[0]);
    if (ratios.empty()) return;
    std::printf(
        "3 tiled 512x512 layers and %d tiles: runner %.1f fps, raw GL %.1f fps (medians), median ratio of "
        "%zu pairs %.2f\n",
        kTiles, pairedruns::Median(g_runnerFps[0]), pairedruns::Median(g_rawFps[0]), ratios.size(),
        pairedruns::Median(ratios));
}
