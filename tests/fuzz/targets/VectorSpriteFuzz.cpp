// Vector sprite data as game data and .zxs files hand it over: the bounded
// reader, the gradient and bitmap textures and the sprite's size and masks.
// A sprite that loads holds only indices within what they index and masks of
// its size. The starting inputs come from the tests' vector writer, one of
// them with damaged PNG bitmaps and one with bitmaps past the decode limit;
// masks beyond the bounds are among the inputs it must refuse.

#include "assets/Sprite.h"
#include "assets/VectorSprite.h"
#include "tests/assets/ImageFixtures.h"
#include "tests/assets/VectorSpriteWriter.h"
#include "tests/fuzz/FuzzTarget.h"

namespace
{

using fuzz::Bytes;
using namespace vectortest;

void CheckPart(const VectorMeshPart& part)
{
    const size_t vertices = part.vertices.size() / 2;
    for (uint16_t index : part.triangles)
        fuzz::Check(index < vertices);
    for (uint16_t index : part.fringeEdges)
        fuzz::Check(index < vertices && index < part.fringeOffsets.size() / 2);
}

void CheckSprite(const CSprite& sprite)
{
    const VectorSpriteData& data = *sprite.vector;
    for (const VectorItem& item : data.items)
        for (const VectorSubShape& sub : item.subShapes)
        {
            for (const VectorFillStyle& style : sub.fillStyles)
                fuzz::Check(style.bitmapItem < int32_t(data.items.size()));
            for (const VectorMesh& mesh : sub.meshes)
            {
                CheckPart(mesh.fill);
                CheckPart(mesh.line);
            }
        }
    for (const VectorFrame& frame : data.frames)
        for (const VectorInstance& instance : frame.instances)
            fuzz::Check(instance.item < int32_t(data.items.size()));
    for (const CollisionMask& mask : sprite.masks)
        fuzz::Check(mask.bytes.size() == size_t(sprite.width) * size_t(sprite.height));
}

bool ReadVectorSprite(const uint8_t* data, size_t size)
{
    return fuzz::Quietly(
        [&]
        {
            auto bytes = fuzz::ExactCopy(data, size);
            CSprite sprite;
            const bool read = sprite.LoadVectorData(bytes.get(), size, 1, 2);
            if (read) CheckSprite(sprite);
            return read;
        });
}

std::vector<Bytes> VectorSeeds()
{
    Shape square = SolidRectangle(1, {255, 0, 0, 255}, 0, 0, 200, 200);
    square.lines = {{0, 0, 255, 255}};
    square.meshes[0].lineStyle = 0;
    square.meshes[0].line = Rectangle(-10, -10, 210, 210);
    Shape gradient = SolidRectangle(2, {}, 0, 0, 100, 100);
    gradient.fills = {Fill{.type = 2, .gradientKind = 1, .stops = {{0, {1, 2, 3, 4}}, {255, {5, 6, 7, 8}}}},
                      Fill{.type = 3, .bitmapId = 7}};
    gradient.meshes.push_back(Mesh{.fillStyle = 1, .fill = Rectangle(0, 0, 10, 10)});
    const Bitmap palette{.id = 7,
                         .kind = 5,
                         .width = 2,
                         .height = 2,
                         .image = {0, 1, 0, 0, 1, 0, 0, 0},
                         .palette = {1, 2, 3, 4, 5, 6, 7, 8}};
    const Bitmap raw{.id = 8, .kind = 6, .width = 1, .height = 1, .image = {1, 2, 3, 4}};

    Sprite full;
    full.items = {square, palette, gradient, raw, OtherItem{}};
    full.bounds = {0, 200, 0, 200};
    full.frames = {{Instance{.item = 0, .depth = 1, .clipDepth = 3}, Instance{.item = 2, .depth = 2}},
                   {Instance{.item = 9}}};
    full.maskWidth = 3;
    full.maskHeight = 2;
    full.masks = {{0x82, 0x01, 0x80}, {0x85}};
    Sprite old = full;
    old.version = 4;
    old.masks = {};
    Sprite tables;
    tables.jpegTables = {0xFF, 0xD8, 0xFF, 0xD9};
    tables.items = {Bitmap{.kind = 0, .width = 1, .height = 1, .image = {0xFF, 0xD8, 0xFF, 0xD9}}};
    // Bitmaps of PNGs whose one chunk declares nearly 2 GB: left empty.
    Sprite damaged;
    for (const char* type : fixtures::kUnreadPngChunks)
        damaged.items.push_back(Bitmap{.id = int32_t(damaged.items.size()),
                                       .kind = 3,
                                       .width = 1,
                                       .height = 1,
                                       .image = fixtures::PngWithHugeChunk(type)});
    // Bitmaps of a GIF, a JPEG and a PNG that would decode past the decode limit: left empty.
    Sprite bombs;
    for (const auto& [kind, image] : {std::pair{4, fixtures::GifScreenBomb(16384, 16384)},
                                      std::pair{1, fixtures::JpegArithmeticBomb(16384, 16384)},
                                      std::pair{3, fixtures::PngOneBitBomb(8192)}})
        bombs.items.push_back(Bitmap{.id = int32_t(bombs.items.size()), .kind = kind, .image = image});
    return {Write(full), Write(old), Write(tables), Write(damaged), Write(bombs)};
}

const fuzz::Registration kTargets{
    {"vector_sprites", ReadVectorSprite, VectorSeeds, OversizedMaskInputs},
};

} // namespace
