#pragma once
// Script texture values. A script names a texture by a texture id, by -1 for
// none, or by a page-entry value that a texture getter handed out. The
// handed-out entries are kept in one registry, and a value is resolved only
// through it: a number is never taken for the address of an entry.

#include <cstdint>

struct TexturePageEntry;

// The largest value that can only be meant as a texture id.
constexpr intptr_t kLargestTextureIdValue = 16384;

enum class TextureValueKind
{
    None,      // -1, or a larger number that names no handed-out entry
    Texture,   // a texture id in use
    PageEntry, // a handed-out entry
    Illegal,   // up to kLargestTextureIdValue, yet no texture id in use
};

struct ResolvedTexture
{
    TextureValueKind kind = TextureValueKind::None;
    int32_t id = -1; // the texture id, or the entry's page texture
    TexturePageEntry* entry = nullptr;
};

// The value a getter hands scripts for the entry; from now on the value
// resolves to it, until the entry is forgotten.
intptr_t TextureValue_OfEntry(TexturePageEntry* entry);
// The entry is going away: its value resolves as no texture again.
void TextureValue_ForgetEntry(const TexturePageEntry* entry);
void TextureValue_ForgetAllEntries();

ResolvedTexture TextureValue_Resolve(intptr_t value);

// Where the entry's stored image lies on its page, as texture coordinates
// {left u, top v, right u, bottom v}; false when its page is no texture in use.
bool TextureValue_EntryUVs(const TexturePageEntry& entry, double uvs[4]);
