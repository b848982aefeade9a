/*
 * Keeps the numbered list of backgrounds and draws each one either from a texture-page entry or
 * from a texture of its own. Background_Load fills the list from chunk records that hold only an
 * offset to their page entry. Background_ResolvePageEntries turns those offsets into pointers and
 * sizes, so it must run after the load and once the page entries exist. Every draw method passes
 * through DrawImage, which prefers the entry to the texture.
 */
#include "assets/Background.h"

#include <algorithm>
#include <string>

#include "assets/AssetSlots.h"
#include "core/Console.h"
#include "graphics/Bitmap.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "graphics/TextureValue.h"
#include "graphics/TexturedQuads.h"

namespace
{

// The list is built on the first call and shared by every function below.
AssetSlots<CBackground>& Backgrounds()
{
    static AssetSlots<CBackground> list;
    return list;
}

// Words of a BGND record.
enum BackgroundWord : size_t
{
    kWordName,
    kWordTransparent,
    kWordSmooth,
    kWordPreload,
    kWordPageEntry,
    // Comes out as 5, so a record takes 20 bytes; Background_Load checks that span before any
    // field is read.
    kRecordWords
};

// The name of a slot made at run time.
std::string RunTimeName(int32_t index)
{
    return "__newbackground" + std::to_string(index);
}

constexpr float kRadiansPerDegree = 3.1415927f / 180.0f;

// Hands the image to the page-entry writer when there is an entry, else to
// the texture writer (which draws nothing for texture -1).
template <typename ByEntry, typename ByTexture>
void DrawImage(const CBackground& background, ByEntry byEntry, ByTexture byTexture)
{
    if (background.pageEntry != nullptr)
        byEntry(background.pageEntry);
    else
        byTexture(background.textureId);
}

} // namespace

// Defined here because the header only declares CBitmap32, and the unique_ptr needs the full type
// to delete it. The texture is a plain id, so Clear has to free it explicitly.
CBackground::~CBackground()
{
    Clear();
}

intptr_t CBackground::GetTexture() const
{
    return pageEntry != nullptr ? TextureValue_OfEntry(pageEntry) : intptr_t{textureId};
}

// The loaders, the makers and Assign start here, so nothing of the earlier image survives. The
// page entry is not owned and is only forgotten.
void CBackground::Clear()
{
    bitmap.reset();
    FreeTexture();
    width = height = 0;
    transparent = smooth = preload = false;
    pageEntry = nullptr;
    pageEntryOffset = 0;
}

// A word's number times 4 is its byte offset, so the page entry word (4) is read at record + 16.
// The entry itself is looked up later by ResolvePageEntry.
bool CBackground::LoadFromChunk(const ChunkData& bgnd, size_t record)
{
    Clear();
    ChunkFields fields{bgnd};
    transparent = fields.Flag(record + kWordTransparent * 4);
    smooth = fields.Flag(record + kWordSmooth * 4);
    preload = fields.Flag(record + kWordPreload * 4);
    pageEntryOffset = fields.Word(record + kWordPageEntry * 4);
    return fields.ok;
}

bool CBackground::ResolvePageEntry()
{
    // Zero means there is nothing to look up: a background made at run time, or one already
    // resolved. That lets the call be repeated without harm.
    if (pageEntryOffset == 0) return true;
    pageEntry = TexturePageEntry_At(pageEntryOffset);
    if (pageEntry == nullptr) return false;
    pageEntryOffset = 0;
    // Takes the full frame size, not that of the stored part, so scripts and DrawStretched see the
    // untrimmed image.
    width = pageEntry->fullWidth;
    height = pageEntry->fullHeight;
    return true;
}

void CBackground::CreateTexture()
{
    FreeTexture();
    // Runs after the old texture is freed, so a background without a valid bitmap ends with
    // texture -1. Game backgrounds stop here and go on drawing from their entry.
    if (bitmap == nullptr || !bitmap->IsValid()) return;
    const CBitmap32::Data* data = bitmap->GetData();
    // A negative size is raised to 0 before the cast, which would otherwise turn it into a huge
    // unsigned count.
    textureId = GR_Texture_CreateFromPixels(uint32_t(bitmap->GetWidth()), uint32_t(bitmap->GetHeight()),
                                            reinterpret_cast<const uint8_t*>(data->pixels),
                                            size_t(std::max(data->size, 0)));
    if (preload) GR_Texture_Preload(textureId);
}

void CBackground::FreeTexture()
{
    if (textureId >= 0) GR_Texture_Free(textureId);
    // Going back to -1 keeps a second call, such as one from the destructor, from freeing the same
    // id twice. Id 0 counts as a real texture.
    textureId = -1;
}

void CBackground::Draw(float x, float y) const
{
    DrawImage(
        *this, [&](TexturePageEntry* entry) { GR_TPE_Draw(entry, x, y); },
        [&](int32_t id) { GR_Texture_Draw(id, x, y); });
}

void CBackground::DrawExt(float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                          float alpha) const
{
    const float radians = angle * kRadiansPerDegree;
    DrawImage(
        *this,
        [&](TexturePageEntry* entry)
        { GR_TPE_DrawExt(entry, 0, 0, x, y, xscale, yscale, radians, colour, alpha); },
        [&](int32_t id) { GR_Texture_DrawExt(id, 0, 0, x, y, xscale, yscale, radians, colour, alpha); });
}

void CBackground::DrawStretched(float x, float y, float w, float h, uint32_t colour, float alpha) const
{
    // Written as !(w > 0) so that NaN is turned away too; the size test keeps the divisions below
    // from dividing by zero.
    if (!(w > 0) || !(h > 0) || width <= 0 || height <= 0) return;
    // A background 64 wide stretched to 160 gets an xscale of 2.5.
    const float xscale = w / float(width), yscale = h / float(height);
    DrawImage(
        *this,
        [&](TexturePageEntry* entry) { GR_TPE_DrawExt(entry, 0, 0, x, y, xscale, yscale, 0, colour, alpha); },
        [&](int32_t id) { GR_Texture_DrawExt(id, 0, 0, x, y, xscale, yscale, 0, colour, alpha); });
}

void CBackground::DrawPart(float left, float top, float partWidth, float partHeight, float x, float y,
                           float xscale, float yscale, uint32_t colour, float alpha) const
{
    DrawImage(
        *this,
        [&](TexturePageEntry* entry)
        { GR_TPE_DrawPart(entry, left, top, partWidth, partHeight, x, y, xscale, yscale, 0, colour, alpha); },
        [&](int32_t id) {
            GR_Texture_DrawPart(id, left, top, partWidth, partHeight, x, y, xscale, yscale, 0, colour, alpha);
        });
}

void CBackground::DrawGeneral(float left, float top, float partWidth, float partHeight, float x, float y,
                              float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                              uint32_t c4, float alpha) const
{
    const float radians = angle * kRadiansPerDegree;
    DrawImage(
        *this,
        [&](TexturePageEntry* entry)
        {
            GR_TPE_DrawGeneral(entry, left, top, partWidth, partHeight, x, y, xscale, yscale, radians, c1, c2,
                               c3, c4, alpha);
        },
        [&](int32_t id)
        {
            GR_Texture_DrawGeneral(id, left, top, partWidth, partHeight, x, y, xscale, yscale, radians, c1,
                                   c2, c3, c4, alpha);
        });
}

void CBackground::DrawTiled(float x, float y, float xscale, float yscale, bool htiled, bool vtiled,
                            float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour,
                            float alpha) const
{
    DrawImage(
        *this,
        [&](TexturePageEntry* entry)
        {
            GR_TPE_DrawTiled(entry, 0, 0, x, y, xscale, yscale, htiled, vtiled, areaLeft, areaTop, areaWidth,
                             areaHeight, colour, alpha);
        },
        [&](int32_t id)
        {
            GR_Texture_DrawTiled(id, 0, 0, x, y, xscale, yscale, htiled, vtiled, areaLeft, areaTop, areaWidth,
                                 areaHeight, colour, alpha);
        });
}

void Background_Init()
{
    Backgrounds().Clear();
}

// On failure the records read before the bad one stay in the list, and the slot of the bad one
// stays empty.
bool Background_Load(const ChunkData& bgnd)
{
    Background_Init();
    const std::optional<uint32_t> count = bgnd.ChunkU32(0);
    // The offset table follows the 4-byte count, so 3 records need 12 bytes from position 4. This
    // one check covers every table read in the loop.
    if (!count || !bgnd.InChunk(4, size_t{*count} * 4))
    {
        g_RunnerLog->Output("BGND: the count of %u records runs past the chunk\n", count.value_or(0));
        return false;
    }
    for (uint32_t i = 0; i < *count; ++i)
    {
        // Appended before the offset is looked at, so that slot i belongs to record i even when
        // the offset is 0.
        auto& slot = Backgrounds().Append();
        const uint32_t offset = *bgnd.ChunkU32(4 + size_t{i} * 4);
        if (offset == 0) continue;
        // Offsets count from the container's start: with the chunk at 1000, offset 1040 gives
        // record 40. An offset below the chunk makes this subtraction wrap, so the next line
        // compares the offset itself before the record is used.
        const size_t record = offset - bgnd.chunkOffset;
        if (offset < bgnd.chunkOffset || !bgnd.InChunk(record, kRecordWords * 4))
        {
            g_RunnerLog->Output("BGND: record %u at %u lies outside the chunk\n", i, offset);
            return false;
        }
        ChunkFields fields{bgnd};
        std::string name = fields.Text(record + kWordName * 4);
        auto background = std::make_unique<CBackground>();
        if (!fields.ok || !background->LoadFromChunk(bgnd, record))
        {
            g_RunnerLog->Output("BGND: the name of record %u lies outside the container\n", i);
            return false;
        }
        // The slot is filled only once both name and fields have been read, so no half-read
        // background is ever listed.
        slot.name = std::move(name);
        slot.asset = std::move(background);
    }
    return true;
}

bool Background_ResolvePageEntries()
{
    for (int32_t i = 0; i < Background_Count(); ++i)
    {
        CBackground* background = Background_Data(i);
        if (background == nullptr) continue;
        const uint32_t offset = background->pageEntryOffset;
        if (!background->ResolvePageEntry())
        {
            g_RunnerLog->Output("BGND: record %u names %u, which is no texture page entry\n", unsigned(i),
                                offset);
            return false;
        }
    }
    return true;
}

void Background_InitTextures()
{
    Backgrounds().ForEachAsset([](CBackground& background) { background.CreateTexture(); });
}

int32_t Background_Count()
{
    return Backgrounds().Count();
}

bool Background_Exists(int32_t index)
{
    return Background_Data(index) != nullptr;
}

// The pointer holds while the list grows, since assets live on the heap, but not past a delete or
// a clearing of the list.
CBackground* Background_Data(int32_t index)
{
    return Backgrounds().Data(index);
}

const char* Background_Name(int32_t index)
{
    return Backgrounds().Name(index);
}

int32_t Background_Find(const char* name)
{
    return Backgrounds().Find(name);
}

void Background_FreeAll()
{
    Backgrounds().Clear();
}

int32_t Background_AddEmpty()
{
    // Taken before the append, so it is the new slot's index: with 12 slots present the new one is
    // 12, named "__newbackground12".
    const int32_t index = Backgrounds().Count();
    auto& slot = Backgrounds().Append();
    slot.asset = std::make_unique<CBackground>();
    slot.name = RunTimeName(index);
    return index;
}

// A background already in the slot is returned with its contents untouched; replacing them is up
// to the caller.
CBackground* Background_Fill(int32_t index)
{
    auto* slot = Backgrounds().At(index);
    if (slot == nullptr) return nullptr;
    if (slot->asset == nullptr)
    {
        slot->asset = std::make_unique<CBackground>();
        // A deleted slot lost its name; a run-time slot's name is its index's.
        if (slot->name.empty()) slot->name = RunTimeName(index);
    }
    return slot->asset.get();
}

// The slot itself remains, so Background_Count does not drop and later indices keep their
// backgrounds.
bool Background_Delete(int32_t index)
{
    return Backgrounds().Delete(index);
}
