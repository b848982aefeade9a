// The reader of the vector format. A cursor over the words checks before
// every read that it fits; a count is taken only when the elements it
// announces fit in what is left, so nothing is allocated for data that is
// not there. The first fault ends the read and names itself.

#include <bit>
#include <cstring>

#include "assets/VectorSprite.h"
#include "lib/DecodeLimit.h"

namespace
{

// One instance as ReadInstance takes it: 4 leading words, 4 multiply, 4 add, 4 skipped and 9 for
// the matrix. ReadTimeline multiplies by this before it resizes, so it must change together with
// ReadInstance.
constexpr size_t kInstanceWords = 25;

// A failure sticks: once ok_ is false, Word and Count return 0 and Bytes returns null, so callers
// may read on and test Ok later. The bytes and the error string are borrowed and must outlive the
// cursor.
class WordCursor
{
  public:
    WordCursor(const uint8_t* data, size_t size, std::string& error) : data_(data), size_(size), error_(error)
    {
    }

    bool Ok() const { return ok_; }
    size_t Size() const { return size_; }
    // at_ stays at or below size_, so the subtraction cannot wrap. A tail of 1 to 3 bytes counts
    // as no word: 10 bytes with at_ at 4 leave 6 / 4 = 1.
    size_t WordsLeft() const { return (size_ - at_) / 4; }

    bool Fail(const char* why)
    {
        // Reads after a failure fail in turn, so the message already there is kept. The false
        // result lets a check end in one return statement.
        if (ok_) error_ = why;
        ok_ = false;
        return false;
    }

    uint32_t Word()
    {
        if (!ok_ || WordsLeft() == 0)
        {
            Fail("the data ends early");
            return 0;
        }
        uint32_t value;
        // memcpy works at any alignment of data_; the value is taken in the machine's own byte
        // order.
        std::memcpy(&value, data_ + at_, 4);
        at_ += 4;
        return value;
    }
    int32_t Int() { return int32_t(Word()); }
    float Float() { return std::bit_cast<float>(Word()); }

    // A count of elements of wordsEach words that must fit in what is left.
    uint32_t Count(size_t wordsEach, const char* what)
    {
        const uint32_t count = Word();
        // The product is formed in 64 bits: 0x80000000 elements of 2 words would wrap to 0 in 32
        // bits and pass. A rejected count comes back as 0, so a resize with it makes an empty
        // vector.
        if (ok_ && uint64_t{count} * wordsEach > WordsLeft()) Fail(what);
        return ok_ ? count : 0;
    }

    // count bytes in place, then the cursor moves on to the next word.
    const uint8_t* Bytes(uint64_t count, const char* what)
    {
        if (!ok_) return nullptr;
        // Compared with the room left instead of being added to at_ first, a sum that a huge count
        // could wrap.
        if (count > size_ - at_)
        {
            Fail(what);
            return nullptr;
        }
        const uint8_t* start = data_ + at_;
        at_ += size_t(count);
        // Padding is counted from the start of the data: at_ of 10 goes to 12. Where the data ends
        // unpadded, the minimum stops the cursor at size_, which WordsLeft depends on.
        at_ = std::min(size_, (at_ + 3) & ~size_t{3});
        return start;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
    bool ok_ = true;
    std::string& error_;
};

// All nine floats are consumed although the last three have no place in the result; otherwise the
// next read would start inside the matrix.
Matrix44 ReadMatrix(WordCursor& in)
{
    float stored[9];
    for (float& f : stored)
        f = in.Float();
    return VectorSprite_MatrixFrom3x3(stored);
}

void ReadGradient(WordCursor& in, VectorGradient& gradient)
{
    gradient.kind = in.Int();
    gradient.matrix = ReadMatrix(in);
    // A stop is two words, ratio then colour. Only the low byte of the ratio word is kept, giving
    // the 0 to 255 scale that VectorGradient_ColourAt works on.
    const uint32_t stops = in.Count(2, "gradient stops beyond the data");
    gradient.ratios.resize(stops);
    gradient.colours.resize(stops);
    for (uint32_t i = 0; i < stops; ++i)
    {
        gradient.ratios[i] = uint8_t(in.Word());
        gradient.colours[i] = VectorColour_FromRgba(in.Word());
    }
}

// The earlier bitmap item of that id, or -1.
int32_t FindBitmapItem(const std::vector<VectorItem>& items, int32_t id)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].type == kVectorItemBitmap && items[i].id == id) return int32_t(i);
    return -1;
}

// The type word decides how many words follow: 1 for a solid colour, 11 for a bitmap, and 11 plus
// 2 per stop for a gradient.
void ReadFillStyle(WordCursor& in, VectorFillStyle& style, const std::vector<VectorItem>& items)
{
    style.type = in.Int();
    switch (style.type)
    {
    case kVectorFillSolid:
        style.colour = VectorColour_FromRgba(in.Word());
        break;
    case kVectorFillGradient:
        ReadGradient(in, style.gradient);
        break;
    case kVectorFillBitmap:
        style.bitmapFillKind = in.Int();
        style.bitmapId = in.Int();
        style.bitmapMatrix = ReadMatrix(in);
        style.bitmapItem = FindBitmapItem(items, style.bitmapId);
        break;
    default:
        // An unknown type takes no further words, so the next style is read straight after it.
        style.type = kVectorFillNone;
        break;
    }
}

// Counts of one mesh part, in the order of its arrays.
struct PartCounts
{
    uint32_t vertices = 0, triangles = 0, fringeEdges = 0, fringeOffsets = 0;
};

// The count is tested before the vector is allocated; one that does not fit, or a cursor that has
// already failed, gives an empty vector.
std::vector<float> ReadFloats(WordCursor& in, uint64_t count)
{
    std::vector<float> values(in.Ok() && count <= in.WordsLeft() ? size_t(count) : 0);
    for (float& v : values)
        v = in.Float();
    if (values.size() != count) in.Fail("an array beyond the data");
    return values;
}

// count indices, each below `limit`.
std::vector<uint16_t> ReadIndices(WordCursor& in, uint64_t count, uint32_t limit, const char* what)
{
    std::vector<uint16_t> indices(in.Ok() && count <= in.WordsLeft() ? size_t(count) : 0);
    if (indices.size() != count) in.Fail("an array beyond the data");
    for (uint16_t& index : indices)
    {
        const uint32_t value = in.Word();
        // An index fills a whole word in the data but is kept in 16 bits, which holds its value
        // only while limit is at most 65536. A limit of 0 rejects any index. After a bad one the
        // loop runs on over zeros, and VectorSprite_Read drops the sprite.
        if (value >= limit) in.Fail(what);
        index = uint16_t(value);
    }
    return indices;
}

bool CheckVertexCount(WordCursor& in, uint32_t count)
{
    return count <= kVectorMaxVertices || in.Fail("more vertices than a mesh may hold");
}

// The header is 8 words, 10 from version 5 and 12 from version 6. The arrays follow in a fixed
// order without markers, so the order of the reads below is the format itself.
void ReadMesh(WordCursor& in, int32_t version, VectorMesh& mesh)
{
    in.Word();
    mesh.fillStyle = in.Int();
    mesh.lineStyle = in.Int();
    PartCounts fill, line;
    fill.vertices = in.Word();
    const uint32_t pairs = in.Word();
    fill.triangles = in.Word();
    line.vertices = in.Word();
    line.triangles = in.Word();
    // Earlier versions lack these words; the counts then stay 0 and the fringe reads below consume
    // nothing.
    if (version >= 5)
    {
        fill.fringeEdges = in.Word();
        fill.fringeOffsets = in.Word();
    }
    if (version >= 6)
    {
        line.fringeEdges = in.Word();
        line.fringeOffsets = in.Word();
    }
    // This comes before the arrays because the counts serve as limits for the 16-bit indices.
    if (!CheckVertexCount(in, fill.vertices) || !CheckVertexCount(in, line.vertices) ||
        !CheckVertexCount(in, fill.fringeOffsets) || !CheckVertexCount(in, line.fringeOffsets))
        return;
    mesh.fill.vertices = ReadFloats(in, uint64_t{fill.vertices} * 2);
    // Read only to move the cursor; without it the fill triangles would be taken from these
    // floats.
    ReadFloats(in, uint64_t{pairs} * 2);
    mesh.fill.triangles = ReadIndices(in, uint64_t{fill.triangles} * 3, fill.vertices,
                                      "a fill triangle index beyond its vertices");
    mesh.line.vertices = ReadFloats(in, uint64_t{line.vertices} * 2);
    mesh.line.triangles = ReadIndices(in, uint64_t{line.triangles} * 3, line.vertices,
                                      "a line triangle index beyond its vertices");
    // An edge index must lie below both counts, hence the smaller: 10 vertices and 8 offsets admit
    // 0 to 7. The offsets come after the edges in the data, so the limit uses the header's count,
    // not the size of a vector that is still unread.
    mesh.fill.fringeEdges =
        ReadIndices(in, uint64_t{fill.fringeEdges} * 2, std::min(fill.vertices, fill.fringeOffsets),
                    "a fill fringe index beyond its vertices");
    mesh.fill.fringeOffsets = ReadFloats(in, uint64_t{fill.fringeOffsets} * 2);
    mesh.line.fringeEdges =
        ReadIndices(in, uint64_t{line.fringeEdges} * 2, std::min(line.vertices, line.fringeOffsets),
                    "a line fringe index beyond its vertices");
    mesh.line.fringeOffsets = ReadFloats(in, uint64_t{line.fringeOffsets} * 2);
}

void ReadShape(WordCursor& in, int32_t version, VectorItem& item, const std::vector<VectorItem>& items)
{
    for (float& bound : item.bounds)
        bound = in.Float();
    item.subShapes.resize(in.Count(3, "more sub-shapes than the data holds"));
    for (VectorSubShape& sub : item.subShapes)
    {
        // A count read before the data ended is not taken either.
        const uint32_t fills = in.Word(), lines = in.Word(), meshes = in.Word();
        // These are the least words each can take: 1 for a fill's type, 1 for a line colour, 8 for
        // a mesh header. Two fills, one line and one mesh need at least 11. Longer fills and the
        // mesh arrays are checked again as they are read.
        if (!in.Ok() || uint64_t{fills} + lines + uint64_t{meshes} * 8 > in.WordsLeft())
        {
            in.Fail("more styles or meshes than the data holds");
            return;
        }
        sub.fillStyles.resize(fills);
        for (VectorFillStyle& style : sub.fillStyles)
            ReadFillStyle(in, style, items);
        sub.lineColours.resize(lines);
        for (uint32_t& colour : sub.lineColours)
            colour = VectorColour_FromRgba(in.Word());
        sub.meshes.resize(meshes);
        for (VectorMesh& mesh : sub.meshes)
            ReadMesh(in, version, mesh);
        if (!in.Ok()) return;
    }
}

void ReadBitmap(WordCursor& in, VectorItem& item)
{
    item.bitmapKind = in.Int();
    item.width = in.Word();
    item.height = in.Word();
    item.imageSize = in.Word();
    item.alphaSize = in.Word();
    item.paletteSize = in.Word();
    // The three parts lie back to back, padded only after the last, so one check covers their sum,
    // made in 64 bits. With sizes 5, 3 and 4, alpha starts at byte 5 and the palette at byte 8.
    // The pointers stay inside the caller's data.
    const uint8_t* parts = in.Bytes(uint64_t{item.imageSize} + item.alphaSize + item.paletteSize,
                                    "bitmap parts larger than the data");
    if (parts == nullptr) return;
    item.image = parts;
    item.alpha = parts + item.imageSize;
    item.palette = item.alpha + item.alphaSize;
}

void ReadItems(WordCursor& in, VectorSpriteData& sprite)
{
    // Sized once before the loop: ReadShape holds a reference to one item and to the whole vector,
    // and growing it meanwhile would invalidate both.
    sprite.items.resize(in.Count(2, "more items than the data holds"));
    for (VectorItem& item : sprite.items)
    {
        item.type = in.Int();
        item.id = in.Int();
        // A bitmap has to come before the shapes that use it, since fill styles look it up while
        // the shape is read. An item of another type has no payload and still keeps its place, so
        // instance indices do not shift.
        if (item.type == kVectorItemShape)
            ReadShape(in, sprite.version, item, sprite.items);
        else if (item.type == kVectorItemBitmap)
            ReadBitmap(in, item);
        else
            item.type = kVectorItemEmpty;
        if (!in.Ok()) return;
    }
}

// The stored values are twentieths: 640 becomes 32. The order is left, right, top, bottom, not
// corner by corner.
void ReadBounds(WordCursor& in, float& left, float& right, float& top, float& bottom)
{
    left = in.Float() * 0.05f;
    right = in.Float() * 0.05f;
    top = in.Float() * 0.05f;
    bottom = in.Float() * 0.05f;
}

void ReadInstance(WordCursor& in, size_t itemCount, VectorInstance& instance)
{
    instance.flag = in.Int();
    const uint32_t item = in.Word();
    // The comparison is unsigned, so a stored -1 reads as 0xFFFFFFFF and also ends as -1, along
    // with indices past the last item.
    instance.item = item < itemCount ? int32_t(item) : -1;
    instance.depth = in.Int();
    instance.clipDepth = in.Int();
    // Stored R, G, B, A; kept B, G, R, A like the bytes of an ARGB word.
    constexpr int kChannel[4] = {2, 1, 0, 3};
    for (int c : kChannel)
        instance.multiply[c] = in.Int();
    for (int c : kChannel)
        instance.add[c] = in.Int();
    // These four words are dropped, but they count towards kInstanceWords and must be passed to
    // reach the matrix.
    for (int i = 0; i < 4; ++i)
        in.Word();
    instance.matrix = ReadMatrix(in);
}

// The masks are allocated whole when the sprite is built from them, and a
// mask of any size takes a word to announce, so their count and size are
// held to what the frames, the limit and the decode limit allow first.
bool CheckMasks(WordCursor& in, uint32_t maskCount, const VectorSpriteData& sprite, VectorMaskLimit limit)
{
    if (maskCount > in.WordsLeft()) return in.Fail("more masks than the data holds");
    if (maskCount > sprite.frames.size()) return in.Fail("more masks than frames");
    // Masks become the sprite's size.
    if (sprite.maskWidth < 1 || sprite.maskWidth > limit.width || sprite.maskHeight < 1 ||
        sprite.maskHeight > limit.height)
        return in.Fail("a mask size out of range");
    // One byte per pixel: 4 masks of 32 by 32 make 4096. Both sides are known to be at least 1
    // here, so the casts cannot turn a negative size into a huge one.
    const uint64_t maskBytes = uint64_t{maskCount} * uint64_t(sprite.maskWidth) * uint64_t(sprite.maskHeight);
    if (!DecodeLimit_Allows("Vector sprite masks", in.Size(), maskBytes))
        return in.Fail("masks larger than the data may make");
    return true;
}

void ReadTimeline(WordCursor& in, VectorSpriteData& sprite, VectorMaskLimit limit)
{
    in.Word();
    // A frame takes at least 5 words, its instance count and four bounds.
    const uint32_t frames = in.Count(5, "more frames than the data holds");
    ReadBounds(in, sprite.left, sprite.right, sprite.top, sprite.bottom);
    // The mask count and size stand before the frames but are judged after them, because
    // CheckMasks compares the count with the frames read.
    const uint32_t maskCount = in.Word();
    sprite.maskWidth = in.Int();
    sprite.maskHeight = in.Int();
    sprite.frames.resize(frames);
    for (VectorFrame& frame : sprite.frames)
    {
        const uint32_t instances = in.Word();
        ReadBounds(in, frame.left, frame.right, frame.top, frame.bottom);
        if (in.Ok() && uint64_t{instances} * kInstanceWords > in.WordsLeft())
            in.Fail("more instances than the data holds");
        frame.instances.resize(in.Ok() ? instances : 0);
        for (VectorInstance& instance : frame.instances)
            ReadInstance(in, sprite.items.size(), instance);
        if (!in.Ok()) return;
    }
    // Without masks the stored mask size goes unchecked; LoadVectorData uses it only when masks
    // exist.
    if (maskCount == 0 || !CheckMasks(in, maskCount, sprite, limit)) return;
    sprite.masks.resize(maskCount);
    for (VectorMaskRuns& mask : sprite.masks)
    {
        const uint32_t bytes = in.Word();
        mask.runs = in.Bytes(bytes, "mask runs beyond the data");
        mask.count = int32_t(bytes);
        if (!in.Ok()) return;
    }
}

} // namespace

// The stored rows are a, c, tx and b, d, ty; the third row is ignored. For 1, 0, 5, 0, 1, 7 the
// translation lands in m[12] = 5 and m[13] = 7, and z passes through unchanged.
Matrix44 VectorSprite_MatrixFrom3x3(const float stored[9])
{
    Matrix44 m{};
    m.m[0] = stored[0]; // a
    m.m[1] = stored[3]; // b
    m.m[4] = stored[1]; // c
    m.m[5] = stored[4]; // d
    m.m[10] = 1.0f;
    m.m[12] = stored[2]; // tx
    m.m[13] = stored[5]; // ty
    m.m[15] = 1.0f;
    return m;
}

// The result points into data for the JPEG tables, bitmap parts and mask runs, so data must live
// as long as the sprite; LoadVectorCopy sees to that by handing its copy over. On failure the
// half-filled sprite is dropped and error holds the reason.
std::unique_ptr<VectorSpriteData> VectorSprite_Read(const uint8_t* data, size_t size, std::string& error,
                                                    VectorMaskLimit limit)
{
    if (data == nullptr)
    {
        error = "no data";
        return nullptr;
    }
    WordCursor in(data, size, error);
    auto sprite = std::make_unique<VectorSpriteData>();
    const uint32_t head = in.Word();
    uint32_t tablesLength = head;
    // The top bit says that a version word follows, and the other 31 bits are the table length:
    // 0x80000010 means a version, then 16 bytes of tables. Without the bit the version keeps its
    // default.
    if (head & 0x80000000u)
    {
        tablesLength = head & 0x7FFFFFFFu;
        sprite->version = in.Int();
    }
    if (tablesLength > 0)
    {
        sprite->jpegTables = in.Bytes(tablesLength, "JPEG tables larger than the data");
        sprite->jpegTablesSize = tablesLength;
    }
    // Items go first because the timeline checks its instances against their number.
    ReadItems(in, *sprite);
    ReadTimeline(in, *sprite, limit);
    return in.Ok() ? std::move(sprite) : nullptr;
}
