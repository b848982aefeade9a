#pragma once
// Backgrounds: whole images without frames or origin, drawn behind or in
// front of a room, as tiles, or by scripts. The game's backgrounds are read
// from the BGND chunk and draw straight from their texture-page entry; those
// made at run time own a CBitmap32 and a texture made from it.
//
// The list is indexed from 0; a slot never moves and an index is never
// reused: a deleted slot stays empty.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ChunkData.h"

class CBitmap32;
class IBitmap;
struct TexturePageEntry;

class CBackground
{
  public:
    CBackground() = default;
    ~CBackground();
    CBackground(const CBackground&) = delete;
    CBackground& operator=(const CBackground&) = delete;

    int32_t width = 0; // a game background's: its page entry's bounding size
    int32_t height = 0;
    bool transparent = false;
    bool smooth = false;
    bool preload = false;
    int32_t textureId = -1;                // of a run-time background
    std::unique_ptr<CBitmap32> bitmap;     // pixels of a run-time background
    TexturePageEntry* pageEntry = nullptr; // a game background's image, not owned
    uint32_t pageEntryOffset = 0;          // until the TPAG chunk is read

    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }
    // The page entry when there is one, else the texture id (-1 none): what
    // the texture getters hand scripts.
    intptr_t GetTexture() const;

    // Back to the empty state, freeing what the background owns.
    void Clear();
    // Flags and page entry offset from the five-word BGND record.
    bool LoadFromChunk(const ChunkData& bgnd, size_t record);
    // Points the background at its entry; false when the offset names none.
    bool ResolvePageEntry();

    void CreateTexture();
    void FreeTexture();

    // Drawing: the page-entry quads when there is an entry, else the
    // texture's. Angles in degrees, colours red + green x 256 + blue x 65536.
    void Draw(float x, float y) const;
    void DrawExt(float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                 float alpha) const;
    void DrawStretched(float x, float y, float w, float h, uint32_t colour, float alpha) const;
    void DrawPart(float left, float top, float partWidth, float partHeight, float x, float y, float xscale,
                  float yscale, uint32_t colour, float alpha) const;
    void DrawGeneral(float left, float top, float partWidth, float partHeight, float x, float y, float xscale,
                     float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                     float alpha) const;
    // Repeated over the area (left, top, width, height).
    void DrawTiled(float x, float y, float xscale, float yscale, bool htiled, bool vtiled, float areaLeft,
                   float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha) const;

    // Run-time contents (BackgroundRunTime.cpp).
    // Makes the bitmap and texture from an image; an image beyond the largest
    // texture edge becomes opaque red of the cut size.
    void LoadFromBitmap(IBitmap* image, bool transparentFlag, bool smoothFlag, bool preloadFlag,
                        bool keepAlpha);
    // Decodes PNG, JPEG or GIF data by its first bytes; false when none decodes.
    bool DecodeData(const uint8_t* data, size_t size, bool transparentFlag, bool smoothFlag, bool preloadFlag,
                    bool keepAlpha);
    // DecodeData, logging the name when nothing decodes.
    bool LoadFromData(const char* name, const uint8_t* data, size_t size, bool transparentFlag,
                      bool smoothFlag, bool preloadFlag, bool keepAlpha);
    // Reads the file from the save area, else from beside the game; data
    // that do not decode leave the background without a texture.
    void LoadFromFile(const char* name, bool transparentFlag, bool smoothFlag, bool preloadFlag,
                      bool keepAlpha);
    void CreateFromColour(int32_t w, int32_t h, uint32_t colour, bool preloadFlag);
    void CreateGradient(int32_t w, int32_t h, uint32_t colour1, uint32_t colour2, int32_t kind,
                        bool preloadFlag);
    void Assign(const CBackground& source);
    // Gives a game background a bitmap of its own, read back from its page.
    bool MakeBitmapFromPage();
    void SetAlphaFromBackground(const CBackground& source);
};

// The full, untrimmed image of a page entry from the rows read back of its
// stored part (sourceWidth x sourceHeight ARGB words): transparent black with
// the stored part at the entry's target offset.
std::vector<uint32_t> Background_ComposeEntryImage(const TexturePageEntry& entry, const uint32_t* stored);

// The list.
// Empties the list (before the chunk walk; tests).
void Background_Init();
// The BGND chunk: a count, then the container offsets of the records (0
// leaves a slot empty). False, naming the fault in the log, when the chunk
// or a record does not fit.
bool Background_Load(const ChunkData& bgnd);
// After the TPAG chunk is read: false when a record names an offset that is
// not a TPAG record.
bool Background_ResolvePageEntries();
void Background_InitTextures();
int32_t Background_Count();
bool Background_Exists(int32_t index);
// The background of an index, null out of range or for an empty slot.
CBackground* Background_Data(int32_t index);
// The name of a filled slot, else "<undefined>".
const char* Background_Name(int32_t index);
// The lowest filled slot of exactly that name (case counts), else -1.
int32_t Background_Find(const char* name);
void Background_FreeAll();

// Run-time slots (BackgroundRunTime.cpp), named "__newbackground<index>".
int32_t Background_AddEmpty();
// A URL (http:// or https://) answers its new, empty slot at once and the
// image fills it when the request's result arrives, with an "Image Loaded"
// event; replacing from a URL answers false for the same reason.
int32_t Background_Add(const char* name, bool transparent, bool smooth, bool preload);
bool Background_Replace(int32_t index, const char* name, bool transparent, bool smooth, bool preload);
// Files only: the background colour's pixels are keyed out and the image's
// own alpha kept.
int32_t Background_AddAlpha(const char* name, bool preload);
bool Background_ReplaceAlpha(int32_t index, const char* name, bool preload);
bool Background_Delete(int32_t index);

// What a URL load remembers until its data arrive: the slot and the load
// flags (bit 0 transparent, bit 1 smooth, bit 2 preload).
struct BackgroundUrlLoad
{
    int32_t index;
    uint32_t flags;
};
class HTTP_REQ_CONTEXT;
// The completion of a URL load (its user data a BackgroundUrlLoad): the map
// {filename, id, http_status, status}, the image decoded into the slot when
// the request succeeded and the slot still holds a background; answers the
// "Image Loaded" event.
int32_t Background_HttpLoaded(HTTP_REQ_CONTEXT* record, void* userData, int32_t* asyncLoad);
// Frees the record's BackgroundUrlLoad.
void Background_HttpCleanup(HTTP_REQ_CONTEXT* record);
int32_t Background_Duplicate(int32_t index);
bool Background_Assign(int32_t destination, int32_t source);
// Writes a background's bitmap as a PNG file (write rule); false without a bitmap.
bool Background_Save(int32_t index, const char* name);
// The background of a slot in range, a new empty one when the slot is
// empty; null out of range.
CBackground* Background_Fill(int32_t index);
