#pragma once
// Sprites: the runner's image resources. A sprite holds one or more frames of
// equal size, an origin, a bounding box, optional per-pixel collision masks
// and a kind. The game's sprites are read from the SPRT chunk; their frames
// are texture-page entries of the game data. Sprites made at run time hold
// frame bitmaps, one texture per bitmap and page entries of their own.
//
// The list of sprites is indexed from 0; a slot never moves, and an empty
// slot (a record offset of 0, a deleted sprite) stays empty.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/ChunkData.h"
#include "graphics/TexturePageEntry.h"

class CBitmap32;
class CSkeletonSprite;
class IBitmap;
class HTTP_REQ_CONTEXT;
struct VectorSpriteData;
struct VectorInstance;
struct VectorDrawColours;
struct Matrix44;

constexpr int32_t SPRITE_KIND_BITMAP = 0;
constexpr int32_t SPRITE_KIND_VECTOR = 1;
constexpr int32_t SPRITE_KIND_SKELETON = 2;
// The frame count a skeleton sprite reports.
constexpr int32_t kSkeletonFrameCount = 0x7FFFFFFF;
// The largest frame edge a SPRT record may give.
constexpr int32_t kSpriteMaxEdge = 16384;

// One byte per pixel (1 solid, 0 empty), width x height bytes, rows top first.
// A mask of the game data stays as it is stored there, a bit per pixel, until
// a collision first reads it: most sprites never collide precisely, and
// unpacked at load every mask would take eight times its memory.
struct CollisionMask
{
    // The bytes, unpacked from `packed` (a width x height mask) at the first call.
    const uint8_t* Solid(int32_t width, int32_t height) const;

    mutable std::vector<uint8_t> bytes;
    // Rows of whole bytes, the leftmost pixel in the top bit; dropped once unpacked.
    mutable std::vector<uint8_t> packed;
};

// An inclusive rectangle of pixels.
struct SpriteRect
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// How the world model places a sprite for a collision test: the frame (the
// image index truncated), the instance's box in room pixels, its position
// rounded, its scales and its angle in degrees (counter-clockwise).
struct SpritePlacement
{
    int32_t frame = 0;
    SpriteRect box;
    int32_t x = 0, y = 0;
    float xscale = 1.0f, yscale = 1.0f;
    float angle = 0.0f;
};

// The parts of a skeleton record: its two text blocks and its texture image,
// kept in the container until skeleton sprites are built.
struct SkeletonRecord
{
    std::span<const uint8_t> json, atlas, image;
    int32_t imageWidth = 0, imageHeight = 0;
};

// How a sprite is made from an image: the frames side by side in it (below
// 1 counts as 1), the flags it gets, its origin, and whether the image's own
// alpha stays (no background removal, no smoothing).
struct SpriteLoadOptions
{
    int32_t frames = 1;
    bool precise = false;
    bool removeBackground = false;
    bool smooth = false;
    bool preload = false;
    int32_t xOrigin = 0, yOrigin = 0;
    bool keepAlpha = false;
};

class CSprite
{
  public:
    CSprite();
    virtual ~CSprite();
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    // Back to an empty bitmap sprite of one pixel, frees what the sprite owns.
    void Clear();
    // Fills the sprite from its SPRT record at `offset` inside the chunk;
    // false, naming the fault in the log, when any part of the record lies
    // outside the chunk or a size is out of range. Frame offsets are kept
    // until ResolvePageEntries.
    bool LoadFromChunk(const ChunkData& sprt, size_t offset);
    // Points every frame at the page entry its offset names; false when an
    // offset names no entry of the TPAG chunk.
    bool ResolvePageEntries();
    // Distance from the origin to the farthest frame corner, rounded up.
    void ComputeRadius();

    // A frame index wrapped into [0, frame count); the count must be above 0.
    int32_t WrapFrame(int32_t frame) const;
    bool HasGamePageEntries() const { return !pageEntries.empty() && !ownsPageEntries; }
    // The texture value of a frame (wrapped into range): a game-data frame's
    // page entry as scripts name it, else the frame's texture id; -1 for a
    // sprite that is no bitmap sprite or has no frames.
    intptr_t GetTexture(int32_t frame) const;

    // Textures of run-time sprites (game-data sprites use the shared pages).
    void CreateTextures();
    void FreeTextures();
    void BuildTexturePageEntries();
    // Frees the entries the sprite made for itself; values handed out for
    // them name no texture from now on.
    void FreeOwnedEntries();

    // Run-time loading (SpriteRunTime.cpp). Each answers whether the sprite
    // now holds what was asked for.
    // Skeleton files by a ".json" name, else an image file from the save area
    // or beside the game.
    bool LoadFromFile(const char* fileName, const SpriteLoadOptions& options);
    // An image by its first bytes: JPEG, GIF or PNG.
    bool LoadFromData(const uint8_t* data, size_t size, const SpriteLoadOptions& options);
    // The frames side by side in width x height ARGB words; false when the
    // image is narrower than its frame count.
    bool LoadFromPixels(const uint32_t* pixels, int32_t imageWidth, int32_t imageHeight,
                        const SpriteLoadOptions& options);
    bool LoadVectorFile(const char* fileName, int32_t x, int32_t y);

    // Run-time editing (SpriteRunTime.cpp).
    // A deep copy of a bitmap sprite; a copy of a game-data sprite shares its entries.
    void Assign(const CSprite& source);
    // Frame bitmaps read back from the texture pages, each the full frame
    // with its stored part in place; false when a read fails.
    bool MakeBitmaps();
    void CreateFromImage(IBitmap* image, bool preciseFlag, bool transparentFlag, bool smoothFlag,
                         bool preloadFlag, int32_t x, int32_t y, bool keepAlpha);
    void AddFrameFromImage(IBitmap* image, bool transparentFlag, bool smoothFlag, bool keepAlpha);
    void Merge(const CSprite& source);
    void SetAlphaFromSprite(const CSprite& source);

    // Bounding box by mode: 0 automatic, 1 full frame, 2 manual.
    void SetBBoxMode(int32_t mode);
    void SetBBox(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void ComputeBoundingBox();

    // Collision masks (SpriteCollision.cpp).
    void FreeMasks();
    void CreateMasks();
    void SetPrecise(bool on);
    void SetCollisionMask(bool separate, int32_t bboxModeArg, SpriteRect boxArg, int32_t maskKind,
                          uint32_t tolerance);
    void BuildFrameMask(const CollisionMask* combine, CollisionMask& destination, const CBitmap32* bitmap,
                        int32_t maskKind, uint32_t tolerance) const;
    // Masks of a vector sprite from run-length bytes: (b & 127) + 1 pixels of
    // value b >> 7 each.
    void SetMasksFromRuns(const uint8_t* const* runs, const int32_t* runCounts, int32_t count);

    // Precise tests; each answers true when the sprite has no masks (the
    // boxes already met) and false when it has no frames.
    bool CollisionPoint(const SpritePlacement& at, int32_t px, int32_t py) const;
    bool CollisionRectangle(const SpritePlacement& at, SpriteRect rect) const;
    bool CollisionEllipse(const SpritePlacement& at, SpriteRect ellipse) const;
    bool CollisionLine(const SpritePlacement& at, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;

    // Vector sprites (VectorSpriteLoad.cpp, VectorSpriteDraw.cpp). LoadVectorData
    // reads in place (the game data outlives its sprites); LoadVectorCopy keeps
    // its own copy of the bytes first. Both answer false, the sprite left
    // without vector data and the reason in the log, when the reader refuses.
    bool LoadVectorData(const uint8_t* data, size_t size, int32_t x, int32_t y);
    bool LoadVectorCopy(const uint8_t* data, size_t size, int32_t x, int32_t y);
    void FreeVectorData();
    // Draws one frame; angle in degrees, colour red + green x 256 + blue x 65536.
    void DrawVector(int32_t frame, float xOrigin, float yOrigin, float x, float y, float xscale, float yscale,
                    float angle, uint32_t colour, float alpha) const;
    void DrawVectorShape(const VectorInstance& instance, const Matrix44& transform,
                         const Matrix44& gradientTransform, const VectorDrawColours& colours,
                         bool fringe) const;

    // Drawing (SpriteDraw.cpp). Angles in degrees; colours red + green x 256 +
    // blue x 65536. The first two skip what the cull rectangle cannot show.
    void SpriteDraw(int32_t frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                    float alpha) const;
    void SpriteDrawSimple(int32_t frame, float x, float y) const;
    void DrawStretched(int32_t frame, float x, float y, float width, float height, uint32_t colour,
                       float alpha) const;
    void DrawPart(int32_t frame, float left, float top, float width, float height, float x, float y,
                  float xscale, float yscale, uint32_t colour, float alpha) const;
    void DrawGeneral(int32_t frame, float left, float top, float width, float height, float x, float y,
                     float xscale, float yscale, float angle, uint32_t colourTL, uint32_t colourTR,
                     uint32_t colourBR, uint32_t colourBL, float alpha) const;
    void DrawPos(int32_t frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                 float y4, uint32_t colour, float alpha) const;
    void DrawTiled(int32_t frame, float x, float y, float xscale, float yscale, bool htiled, bool vtiled,
                   float areaX, float areaY, float areaWidth, float areaHeight, uint32_t colour,
                   float alpha) const;

    int32_t bboxMode = 0;
    int32_t bboxLeft = 0; // frame pixels, inclusive
    int32_t bboxTop = 0;
    int32_t bboxRight = 0;
    int32_t bboxBottom = 0;
    int32_t frameCount = 0;
    int32_t width = 1;
    int32_t height = 1;
    int32_t xOrigin = 0;
    int32_t yOrigin = 0;
    int32_t radius = 0;
    bool precise = true; // per-pixel collision tests wanted
    bool masksBuilt = false;
    bool transparent = true;
    bool smooth = false;
    bool preload = true;
    bool maskPerFrame = true;     // else one mask serves every frame
    bool ownsPageEntries = false; // made at run time; else they point into the game data
    std::vector<CollisionMask> masks;
    std::vector<std::unique_ptr<CBitmap32>> frameBitmaps;
    std::vector<int32_t> textureIds; // one per frame bitmap, -1 once freed
    // One per frame, or empty; null for a frame without an entry.
    std::vector<TexturePageEntry*> pageEntries;
    std::vector<TexturePageEntry> ownedEntries;
    std::vector<uint32_t> pageEntryOffsets; // of a game-data sprite, until resolved
    const char* name = nullptr;             // the list's copy
    int32_t index = 0;
    int32_t kind = SPRITE_KIND_BITMAP;
    bool fromGameData = false; // read from a SPRT record
    std::unique_ptr<VectorSpriteData> vector;
    std::unique_ptr<SkeletonRecord> skeleton;
    // The skeleton of a kind-2 sprite that loaded; null when its texts were refused.
    std::unique_ptr<CSkeletonSprite> skeletonSprite;
};

// Every test walks only the boxes' intersection and stops at the first solid pixel.
bool PreciseCollision(const CSprite* a, const SpritePlacement& placeA, const CSprite* b,
                      const SpritePlacement& placeB);

// The sprite list.
// Empties the list (before the chunk walk; tests).
void Sprite_Init();
// The SPRT chunk: a count, then the container offsets of the records (0
// leaves a slot empty). False when the chunk or a record does not fit.
bool Sprite_Load(const ChunkData& sprt);
// After the TPAG chunk is read: every game-data frame gets its entry; false
// when a frame names an offset that is not a TPAG record.
bool Sprite_ResolvePageEntries();
int32_t Sprite_Count();
bool Sprite_Exists(int32_t index);
// The sprite of an index, null out of range or for an empty slot.
CSprite* Sprite_Data(int32_t index);
// The name of a filled slot, else "<undefined>".
const char* Sprite_Name(int32_t index);
// The lowest filled slot of that exact name, else -1.
int32_t Sprite_Find(const char* name);
// Appends a slot holding the sprite, named "__newsprite<index>"; answers its index.
int32_t Sprite_Add(CSprite* sprite);
// A new slot holding an empty sprite; answers its index.
int32_t Sprite_AddEmpty();
// Gives up the last slot (a failed load into a slot just added).
void Sprite_RemoveLast();
// Empties a filled slot for good; false for an index that holds no sprite.
bool Sprite_Delete(int32_t index);
// The sprite of a slot in range, a new empty one when the slot is empty;
// null out of range.
CSprite* Sprite_Fill(int32_t index);
// The list's index and name stored in the sprite again (a load clears them).
void Sprite_StoreIdentity(int32_t index);

// Run-time sprites (SpriteRunTime.cpp). Names starting "http://" or
// "https://" (case counts) are loaded over HTTP: the slot is answered at once
// and the image fills it with an "Image Loaded" event. Files are looked up in
// the save area, then beside the game.
int32_t Sprite_Add(const char* fileName, const SpriteLoadOptions& options);
bool Sprite_Replace(int32_t index, const char* fileName, const SpriteLoadOptions& options);
// No URLs; the image's alpha is kept.
int32_t Sprite_AddAlpha(const char* fileName, const SpriteLoadOptions& options);
bool Sprite_ReplaceAlpha(int32_t index, const char* fileName, const SpriteLoadOptions& options);
int32_t Sprite_Duplicate(int32_t index);
bool Sprite_Assign(int32_t destination, int32_t source);
// Write a frame, or every frame side by side, as a PNG file (write rule).
void Sprite_Save(int32_t index, int32_t frame, const char* fileName);
void Sprite_SaveStrip(int32_t index, const char* fileName);

// What a URL load remembers until its data arrive: the slot, frames, origin
// and flags (bit 0 precise, bit 1 remove background, bit 2 smooth, bit 3 preload).
struct SpriteUrlLoad
{
    int32_t index;
    int32_t frames;
    int32_t xOrigin, yOrigin;
    uint32_t flags;
};
// The completion of a URL load (its user data a SpriteUrlLoad): the result
// map, the image decoded into the slot when the request succeeded and the
// slot still holds a sprite; answers the "Image Loaded" event.
int32_t Sprite_HttpLoaded(HTTP_REQ_CONTEXT* record, void* userData, int32_t* asyncLoad);
void Sprite_HttpCleanup(HTTP_REQ_CONTEXT* record);

// During graphics start-up: textures and page entries of run-time sprites.
void Sprite_InitTextures();
