// Frames per second of text on the headless GL device at 1280 x 720: 200
// lines of 50 characters a frame through GR_Text_Draw, in a game font (its
// glyphs on a texture page) and in a FreeType font of DejaVu Sans whose every
// glyph drawn is resident in the glyph cache. Beside it, in the same run, a
// plain loop copies the same glyph quads, computed once, into a vector and
// raw GL draws them with one upload and one draw call a frame on the same
// texture. Runs of both are interleaved; the closing lines give both medians
// and the median ratio of the pairs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "assets/Font.h"
#include "assets/GlyphCache.h"
#include "assets/Text.h"
#include "bench/support/PairedRuns.h"
#include "bench/support/RawGLScene.h"
#include "bench/support/RunnerDevice.h"
#include "core/ChunkData.h"
#include "graphics/DrawState.h"
#include "graphics/FrameDraw.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "graphics/TextureRecord.h"
#include "lib/SaveArea.h"
#include "tools/pack/FontWriter.h"

namespace
{

// The target's size, used for both the runner's device and the raw scene so that the two fill the
// same number of pixels.
constexpr uint32_t kWidth = 1280, kHeight = 720;
// 10,000 characters a frame, which makes 60,000 vertices on the raw side.
constexpr int kLines = 200, kColumns = 50;
// The printable ASCII range without the space, 94 characters, so each character drawn has a glyph
// with ink.
constexpr uint16_t kFirst = 33, kLast = 126;
// Holds the glyph cells with room to spare: 28 columns of 9 pixels take 252, and 94 glyphs fill 4
// rows of 14, or 56.
constexpr uint32_t kPageWidth = 256, kPageHeight = 128;
const char* const kFaceFolder = "/usr/share/fonts/truetype/dejavu";

// The values serve as benchmark arguments, as keys of the result maps and as indices into the
// names in main, so the three must stay in step.
enum FontKind : int64_t
{
    kGameFont = 0,
    kFreeTypeFont = 1
};
// Frames per second by font kind, in run order; the i-th entries of the two maps under one key
// form a pair.
std::map<int64_t, std::vector<double>> g_textFps, g_rawFps;

// The frame's lines: printable characters in a shifting order.
const std::vector<std::string>& Lines()
{
    static std::vector<std::string> lines;
    if (!lines.empty()) return lines;
    for (int i = 0; i < kLines; ++i)
    {
        std::string line;
        for (int c = 0; c < kColumns; ++c)
            line += char(kFirst + (i * 7 + c * 3) % (kLast - kFirst + 1));
        lines.push_back(line);
    }
    return lines;
}

// A page of 9 x 14 glyph cells, 28 to a row, each a ring of ink.
std::vector<uint32_t> PagePixels()
{
    // White with zero alpha; ink only adds the alpha, so colour is the same all over the page and
    // alpha alone makes the shape.
    std::vector<uint32_t> pixels(size_t(kPageWidth) * kPageHeight, 0x00FFFFFFu);
    for (uint32_t y = 0; y < kPageHeight; ++y)
        for (uint32_t x = 0; x < kPageWidth; ++x)
            if (x % 9 == 1 || x % 9 == 6 || y % 14 == 2 || y % 14 == 11)
                pixels[y * kPageWidth + x] |= 0xFF000000u;
    return pixels;
}

// Cells must match PagePixels. For 'A' (65) the index is 32, so x = 32 % 28 * 9 = 36 and y = 32 /
// 28 * 14 = 14. A width of 8 in a 9-pixel cell leaves one column between neighbours.
pack::Font GameFont()
{
    pack::Font font{.name = "fBench", .first = kFirst, .last = kLast, .pageEntry = 0};
    for (uint16_t c = kFirst; c <= kLast; ++c)
        font.glyphs.push_back(pack::FontGlyph{.character = c,
                                              .x = int16_t((c - kFirst) % 28 * 9),
                                              .y = int16_t((c - kFirst) / 28 * 14),
                                              .width = 8,
                                              .height = 14,
                                              .advance = 8});
    return font;
}

struct World
{
    // The chunks given to the loaders are made from a pointer into these bytes, so they stay here,
    // unresized, beside the fonts.
    std::vector<uint8_t> container;
    int32_t gameFont = -1, freeTypeFont = -1;
};

// Built on the first call, whichever benchmark makes it, since interleaving lets either run first;
// later runs share the same world.
World* TheWorld()
{
    static World world;
    static bool made = false;
    if (made) return GR_D3DDevice() != nullptr ? &world : nullptr;
    made = true;
    if (!runnerdevice::Open(kWidth, kHeight)) return nullptr;
    Font_Init();
    const std::vector<uint32_t> pixels = PagePixels();
    const int32_t page = GR_Texture_CreateFromPixels(
        kPageWidth, kPageHeight, reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size() * 4);
    // The font is packed into a container in memory and read back by the runner's own loaders, so
    // it arrives the way a game's font does.
    pack::Game game;
    // Source, target and full sizes are equal, so the entry scales nothing and glyph positions are
    // also texel positions.
    game.texturePageEntries = {pack::TexturePageEntry{.sourceWidth = kPageWidth,
                                                      .sourceHeight = kPageHeight,
                                                      .targetWidth = kPageWidth,
                                                      .targetHeight = kPageHeight,
                                                      .fullWidth = kPageWidth,
                                                      .fullHeight = kPageHeight}};
    game.customChunks["FONT"] = pack::FontChunkWriter({GameFont()});
    world.container = pack::PackGame(game);
    auto chunk = [&](const char* tag)
    {
        const auto span = pack::FindChunk(world.container, tag);
        return *ChunkData_Make(world.container.data(), world.container.size(), span->offset, span->size);
    };
    const int32_t pages[] = {page};
    // Order matters: the font and the page entries must both be loaded before the font is resolved
    // to its entry. The first step to fail stops the rest.
    if (!Font_Load(chunk("FONT")) || !TexturePageEntries_Load(chunk("TPAG")) || !Font_ResolvePageEntries() ||
        !TexturePageEntries_AssignTextures(pages))
        return nullptr;
    world.gameFont = 0;
    AllowedNames_Add(&g_ReadAllowedNames, kFaceFolder, true);
    // The range 32 to 127 takes in all characters Lines produces, 33 to 126.
    world.freeTypeFont =
        Font_Add((std::string(kFaceFolder) + "/DejaVuSans.ttf").c_str(), 11, false, false, 32, 127);
    if (Font_Data(world.freeTypeFont)->cache == nullptr) return nullptr;
    return &world;
}

void DrawFrameOfText()
{
    Start_Frame();
    GR_D3DDevice()->Clear(0, nullptr, gfx::ClearFlag::Target, 0xFF000000u, 1.0f, 0);
    float y = 0;
    for (const std::string& line : Lines())
    {
        GR_Text_Draw(2, y, line.c_str(), 3, -1);
        // The last line starts at 199 * 3.5 = 696.5, so the text fits the 720 rows. Glyphs 14 high
        // overlap several lines, which makes blending part of the load. PrecomputedText must use
        // the same start and step.
        y += 3.5f;
    }
    End_Frame(true);
}

void BM_Text(benchmark::State& state)
{
    World* world = TheWorld();
    if (!runnerdevice::Ready(state, world != nullptr, "no headless GL device or no face")) return;
    // Set for each run, because the run before may have used the other font.
    GR_Text_SetFont(state.range(0) == kGameFont ? world->gameFont : world->freeTypeFont);
    GR_SetColour(0xFFFFFF);
    DrawFrameOfText(); // every glyph resident before the clock starts
    pairedruns::TimeFrames(state, g_textFps, state.range(0), [&](int64_t) { DrawFrameOfText(); });
}

// The glyph quads of every line in a font, computed once, and the texture
// they sample as ARGB words.
struct RawText
{
    std::vector<rawgl::Vertex> quads;
    std::vector<uint32_t> texels;
    uint32_t width = 0, height = 0;
};

// Lays the text out as DrawFrameOfText does, from x = 2 and y = 0. Needs a world already made,
// which BM_RawGL checks first.
RawText PrecomputedText(int64_t kind)
{
    RawText raw;
    World* world = TheWorld();
    CFontQB* font = Font_Data(kind == kGameFont ? world->gameFont : world->freeTypeFont);
    // A font loaded from the container reaches its texture through its page entry; one without an
    // entry has a texture of its own.
    const TextureEntry* entry =
        GR_Texture_Entry(font->pageEntry != nullptr ? font->pageEntry->texture : font->textureId);
    float y = 0;
    for (const std::string& line : Lines())
    {
        float x = 2;
        for (char c : line)
        {
            // The characters are ASCII, so the cast from char cannot meet a negative value.
            const FontGlyph* g = font->FindGlyph(uint16_t(c));
            const float left = x + float(g->xOffset), right = left + float(g->width),
                        bottom = y + float(g->height);
            const float u0 = float(g->x) * entry->uScale, u1 = float(g->x + g->width) * entry->uScale;
            const float v0 = float(g->y) * entry->vScale, v1 = float(g->y + g->height) * entry->vScale;
            const rawgl::Vertex corners[4] = {{left, y, 0, 0xFFFFFFFFu, u0, v0},
                                              {right, y, 0, 0xFFFFFFFFu, u1, v0},
                                              {right, bottom, 0, 0xFFFFFFFFu, u1, v1},
                                              {left, bottom, 0, 0xFFFFFFFFu, u0, v1}};
            // Two triangles sharing the diagonal from corner 0 to corner 2, since the scene draws
            // plain triangles without indices.
            for (int i : {0, 1, 2, 2, 3, 0})
                raw.quads.push_back(corners[i]);
            // The pen moves by the advance alone; xOffset shifts only the quad. With the game
            // font's advance of 8 it goes 2, 10, 18.
            x += float(g->advance);
        }
        y += 3.5f;
    }
    const D3DTextureRecord* record = entry->record;
    raw.width = record->width;
    raw.height = record->height;
    // Taken after all glyphs have been looked up, so the copy shows the texture as those lookups
    // leave it. It is read as one 32-bit word a texel, with no padding between rows.
    raw.texels.assign(reinterpret_cast<const uint32_t*>(record->pixels),
                      reinterpret_cast<const uint32_t*>(record->pixels) + size_t(raw.width) * raw.height);
    return raw;
}

void BM_RawGL(benchmark::State& state)
{
    if (TheWorld() == nullptr)
    {
        state.SkipWithError("no headless GL device or no face");
        return;
    }
    // Filled on the first run of each font, before the timing starts, and reused by the later
    // repetitions.
    static std::map<int64_t, RawText> precomputed;
    if (!precomputed.count(state.range(0))) precomputed[state.range(0)] = PrecomputedText(state.range(0));
    const RawText& text = precomputed[state.range(0)];
    // Each run makes its own context and drops it at the end, which is why BM_Text has the
    // device's context made current again.
    rawgl::Scene scene;
    if (!scene.OpenOrSkip(state, kWidth, kHeight)) return;
    // Sampled as the runner samples without texture interpolation.
    const GLuint texture = scene.Texture(text.texels, text.width, text.height, false);
    // Lives outside the frame function so that clear() keeps its capacity; after the first frame
    // the copying loop no longer allocates.
    std::vector<rawgl::Vertex> vertices;
    pairedruns::TimeFrames(state, g_rawFps, state.range(0),
                           [&](int64_t)
                           {
                               scene.Clear();
                               vertices.clear();
                               for (const rawgl::Vertex& v : text.quads)
                                   vertices.push_back(v);
                               scene.Upload(vertices);
                               scene.Draw(texture, 0, GLsizei(vertices.size()));
                               scene.Finish();
                           });
}

// Applied to both benchmarks, so each font gets five runs on either side and therefore up to five
// pairs.
void Runs(benchmark::internal::Benchmark* bench)
{
    bench->Arg(kGameFont)->Arg(kFreeTypeFont);
    pairedruns::FixedFrameRuns(bench);
}
BENCHMARK(BM_RawGL)->Apply(Runs);
BENCHMARK(BM_Text)->Apply(Runs);

} // namespace

int main(int argc, char** argv)
{
    pairedruns::RunInterleaved(argc, argv);
    const char* names[] = {"game font", "FreeType font"};
    for (const auto& [key, raw] : g_rawFps)
    {
        auto text = g_textFps.find(key);
        // A font with runs on one side only, as when a benchmark filter leaves the other out, has
        // no pairs to report.
        if (text == g_textFps.end()) continue;
        std::vector<double> ratios = pairedruns::Ratios(text->second, raw);
        if (ratios.empty()) continue;
        // The median of the pairs' ratios can differ from the ratio of the two medians. Text at
        // 50, 60, 90 against raw at 100, 200, 150 gives 0.5, 0.3, 0.6 and so 0.50, while the
        // medians 60 and 150 would give 0.40.
        std::printf(
            "%d lines of %d characters in a %s: GR_Text_Draw %.1f fps, raw GL %.1f fps (medians), median "
            "ratio of %zu pairs %.2f\n",
            kLines, kColumns, names[key], pairedruns::Median(text->second), pairedruns::Median(raw),
            ratios.size(), pairedruns::Median(ratios));
    }
    return 0;
}
