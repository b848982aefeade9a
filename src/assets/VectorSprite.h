#pragma once
// Vector sprites: triangulated shapes placed per frame by instance records,
// read from the vector format (little-endian, one 32-bit word per element).
// The reader is bounded: every count and size is checked against the words
// that remain before anything is read or allocated, and any index that
// drawing follows is checked against what it indexes, so game data and
// user-writable files go through the same checks.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/Sprite.h"
#include "graphics/Matrix.h"

// Anything larger is refused by the reader.
constexpr uint32_t kVectorMaxVertices = 65536;

// A mask is width x height bytes and takes only a few words to announce, so
// the reader bounds what the masks may take: no more masks than frames (no
// frame would use the rest), each edge within the sprite's record (for a
// file, which has none, within the largest edge a record may give), and all
// masks together within the decode limit for the bytes read.
struct VectorMaskLimit
{
    int32_t width = kSpriteMaxEdge, height = kSpriteMaxEdge;
};

enum VectorFillType : int32_t
{
    kVectorFillNone = 0,
    kVectorFillSolid = 1,
    kVectorFillGradient = 2,
    kVectorFillBitmap = 3,
};

enum VectorItemType : int32_t
{
    kVectorItemEmpty = 0,
    kVectorItemShape = 1,
    kVectorItemBitmap = 2,
};

struct VectorGradient
{
    int32_t kind = 0; // 0 linear, 1 radial
    Matrix44 matrix{};
    std::vector<uint8_t> ratios;
    std::vector<uint32_t> colours; // ARGB
    int32_t textureId = -1;
};

struct VectorFillStyle
{
    int32_t type = kVectorFillNone;
    uint32_t colour = 0; // solid, ARGB
    VectorGradient gradient;
    int32_t bitmapFillKind = 0; // 0 and 2 repeat, 1 and 3 clamp
    int32_t bitmapId = 0;
    int32_t bitmapItem = -1; // the earlier bitmap item of that id, -1 when none
    Matrix44 bitmapMatrix{};
};

// One triangulated part: fill or outline, with its fringe.
struct VectorMeshPart
{
    std::vector<float> vertices;       // x, y pairs, twentieths of a pixel
    std::vector<uint16_t> triangles;   // index triples, each below the vertex count
    std::vector<uint16_t> fringeEdges; // index pairs, each below both counts
    std::vector<float> fringeOffsets;  // x, y pairs, one per outer vertex
};

struct VectorMesh
{
    int32_t fillStyle = -1; // negative: no fill
    int32_t lineStyle = -1; // negative: no outline
    VectorMeshPart fill, line;
};

struct VectorSubShape
{
    std::vector<VectorFillStyle> fillStyles;
    std::vector<uint32_t> lineColours; // ARGB
    std::vector<VectorMesh> meshes;
};

struct VectorItem
{
    int32_t type = kVectorItemEmpty;
    int32_t id = 0;
    float bounds[4] = {};
    std::vector<VectorSubShape> subShapes;
    // Bitmap items: the kind and the three parts, which stay in the data.
    int32_t bitmapKind = 0;
    uint32_t width = 0, height = 0;
    const uint8_t* image = nullptr;
    const uint8_t* alpha = nullptr;
    const uint8_t* palette = nullptr;
    size_t imageSize = 0, alphaSize = 0, paletteSize = 0;
    int32_t textureId = -1;
};

struct VectorInstance
{
    int32_t flag = 0;  // 0: draws nothing
    int32_t item = -1; // below the item count, else -1 (draws nothing)
    int32_t depth = 0;
    int32_t clipDepth = 0;                      // 0: not a clipping shape
    int32_t multiply[4] = {256, 256, 256, 256}; // B, G, R, A, 0..256
    int32_t add[4] = {};                        // B, G, R, A
    Matrix44 matrix{};
};

struct VectorFrame
{
    float left = 0, right = 0, top = 0, bottom = 0; // pixels
    std::vector<VectorInstance> instances;
};

struct VectorMaskRuns
{
    const uint8_t* runs = nullptr;
    int32_t count = 0;
};

struct VectorSpriteData
{
    std::vector<uint8_t> ownedBytes; // the read bytes, when the sprite keeps its own copy
    int32_t version = 4;
    const uint8_t* jpegTables = nullptr; // shared tables, in place
    size_t jpegTablesSize = 0;
    std::vector<VectorItem> items;
    std::vector<VectorFrame> frames;
    float left = 0, right = 0, top = 0, bottom = 0; // timeline bounds, pixels
    int32_t maskWidth = 0, maskHeight = 0;
    std::vector<VectorMaskRuns> masks;
};

// The colours a frame is drawn with: the draw colour and the fringe colour
// (the draw colour at alpha 0), both ARGB.
struct VectorDrawColours
{
    uint32_t draw = 0xFFFFFFFFu;
    uint32_t fringe = 0x00FFFFFFu;
};

// The colour transform of an instance: each ARGB byte (B, G, R, A) with the
// instance's multiply (0..256) and add. Solid fills and lines blend the style
// colour with the draw colour first; textured fills take the draw colour.
uint32_t VectorColour_Solid(uint32_t style, uint32_t draw, const VectorInstance& instance);
uint32_t VectorColour_Textured(uint32_t draw, const VectorInstance& instance);

// Reads the vector format from size bytes; null, with the reason in `error`,
// when anything does not fit, indexes beyond its list or asks for masks
// beyond `limit`. The result points into the data for the JPEG tables,
// bitmap parts and mask runs.
std::unique_ptr<VectorSpriteData> VectorSprite_Read(const uint8_t* data, size_t size, std::string& error,
                                                    VectorMaskLimit limit = {});

// The 4 x 4 matrix of a stored 3 x 3 one (a, c, tx / b, d, ty / unused).
Matrix44 VectorSprite_MatrixFrom3x3(const float stored[9]);

// Textures (VectorSpriteTextures.cpp).
// A little-endian word of the bytes R, G, B, A as a device ARGB word.
uint32_t VectorColour_FromRgba(uint32_t word);
uint32_t VectorGradient_ColourAt(const VectorGradient& gradient, int32_t position);
// The pixels of a gradient's texture (ARGB words): 256 x 1 linear, 64 x 64
// radial; empty for other kinds.
std::vector<uint32_t> VectorGradient_Pixels(const VectorGradient& gradient, uint32_t& width,
                                            uint32_t& height);
void VectorGradient_CreateTexture(VectorGradient& gradient);
// The decoded pixels of a bitmap item (ARGB words), empty when its kind has
// none or the image does not decode; false when the item's sizes do not fit
// its parts or a palette index lies beyond the palette.
bool VectorBitmap_Decode(const VectorItem& item, const uint8_t* jpegTables, size_t jpegTablesSize,
                         std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height);
bool VectorBitmap_CreateTexture(VectorItem& item, const uint8_t* jpegTables, size_t jpegTablesSize);
void VectorSprite_FreeTextures(VectorSpriteData& data);
