/*
 * Keeps the table of sprites and fills it from the game's sprite chunk or with sprites added at
 * run time. Sprite_Load reads sizes, flags, packed masks and page entry offsets;
 * Sprite_ResolvePageEntries later turns the offsets into pointers. Sprite_InitTextures then makes
 * textures and entries for sprites that have bitmaps of their own, textures first because each
 * entry stores a texture number. Bounding boxes and texture lookups choose between game entries
 * and own frames. A slot may be empty, so lookups by index can give null.
 */
#include "assets/Sprite.h"

#include "assets/AssetSlots.h"
#include "assets/SkeletonSprite.h"
#include "assets/VectorSprite.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "core/MemoryManager.h"
#include "graphics/Bitmap.h"
#include "graphics/Texture.h"
#include "graphics/TextureValue.h"

namespace
{

AssetSlots<CSprite>& Sprites()
{
    // Built on the first call, so the list exists for its users whatever the order of static
    // initialisation.
    static AssetSlots<CSprite> list;
    return list;
}

// Fills a slot: the list stores the index and its name in the sprite after
// every load, since loading clears both.
void Fill(AssetSlots<CSprite>::Slot& slot, int32_t index, std::unique_ptr<CSprite> sprite, std::string name)
{
    slot.name = std::move(name);
    slot.asset = std::move(sprite);
    slot.asset->index = index;
    // Points into the slot's own string, which is why the name is moved in first. If that string
    // changes, the pointer must be stored again, as Sprite_StoreIdentity does.
    slot.asset->name = slot.name.c_str();
}

// Words of the fixed part of a SPRT record.
enum SpriteWord : size_t
{
    kWordName,
    kWordWidth,
    kWordHeight,
    kWordLeft,
    kWordRight,
    kWordBottom,
    kWordTop,
    kWordTransparent,
    kWordSmooth,
    kWordPreload,
    kWordBBoxMode,
    kWordPrecise,
    kWordXOrigin,
    kWordYOrigin,
    kWordFrameCount,
    // Words 16 and 18 have these meanings only in special records. In an ordinary record the frame
    // offsets begin at word 15 and may run over them.
    kWordSpecialKind = 16,
    kWordSpecialData = 18,
};
// Stands in the frame count word to mark a record without the ordinary frame list, so it must be
// tested before the word is used as a count.
constexpr uint32_t kSpecialSprite = 0xFFFFFFFFu;

size_t WordAt(size_t record, size_t word)
{
    // Words are 4 bytes wide: the frame count, word 14, of a record at 100 lies at 156.
    return record + word * 4;
}

bool EdgeInRange(uint32_t edge)
{
    // The unsigned compare refuses zero and also values that would turn negative when cast to
    // int32_t.
    return edge >= 1 && edge <= uint32_t{kSpriteMaxEdge};
}

// The bytes [at, at + length) of the chunk, or an empty span with `ok` cleared.
std::span<const uint8_t> ChunkBytes(const ChunkData& data, size_t at, size_t length, bool& ok)
{
    // The flag is only cleared here and never set, so a caller can chain several reads and test it
    // once at the end.
    if (!data.InChunk(at, length))
    {
        ok = false;
        return {};
    }
    return {data.Chunk() + at, length};
}

// Skeleton records: the lengths of the two text blocks and of the image, the
// image's size, then the three blocks.
std::unique_ptr<SkeletonRecord> ReadSkeleton(const ChunkData& sprt, size_t record)
{
    ChunkFields fields{sprt};
    const uint32_t jsonLength = fields.Word(WordAt(record, 18));
    const uint32_t atlasLength = fields.Word(WordAt(record, 19));
    const uint32_t imageLength = fields.Word(WordAt(record, 20));
    auto skeleton = std::make_unique<SkeletonRecord>();
    skeleton->imageWidth = fields.Int(WordAt(record, 21));
    skeleton->imageHeight = fields.Int(WordAt(record, 22));
    bool ok = fields.ok;
    size_t at = WordAt(record, 23);
    // The blocks follow each other from byte 92 of the record: with 1000 bytes of JSON and 200 of
    // atlas, the atlas starts at 1092 and the image at 1292. After a failed read the position
    // stops advancing. The spans view the chunk, so its memory must outlive their use.
    skeleton->json = ChunkBytes(sprt, at, jsonLength, ok);
    at += ok ? jsonLength : 0;
    skeleton->atlas = ChunkBytes(sprt, at, atlasLength, ok);
    at += ok ? atlasLength : 0;
    skeleton->image = ChunkBytes(sprt, at, imageLength, ok);
    return ok ? std::move(skeleton) : nullptr;
}

} // namespace

const uint8_t* CollisionMask::Solid(int32_t width, int32_t height) const
{
    // Masks stay packed at one bit per pixel until first asked for, then are expanded once to one
    // byte per pixel. The width and height must be those the mask was packed with, since the row
    // length is worked out from them.
    if (bytes.empty() && !packed.empty())
    {
        const size_t rowBytes = (size_t(width) + 7) / 8;
        bytes.resize(size_t(width) * size_t(height));
        uint8_t* out = bytes.data();
        const uint8_t* row = packed.data();
        for (int32_t y = 0; y < height; ++y, row += rowBytes)
            for (int32_t x = 0; x < width; ++x)
                *out++ = (row[x >> 3] >> (7 - (x & 7))) & 1;
        // Swapping with an empty vector gives the memory back, which clear() need not do.
        std::vector<uint8_t>().swap(packed);
    }
    return bytes.data();
}

CSprite::CSprite()
{
    Clear();
}

CSprite::~CSprite()
{
    Clear();
}

void CSprite::Clear()
{
    // Resources are released before the lists that name them are emptied: owned entries before
    // pageEntries, textures before textureIds. The name and index are reset too, so a sprite
    // reloaded in place needs its identity stored again.
    FreeVectorData();
    fromGameData = false;
    skeleton.reset();
    skeletonSprite.reset();
    FreeOwnedEntries();
    ownsPageEntries = false;
    frameBitmaps.clear();
    FreeTextures();
    textureIds.clear();
    frameCount = 0;
    bboxLeft = bboxTop = bboxRight = bboxBottom = 0;
    width = height = 1;
    transparent = true;
    smooth = false;
    preload = true;
    bboxMode = 0;
    precise = true;
    xOrigin = yOrigin = 0;
    pageEntries.clear();
    pageEntryOffsets.clear();
    FreeMasks();
    maskPerFrame = true;
    name = nullptr;
    index = 0;
    kind = SPRITE_KIND_BITMAP;
}

// On false the sprite may be half filled; Sprite_Load then discards it and does not put it in the
// table.
bool CSprite::LoadFromChunk(const ChunkData& sprt, size_t record)
{
    Clear();
    ChunkFields fields{sprt};
    const uint32_t frameWidth = fields.Word(WordAt(record, kWordWidth));
    const uint32_t frameHeight = fields.Word(WordAt(record, kWordHeight));
    bboxLeft = fields.Int(WordAt(record, kWordLeft));
    bboxRight = fields.Int(WordAt(record, kWordRight));
    bboxBottom = fields.Int(WordAt(record, kWordBottom));
    bboxTop = fields.Int(WordAt(record, kWordTop));
    transparent = fields.Flag(WordAt(record, kWordTransparent));
    smooth = fields.Flag(WordAt(record, kWordSmooth));
    preload = fields.Flag(WordAt(record, kWordPreload));
    bboxMode = fields.Int(WordAt(record, kWordBBoxMode));
    precise = fields.Flag(WordAt(record, kWordPrecise));
    xOrigin = fields.Int(WordAt(record, kWordXOrigin));
    yOrigin = fields.Int(WordAt(record, kWordYOrigin));
    const uint32_t frames = fields.Word(WordAt(record, kWordFrameCount));
    // One check covers the reads above. The edge limits also keep maskSize, used as a divisor
    // below, from being zero.
    if (!fields.ok || !EdgeInRange(frameWidth) || !EdgeInRange(frameHeight)) return false;
    width = int32_t(frameWidth);
    height = int32_t(frameHeight);
    ComputeRadius();

    if (frames == kSpecialSprite)
    {
        kind = fields.Int(WordAt(record, kWordSpecialKind));
        if (!fields.ok) return false;
        if (kind == SPRITE_KIND_SKELETON)
        {
            skeleton = ReadSkeleton(sprt, record);
            frameCount = kSkeletonFrameCount;
            if (skeleton == nullptr) return false;
            // A skeleton whose texts are refused leaves a sprite that draws
            // and collides as nothing; the reason is in the log.
            skeletonSprite = std::make_unique<CSkeletonSprite>(*skeleton);
            if (!skeletonSprite->IsValid()) skeletonSprite.reset();
            return true;
        }
        if (kind == SPRITE_KIND_VECTOR)
        {
            // The payload runs from its word to the chunk's end; the reader
            // keeps within it.
            const size_t start = WordAt(record, kWordSpecialData);
            // Proves that start is not past the chunk's end, so the subtraction for the payload
            // length cannot wrap.
            if (!sprt.InChunk(start, 0)) return false;
            fromGameData = true;
            return LoadVectorData(sprt.Chunk() + start, sprt.chunkSize - start, xOrigin, yOrigin);
        }
        // Other kinds are accepted with a frame count of 0, for which GetTexture answers -1.
        return true;
    }

    // The frames' entry offsets, then the mask count and the masks.
    const size_t offsets = WordAt(record, kWordFrameCount + 1);
    // Checked before the resize, so a huge count is refused without a huge allocation. It also
    // makes the unchecked reads in the loop valid.
    if (!sprt.InChunk(offsets, size_t{frames} * 4)) return false;
    pageEntryOffsets.resize(frames);
    for (uint32_t i = 0; i < frames; ++i)
        pageEntryOffsets[i] = *sprt.ChunkU32(offsets + size_t{i} * 4);
    frameCount = int32_t(frames);
    const size_t maskCountAt = offsets + size_t{frames} * 4;
    const std::optional<uint32_t> maskCount = sprt.ChunkU32(maskCountAt);
    if (!maskCount) return false;
    // Rows are padded to whole bytes: a 10 x 4 mask takes 2 x 4 = 8 bytes.
    const size_t maskSize = size_t(height) * ((size_t(width) + 7) / 8);
    // Dividing the remaining bytes avoids an overflow that multiplying the count by the size could
    // cause. The first test keeps the subtraction from wrapping.
    if (!sprt.InChunk(maskCountAt + 4, 0) || *maskCount > (sprt.chunkSize - maskCountAt - 4) / maskSize)
        return false;
    if (*maskCount == 0) return true;
    // Any count other than the frame count means the masks are not matched one to one with frames.
    maskPerFrame = *maskCount == frames;
    masks.resize(*maskCount);
    const uint8_t* packed = sprt.Chunk() + maskCountAt + 4;
    for (CollisionMask& mask : masks)
    {
        mask.packed.assign(packed, packed + maskSize);
        packed += maskSize;
    }
    masksBuilt = true;
    return true;
}

bool CSprite::ResolvePageEntries()
{
    if (pageEntryOffsets.empty()) return true;
    pageEntries.assign(pageEntryOffsets.size(), nullptr);
    for (size_t i = 0; i < pageEntryOffsets.size(); ++i)
    {
        // A zero offset leaves a null entry for that frame, so users of pageEntries must test for
        // null.
        if (pageEntryOffsets[i] == 0) continue;
        pageEntries[i] = TexturePageEntry_At(pageEntryOffsets[i]);
        if (pageEntries[i] == nullptr) return false;
    }
    // Dropped only when the whole list has resolved. A further call then returns at once, while
    // after a failure the offsets remain for another try.
    pageEntryOffsets.clear();
    return true;
}

void CSprite::ComputeRadius()
{
    // Origins from the game data may lie anywhere an i32 reaches.
    const int64_t cornersX[2] = {0, width};
    const int64_t cornersY[2] = {0, height};
    float farthest = 0;
    for (int64_t cx : cornersX)
        for (int64_t cy : cornersY)
        {
            // The radius is the distance from the origin to the farthest corner, rounded up: a 32
            // x 32 sprite with origin 16, 16 gives 22.6, so 23. Subtracting in 64 bits avoids
            // overflow for extreme origins.
            const auto dx = float(cx - xOrigin), dy = float(cy - yOrigin);
            farthest = std::max(farthest, std::ceil(std::sqrt(dx * dx + dy * dy)));
        }
    radius = farthest < 2147483648.0f ? int32_t(farthest) : INT32_MAX;
}

int32_t CSprite::WrapFrame(int32_t frame) const
{
    // Needs a frame count above zero. C++ remainders keep the sign of the dividend, hence the
    // correction: with 4 frames, 5 becomes 1 and -1 becomes 3.
    const int32_t wrapped = frame % frameCount;
    return wrapped < 0 ? wrapped + frameCount : wrapped;
}

intptr_t CSprite::GetTexture(int32_t frame) const
{
    // The frame count test also guards the division in WrapFrame.
    if (kind != SPRITE_KIND_BITMAP || frameCount <= 0) return -1;
    const auto at = size_t(WrapFrame(frame));
    if (HasGamePageEntries())
        return at < pageEntries.size() && pageEntries[at] != nullptr ? TextureValue_OfEntry(pageEntries[at])
                                                                     : -1;
    return at < textureIds.size() ? intptr_t{textureIds[at]} : -1;
}

void CSprite::CreateTextures()
{
    FreeTextures();
    if (HasGamePageEntries()) return;
    textureIds.clear();
    for (const auto& bitmap : frameBitmaps)
    {
        const CBitmap32::Data* data = bitmap->GetData();
        // A negative size would become enormous as size_t, so it is held at zero.
        const int32_t id = GR_Texture_CreateFromPixels(
            uint32_t(bitmap->GetWidth()), uint32_t(bitmap->GetHeight()),
            reinterpret_cast<const uint8_t*>(data->pixels), size_t(std::max(data->size, 0)));
        if (preload) GR_Texture_Preload(id);
        textureIds.push_back(id);
    }
}

void CSprite::FreeTextures()
{
    for (int32_t& id : textureIds)
    {
        if (id >= 0) GR_Texture_Free(id);
        // The freed number is overwritten so that a second call does not free it again. The list
        // keeps its length until the caller clears it.
        id = -1;
    }
}

void CSprite::BuildTexturePageEntries()
{
    if (HasGamePageEntries()) return;
    FreeOwnedEntries();
    for (size_t i = 0; i < frameBitmaps.size(); ++i)
    {
        const auto w = int16_t(frameBitmaps[i]->GetWidth()), h = int16_t(frameBitmaps[i]->GetHeight());
        // A frame without a texture gets -1, which survives the 16-bit mask and cast below as -1.
        const int32_t id = i < textureIds.size() ? textureIds[i] : -1;
        ownedEntries.push_back(TexturePageEntry{.sourceWidth = w,
                                                .sourceHeight = h,
                                                .targetWidth = w,
                                                .targetHeight = h,
                                                .fullWidth = w,
                                                .fullHeight = h,
                                                .texture = int16_t(id & 0xFFFF)});
    }
    pageEntries.clear();
    // Pointers are taken only after ownedEntries is complete, so adding entries cannot leave an
    // earlier pointer dangling.
    for (TexturePageEntry& entry : ownedEntries)
        pageEntries.push_back(&entry);
    ownsPageEntries = true;
}

void CSprite::FreeOwnedEntries()
{
    // Scripts may hold texture values of these entries: they stop naming them first.
    for (const TexturePageEntry& entry : ownedEntries)
        TextureValue_ForgetEntry(&entry);
    ownedEntries.clear();
}

void CSprite::SetBBoxMode(int32_t mode)
{
    // As unsigned, a negative mode exceeds 2 and is refused by the same test.
    if (uint32_t(mode) > 2 || mode == bboxMode) return;
    bboxMode = mode;
    ComputeBoundingBox();
}

void CSprite::SetBBox(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Only mode 2 accepts a box from outside, so that mode must be set first. Switching to it
    // keeps the present box, because ComputeBoundingBox then leaves the edges alone.
    if (bboxMode != 2) return;
    bboxLeft = left, bboxTop = top, bboxRight = right, bboxBottom = bottom;
}

void CSprite::ComputeBoundingBox()
{
    ComputeRadius();
    if (bboxMode == 2) return;
    if (bboxMode == 1 || !transparent)
    {
        // The full frame: what the automatic box would cut is kept.
        const bool framed = frameCount > 0;
        bboxLeft = bboxTop = 0;
        bboxRight = framed ? width - 1 : 0;
        bboxBottom = framed ? height - 1 : 0;
        return;
    }
    // A vector sprite's bounds come with vector sprites; until then its box stays.
    if (kind != SPRITE_KIND_BITMAP) return;
    // Starts inside out so that the frames can widen it; edges are inclusive. If no frame
    // contributes, it stays that way: a 32 x 16 sprite ends with left 31, top 15, right 0 and
    // bottom 0.
    SpriteRect box{width - 1, height - 1, 0, 0};
    auto take = [&box](int32_t l, int32_t t, int32_t r, int32_t b)
    {
        box.left = std::min(box.left, l), box.top = std::min(box.top, t);
        box.right = std::max(box.right, r), box.bottom = std::max(box.bottom, b);
    };
    if (HasGamePageEntries())
    {
        // Frames on texture pages: the stored part of each frame is its opaque part.
        for (const TexturePageEntry* entry : pageEntries)
            if (entry != nullptr && entry->sourceWidth > 0 && entry->sourceHeight > 0)
                take(entry->targetX, entry->targetY, entry->targetX + entry->sourceWidth - 1,
                     entry->targetY + entry->sourceHeight - 1);
    }
    else
    {
        for (const auto& bitmap : frameBitmaps)
        {
            int32_t* bounds = bitmap->GetOpaqueBounds();
            take(bounds[0], bounds[1], bounds[2], bounds[3]);
            // The bounds arrive as an allocated array of left, top, right and bottom, which has to
            // be freed here for each frame.
            MemoryManager::Free(bounds);
        }
    }
    bboxLeft = box.left, bboxTop = box.top, bboxRight = box.right, bboxBottom = box.bottom;
}

void Sprite_Init()
{
    Sprites().Clear();
}

bool Sprite_Load(const ChunkData& sprt)
{
    Sprite_Init();
    const std::optional<uint32_t> count = sprt.ChunkU32(0);
    if (!count || !sprt.InChunk(4, size_t{*count} * 4)) return false;
    for (uint32_t i = 0; i < *count; ++i)
    {
        // The slot is appended before the zero offset is tested, so a missing sprite still takes a
        // number and later sprites keep theirs.
        auto& slot = Sprites().Append();
        const uint32_t offset = *sprt.ChunkU32(4 + size_t{i} * 4);
        if (offset == 0) continue;
        if (offset < sprt.chunkOffset) return false;
        // Stored offsets share their base with chunkOffset: with the chunk at 1000, an offset of
        // 1500 is record 500. The test above keeps this from wrapping below zero.
        const size_t record = offset - sprt.chunkOffset;
        ChunkFields fields{sprt};
        std::string name = fields.Text(record);
        auto sprite = std::make_unique<CSprite>();
        if (!fields.ok || !sprite->LoadFromChunk(sprt, record)) return false;
        Fill(slot, int32_t(i), std::move(sprite), std::move(name));
    }
    return true;
}

bool Sprite_ResolvePageEntries()
{
    for (int32_t i = 0; i < Sprite_Count(); ++i)
    {
        CSprite* sprite = Sprite_Data(i);
        // Empty slots are skipped, and the first sprite that fails to resolve ends the pass.
        if (sprite != nullptr && !sprite->ResolvePageEntries()) return false;
    }
    return true;
}

int32_t Sprite_Count()
{
    return Sprites().Count();
}

bool Sprite_Exists(int32_t index)
{
    return Sprite_Data(index) != nullptr;
}

CSprite* Sprite_Data(int32_t index)
{
    return Sprites().Data(index);
}

const char* Sprite_Name(int32_t index)
{
    return Sprites().Name(index);
}

int32_t Sprite_Find(const char* name)
{
    return Sprites().Find(name);
}

int32_t Sprite_AddEmpty()
{
    return Sprite_Add(new CSprite());
}

void Sprite_RemoveLast()
{
    Sprites().RemoveLast();
}

bool Sprite_Delete(int32_t index)
{
    return Sprites().Delete(index);
}

CSprite* Sprite_Fill(int32_t index)
{
    auto* slot = Sprites().At(index);
    if (slot == nullptr) return nullptr;
    // An existing sprite is returned as it is; only an empty slot gets a new one, named for
    // example "__newsprite7" at index 7. Null means there is no such slot.
    if (slot->asset == nullptr)
        Fill(*slot, index, std::make_unique<CSprite>(), "__newsprite" + std::to_string(index));
    return slot->asset.get();
}

void Sprite_StoreIdentity(int32_t index)
{
    // For use after a sprite has been reloaded in place, as Clear resets both fields.
    auto* slot = Sprites().At(index);
    if (slot == nullptr || slot->asset == nullptr) return;
    slot->asset->index = index;
    slot->asset->name = slot->name.c_str();
}

int32_t Sprite_Add(CSprite* sprite)
{
    // Read before the append, while the count still equals the new slot's number. The table takes
    // ownership of the pointer, which must not be null and must not be deleted by the caller.
    const int32_t index = Sprites().Count();
    Fill(Sprites().Append(), index, std::unique_ptr<CSprite>(sprite), "__newsprite" + std::to_string(index));
    return index;
}

void Sprite_InitTextures()
{
    Sprites().ForEachAsset(
        [](CSprite& sprite)
        {
            // Textures must exist before the entries are built, or the entries would record -1 as
            // their texture.
            sprite.CreateTextures();
            sprite.BuildTexturePageEntries();
        });
}
