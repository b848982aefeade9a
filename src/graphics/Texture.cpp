/*
 * Keeps the id table through which textures are named and turns each way of making one into a
 * table entry. The Create functions obtain a record from the GR_D3DTexture layer, or take the
 * caller's, and store it with the image's size and scales in a slot whose index is the id. Lookups
 * go through GR_Texture_Entry, which turns away ids that are out of range or freed, so later calls
 * work with its null. Freeing a texture leaves its slot for reuse; clearing the table removes the
 * slots themselves.
 */
#include "graphics/Texture.h"

#include <memory>
#include <vector>

#include "graphics/Surface.h"

namespace
{

// Built at the first call, so it exists whenever it is asked for. Entries are held by pointer, so
// a TextureEntry* handed out stays good when the vector grows.
std::vector<std::unique_ptr<TextureEntry>>& Table()
{
    static std::vector<std::unique_ptr<TextureEntry>> table;
    return table;
}

// An edge of 0, as in the info of an image that failed to decode, gives 1 and not a division by
// zero.
float Scale(uint32_t textureEdge)
{
    return textureEdge != 0 ? 1.0f / float(textureEdge) : 1.0f;
}

// The lowest free id, or a new entry at the end.
int32_t AllocateId()
{
    std::vector<std::unique_ptr<TextureEntry>>& table = Table();
    for (size_t id = 0; id < table.size(); ++id)
        if (!table[id]->used) return int32_t(id);
    table.push_back(std::make_unique<TextureEntry>());
    return int32_t(table.size()) - 1;
}

int32_t AddEntry(D3DTextureRecord* record, uint32_t width, uint32_t height, float uScale, float vScale)
{
    // The slot is overwritten whole, so nothing of a freed texture's size or scales carries over.
    const int32_t id = AllocateId();
    *Table()[size_t(id)] = TextureEntry{record, uint16_t(width), uint16_t(height), uScale, vScale, true};
    return id;
}

} // namespace

int32_t GR_Texture_Create(uint32_t width, uint32_t height, bool renderTarget)
{
    D3DTextureRecord* record = GR_D3DTexture_Create(width, height, renderTarget, kTextureFormatA8R8G8B8);
    // The scales come from the record, whose edges may have been rounded up: a 100-pixel width in
    // a 128-pixel texture scales by 1/128.
    return AddEntry(record, width, height, record ? Scale(record->width) : 1.0f,
                    record ? Scale(record->height) : 1.0f);
}

int32_t GR_Texture_CreateFromD3D(D3DTextureRecord* record, uint32_t width, uint32_t height)
{
    return AddEntry(record, width, height, Scale(width), Scale(height));
}

int32_t GR_Texture_CreateFromPixels(uint32_t width, uint32_t height, const uint8_t* data, size_t size)
{
    TextureImageInfo info;
    D3DTextureRecord* record = size == size_t{width} * height * 4
                                   ? GR_D3DTexture_CreateFromPixels32(data, width, height, &info)
                                   : GR_D3DTexture_CreateFromImage(data, size, &info, kTextureFormatA8R8G8B8);
    // The entry keeps the caller's size even for an encoded image, while the scales follow the
    // image that was read.
    return AddEntry(record, width, height, Scale(info.width), Scale(info.height));
}

int32_t GR_Texture_CreateFromPage(const uint8_t* data, size_t size)
{
    TextureImageInfo info;
    D3DTextureRecord* record = GR_D3DTexture_CreateFromImage(data, size, &info, kTextureFormatA8R8G8B8);
    return AddEntry(record, info.width, info.height, Scale(info.width), Scale(info.height));
}

int32_t GR_Texture_CreateFromDecodedPage(const uint8_t* pixels, uint32_t width, uint32_t height)
{
    TextureImageInfo info;
    D3DTextureRecord* record =
        GR_D3DTexture_CreateFromDecoded(pixels, width, height, &info, kTextureFormatA8R8G8B8);
    return AddEntry(record, info.width, info.height, Scale(info.width), Scale(info.height));
}

int32_t GR_Texture_CreateFromAlpha8(uint32_t width, uint32_t height, const uint8_t* coverage)
{
    std::vector<uint32_t> pixels(size_t{width} * height);
    // Coverage goes to the top byte over white: 0x80 becomes 0x80FFFFFF.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0x00FFFFFFu + (uint32_t{coverage[i]} << 24);
    const int32_t id = GR_Texture_Create(width, height, false);
    // A refused texture has a null record, which fails here too, so both failures give the id
    // back.
    if (!GR_D3DTexture_UpdatePixels(GR_Texture_Get(id), 0, width, height,
                                    reinterpret_cast<const uint8_t*>(pixels.data())))
    {
        GR_Texture_Free(id);
        return -1;
    }
    return id;
}

bool GR_Texture_Exists(int32_t id)
{
    return GR_Texture_Entry(id) != nullptr;
}

TextureEntry* GR_Texture_Entry(int32_t id)
{
    if (id < 0 || size_t(id) >= Table().size()) return nullptr;
    TextureEntry* entry = Table()[size_t(id)].get();
    return entry->used ? entry : nullptr;
}

D3DTextureRecord* GR_Texture_Get(int32_t id)
{
    TextureEntry* entry = GR_Texture_Entry(id);
    return entry != nullptr ? entry->record : nullptr;
}

void GR_Texture_Free(int32_t id)
{
    TextureEntry* entry = GR_Texture_Entry(id);
    if (entry == nullptr) return;
    GR_D3DTexture_Delete(entry->record);
    entry->record = nullptr;
    entry->used = false;
}

// For 100 pixels in a texture 128 wide this is 100 / 128 = 0.78125.
float GR_Texture_GetUExtent(int32_t id)
{
    const TextureEntry* entry = GR_Texture_Entry(id);
    return entry != nullptr ? float(entry->width) * entry->uScale : 1.0f;
}

float GR_Texture_GetVExtent(int32_t id)
{
    const TextureEntry* entry = GR_Texture_Entry(id);
    return entry != nullptr ? float(entry->height) * entry->vScale : 1.0f;
}

void GR_Texture_Preload(int32_t id)
{
    GR_D3DTexture_PreLoad(GR_Texture_Get(id));
}

void GR_Texture_SetPriority(int32_t id, uint32_t priority)
{
    GR_D3DTexture_SetPriority(GR_Texture_Get(id), priority);
}

void GR_Texture_EvictAll()
{
    // The walk covers all records, not just those in the table. Evicting leaves a record linked,
    // so its next pointer can still be read.
    for (D3DTextureRecord* record = GR_D3DTexture_First(); record != nullptr; record = record->next)
        GR_D3DTexture_Evict(record);
}

void GR_Texture_ClearTable()
{
    // An entry does not own its record, so dropping the entries alone would leave the records in
    // the device list.
    for (const std::unique_ptr<TextureEntry>& entry : Table())
        if (entry->used) GR_D3DTexture_Delete(entry->record);
    Table().clear();
}

void GR_Texture_FreeAll()
{
    GR_Texture_ClearTable();
    Surface_FreeAll();
}

// Freed slots count too, so a loop over ids must ask GR_Texture_Exists for each.
int32_t GR_Texture_Count()
{
    return int32_t(Table().size());
}
