#pragma once
// A small writer of the vector format for the tests and the fuzz target's
// starting inputs: shapes of one sub-shape, bitmap items, frames of
// instances and masks, written word by word as the reader takes them.

#include <array>
#include <bit>
#include <cstdint>
#include <variant>
#include <vector>

namespace vectortest
{

using Rgba = std::array<uint8_t, 4>;
// a, c, tx / b, d, ty / unused.
using Matrix3 = std::array<float, 9>;
constexpr Matrix3 kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};

struct Fill
{
    int32_t type = 1;
    Rgba colour{};
    int32_t gradientKind = 0;
    Matrix3 matrix = kIdentity;
    std::vector<std::pair<uint8_t, Rgba>> stops{};
    int32_t bitmapFillKind = 1;
    int32_t bitmapId = 0;
};

struct Part
{
    std::vector<float> vertices{}; // x, y pairs
    std::vector<uint32_t> triangles{};
    std::vector<uint32_t> fringeEdges{};
    std::vector<float> fringeOffsets{};
};

struct Mesh
{
    int32_t fillStyle = 0;
    int32_t lineStyle = -1;
    Part fill{}, line{};
};

struct Shape
{
    int32_t id = 1;
    std::vector<Fill> fills{};
    std::vector<Rgba> lines{};
    std::vector<Mesh> meshes{};
};

struct Bitmap
{
    int32_t id = 1;
    int32_t kind = 6;
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> image{}, alpha{}, palette{};
};

// An item of a type the reader keeps empty.
struct OtherItem
{
    int32_t type = 9;
};

struct Instance
{
    int32_t flag = 1;
    uint32_t item = 0;
    int32_t depth = 1;
    int32_t clipDepth = 0;
    std::array<int32_t, 4> multiply = {256, 256, 256, 256}; // R, G, B, A
    std::array<int32_t, 4> add = {};
    Matrix3 matrix = kIdentity;
};

struct Sprite
{
    int32_t version = 6; // 4 writes a head word without bit 31
    std::vector<uint8_t> jpegTables{};
    std::vector<std::variant<Shape, Bitmap, OtherItem>> items{};
    std::array<float, 4> bounds = {0, 0, 0, 0}; // left, right, top, bottom, twentieths of a pixel
    std::vector<std::vector<Instance>> frames{};
    int32_t maskWidth = 0, maskHeight = 0;
    std::vector<std::vector<uint8_t>> masks{}; // run bytes
};

class Writer
{
  public:
    std::vector<uint8_t> bytes;

    void Word(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(value >> (8 * i)));
    }
    void Float(float value) { Word(std::bit_cast<uint32_t>(value)); }
    void Colour(const Rgba& c) { bytes.insert(bytes.end(), c.begin(), c.end()); }
    void Padded(const std::vector<uint8_t>& data)
    {
        bytes.insert(bytes.end(), data.begin(), data.end());
        Pad();
    }
    void Pad()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    void Floats(const std::vector<float>& values)
    {
        for (float v : values)
            Float(v);
    }
    void Words(const std::vector<uint32_t>& values)
    {
        for (uint32_t v : values)
            Word(v);
    }
    void Matrix(const Matrix3& m)
    {
        for (float v : m)
            Float(v);
    }
};

inline void WriteFill(Writer& w, const Fill& fill)
{
    w.Word(uint32_t(fill.type));
    if (fill.type == 1) w.Colour(fill.colour);
    if (fill.type == 2)
    {
        w.Word(uint32_t(fill.gradientKind));
        w.Matrix(fill.matrix);
        w.Word(uint32_t(fill.stops.size()));
        for (const auto& [ratio, colour] : fill.stops)
        {
            w.Word(ratio);
            w.Colour(colour);
        }
    }
    if (fill.type == 3)
    {
        w.Word(uint32_t(fill.bitmapFillKind));
        w.Word(uint32_t(fill.bitmapId));
        w.Matrix(fill.matrix);
    }
}

inline void WriteMesh(Writer& w, const Mesh& mesh, int32_t version)
{
    w.Word(0);
    w.Word(uint32_t(mesh.fillStyle));
    w.Word(uint32_t(mesh.lineStyle));
    w.Word(uint32_t(mesh.fill.vertices.size() / 2));
    w.Word(0); // pairs
    w.Word(uint32_t(mesh.fill.triangles.size() / 3));
    w.Word(uint32_t(mesh.line.vertices.size() / 2));
    w.Word(uint32_t(mesh.line.triangles.size() / 3));
    if (version >= 5)
    {
        w.Word(uint32_t(mesh.fill.fringeEdges.size() / 2));
        w.Word(uint32_t(mesh.fill.fringeOffsets.size() / 2));
    }
    if (version >= 6)
    {
        w.Word(uint32_t(mesh.line.fringeEdges.size() / 2));
        w.Word(uint32_t(mesh.line.fringeOffsets.size() / 2));
    }
    w.Floats(mesh.fill.vertices);
    w.Words(mesh.fill.triangles);
    w.Floats(mesh.line.vertices);
    w.Words(mesh.line.triangles);
    if (version >= 5)
    {
        w.Words(mesh.fill.fringeEdges);
        w.Floats(mesh.fill.fringeOffsets);
    }
    if (version >= 6)
    {
        w.Words(mesh.line.fringeEdges);
        w.Floats(mesh.line.fringeOffsets);
    }
}

inline void WriteItem(Writer& w, const Shape& shape, int32_t version)
{
    w.Word(1);
    w.Word(uint32_t(shape.id));
    for (int i = 0; i < 4; ++i)
        w.Float(0);
    w.Word(1); // one sub-shape
    w.Word(uint32_t(shape.fills.size()));
    w.Word(uint32_t(shape.lines.size()));
    w.Word(uint32_t(shape.meshes.size()));
    for (const Fill& fill : shape.fills)
        WriteFill(w, fill);
    for (const Rgba& line : shape.lines)
        w.Colour(line);
    for (const Mesh& mesh : shape.meshes)
        WriteMesh(w, mesh, version);
}

inline void WriteItem(Writer& w, const Bitmap& bitmap, int32_t)
{
    w.Word(2);
    w.Word(uint32_t(bitmap.id));
    w.Word(uint32_t(bitmap.kind));
    w.Word(bitmap.width);
    w.Word(bitmap.height);
    w.Word(uint32_t(bitmap.image.size()));
    w.Word(uint32_t(bitmap.alpha.size()));
    w.Word(uint32_t(bitmap.palette.size()));
    std::vector<uint8_t> parts = bitmap.image;
    parts.insert(parts.end(), bitmap.alpha.begin(), bitmap.alpha.end());
    parts.insert(parts.end(), bitmap.palette.begin(), bitmap.palette.end());
    w.Padded(parts);
}

inline void WriteItem(Writer& w, const OtherItem& other, int32_t)
{
    w.Word(uint32_t(other.type));
    w.Word(0);
}

inline void WriteInstance(Writer& w, const Instance& instance)
{
    w.Word(uint32_t(instance.flag));
    w.Word(instance.item);
    w.Word(uint32_t(instance.depth));
    w.Word(uint32_t(instance.clipDepth));
    for (int32_t m : instance.multiply)
        w.Word(uint32_t(m));
    for (int32_t a : instance.add)
        w.Word(uint32_t(a));
    for (int i = 0; i < 4; ++i)
        w.Float(0);
    w.Matrix(instance.matrix);
}

inline std::vector<uint8_t> Write(const Sprite& sprite)
{
    Writer w;
    const auto tables = uint32_t(sprite.jpegTables.size());
    if (sprite.version == 4)
        w.Word(tables);
    else
    {
        w.Word(0x80000000u | tables);
        w.Word(uint32_t(sprite.version));
    }
    if (tables > 0) w.Padded(sprite.jpegTables);
    w.Word(uint32_t(sprite.items.size()));
    for (const auto& item : sprite.items)
        std::visit([&](const auto& i) { WriteItem(w, i, sprite.version); }, item);
    w.Word(0);
    w.Word(uint32_t(sprite.frames.size()));
    for (float b : sprite.bounds)
        w.Float(b);
    w.Word(uint32_t(sprite.masks.size()));
    w.Word(uint32_t(sprite.maskWidth));
    w.Word(uint32_t(sprite.maskHeight));
    for (const std::vector<Instance>& frame : sprite.frames)
    {
        w.Word(uint32_t(frame.size()));
        for (float b : sprite.bounds)
            w.Float(b);
        for (const Instance& instance : frame)
            WriteInstance(w, instance);
    }
    for (const std::vector<uint8_t>& runs : sprite.masks)
    {
        w.Word(uint32_t(runs.size()));
        w.Padded(runs);
    }
    return w.bytes;
}

// A rectangle from (left, top) to (right, bottom) in twentieths of a pixel:
// two triangles and, around it, four fringe edges whose outer vertices lie
// one unit outward on both axes.
inline Part Rectangle(float left, float top, float right, float bottom)
{
    Part part;
    part.vertices = {left, top, right, top, right, bottom, left, bottom};
    part.triangles = {0, 1, 2, 0, 2, 3};
    part.fringeEdges = {0, 1, 1, 2, 2, 3, 3, 0};
    part.fringeOffsets = {-1, -1, 1, -1, 1, 1, -1, 1};
    return part;
}

inline Shape SolidRectangle(int32_t id, Rgba colour, float left, float top, float right, float bottom)
{
    Shape shape;
    shape.id = id;
    shape.fills = {Fill{.type = 1, .colour = colour}};
    shape.meshes = {Mesh{.fillStyle = 0, .fill = Rectangle(left, top, right, bottom)}};
    return shape;
}

// `frames` frames without instances and `masks` masks of width x height, each
// of `runBytes` run bytes (by default one): a few words that announce
// width x height bytes a mask.
inline Sprite MaskedFrames(size_t frames, size_t masks, int32_t width, int32_t height, size_t runBytes = 1)
{
    Sprite sprite;
    sprite.frames.resize(frames);
    sprite.maskWidth = width;
    sprite.maskHeight = height;
    sprite.masks.assign(masks, std::vector<uint8_t>(runBytes, 0x80));
    return sprite;
}

// Masks that a handful of bytes would have take gigabytes: one of the
// largest edges in 76 bytes, four of 16128 x 16256 and forty of the largest
// edges, each mask with a frame.
inline std::vector<std::vector<uint8_t>> OversizedMaskInputs()
{
    return {Write(MaskedFrames(1, 1, 16384, 16384)), Write(MaskedFrames(4, 4, 16128, 16256)),
            Write(MaskedFrames(40, 40, 16384, 16384))};
}

} // namespace vectortest
