/*
 * Turns script numbers into textures or page entries, with one map of entry pointers as the shared
 * state. An entry joins the map when its value is handed out and leaves when it is forgotten.
 * Forgetting must come before the entry is destroyed, since resolving reads the entry's page
 * texture through the kept pointer.
 */
#include "graphics/TextureValue.h"

#include <unordered_map>

#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"

namespace
{

std::unordered_map<intptr_t, TexturePageEntry*>& HandedOut()
{
    static std::unordered_map<intptr_t, TexturePageEntry*> entries;
    return entries;
}

intptr_t ValueOf(const TexturePageEntry* entry)
{
    return reinterpret_cast<intptr_t>(entry);
}

bool IsTextureInUse(intptr_t value)
{
    // The range is checked before the cast, so a wide value cannot wrap round onto an id in use.
    return value >= 0 && value <= INT32_MAX && GR_Texture_Exists(int32_t(value));
}

} // namespace

intptr_t TextureValue_OfEntry(TexturePageEntry* entry)
{
    if (entry == nullptr) return -1;
    HandedOut()[ValueOf(entry)] = entry;
    return ValueOf(entry);
}

void TextureValue_ForgetEntry(const TexturePageEntry* entry)
{
    HandedOut().erase(ValueOf(entry));
}

void TextureValue_ForgetAllEntries()
{
    HandedOut().clear();
}

ResolvedTexture TextureValue_Resolve(intptr_t value)
{
    if (IsTextureInUse(value)) return {TextureValueKind::Texture, int32_t(value), nullptr};
    if (value == -1) return {};
    auto found = HandedOut().find(value);
    if (found != HandedOut().end())
        return {TextureValueKind::PageEntry, found->second->texture, found->second};
    // Negative numbers other than -1 end here too: an unregistered -5 is Illegal, while 20000
    // falls through to None.
    if (value <= kLargestTextureIdValue) return {TextureValueKind::Illegal, -1, nullptr};
    return {};
}

bool TextureValue_EntryUVs(const TexturePageEntry& entry, double uvs[4])
{
    const TextureEntry* page = GR_Texture_Entry(entry.texture);
    if (page == nullptr) return false;
    const double u = page->uScale, v = page->vScale;
    uvs[0] = entry.sourceX * u;
    uvs[1] = entry.sourceY * v;
    uvs[2] = (entry.sourceX + entry.targetWidth) * u;
    uvs[3] = (entry.sourceY + entry.targetHeight) * v;
    return true;
}
