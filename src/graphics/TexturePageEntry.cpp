/*
 * Reads the TPAG records into a map keyed by container offset and later swaps each entry's page
 * index for the id of that page's texture. One field holds the index before and the id after, so
 * assignment must follow a load and run once for it. Clearing notifies the script values before
 * the map frees its entries.
 */
#include "graphics/TexturePageEntry.h"

#include <unordered_map>

#include "core/Console.h"
#include "graphics/Texture.h"
#include "graphics/TextureValue.h"

namespace
{

// By container offset; the map's nodes keep every entry at one address.
std::unordered_map<uint32_t, TexturePageEntry>& Entries()
{
    static std::unordered_map<uint32_t, TexturePageEntry> entries;
    return entries;
}

// Joins two little-endian bytes, so the record needs no alignment; bytes FE FF read as -2.
int16_t FieldAt(const uint8_t* record, int field)
{
    return int16_t(uint16_t(record[field * 2] | record[field * 2 + 1] << 8));
}

TexturePageEntry ReadEntry(const uint8_t* r)
{
    return TexturePageEntry{FieldAt(r, 0), FieldAt(r, 1), FieldAt(r, 2), FieldAt(r, 3),
                            FieldAt(r, 4), FieldAt(r, 5), FieldAt(r, 6), FieldAt(r, 7),
                            FieldAt(r, 8), FieldAt(r, 9), FieldAt(r, 10)};
}

// Scripts may hold values of these entries: they stop naming them first.
void ClearEntries()
{
    for (const auto& [offset, entry] : Entries())
        TextureValue_ForgetEntry(&entry);
    Entries().clear();
}

// The stored image lies on its page; a page whose size is unknown (its image
// could not be read) is not held against its entries.
bool SourceOnPage(const TexturePageEntry& entry)
{
    const TextureEntry* page = GR_Texture_Entry(entry.texture);
    if (page == nullptr || page->record == nullptr || page->width == 0 || page->height == 0) return true;
    // The 16-bit fields are added as int and cannot wrap: sourceX 1000 with sourceWidth 24 just
    // fits a page 1024 wide.
    return entry.sourceX >= 0 && entry.sourceY >= 0 && entry.sourceWidth >= 0 && entry.sourceHeight >= 0 &&
           entry.sourceX + entry.sourceWidth <= page->width &&
           entry.sourceY + entry.sourceHeight <= page->height;
}

} // namespace

bool TexturePageEntries_Load(const ChunkData& tpag)
{
    // The former entries go even if the new chunk is then refused; a load that stops partway
    // leaves the entries read so far.
    ClearEntries();
    auto count = tpag.ChunkU32(0);
    if (!count || !tpag.InChunk(4, size_t{*count} * 4)) return false;
    for (uint32_t i = 0; i < *count; ++i)
    {
        const uint32_t offset = *tpag.ChunkU32(4 + size_t{i} * 4);
        if (offset == 0) continue;
        // The comparison comes first because the unsigned subtraction would wrap for an offset
        // before the chunk.
        if (offset < tpag.chunkOffset || !tpag.InChunk(offset - tpag.chunkOffset, kTexturePageEntrySize))
            return false;
        Entries()[offset] = ReadEntry(tpag.container + offset);
    }
    return true;
}

bool TexturePageEntries_AssignTextures(std::span<const int32_t> pageTextures)
{
    bool inside = true;
    for (auto& [offset, entry] : Entries())
    {
        if (entry.texture < 0 || size_t(entry.texture) >= pageTextures.size())
        {
            g_RunnerLog->Output("what!!!!\n");
            continue;
        }
        entry.texture = int16_t(pageTextures[size_t(entry.texture)]);
        // After one misfit the check is skipped but the loop goes on, so the remaining entries
        // still get their ids. A page id of -1 has no table entry and passes.
        inside = inside && SourceOnPage(entry);
    }
    return inside;
}

TexturePageEntry* TexturePageEntry_At(uint32_t offset)
{
    auto found = Entries().find(offset);
    return found != Entries().end() ? &found->second : nullptr;
}

void TexturePageEntries_Free()
{
    ClearEntries();
}
