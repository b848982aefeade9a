/*
 * Implements a block of bytes with one position that reads, writes, hex conversion and views
 * share. Writes go through Reserve, which grows owned memory, while reads are bounded by
 * Remaining, so a position outside the block yields nothing. Memory is either owned or borrowed
 * from another stream as a view, and Free treats the two differently. ZDecompressStream combines
 * these parts: it reads a length, views that many bytes of the source and inflates them piece by
 * piece into a new stream.
 */
#include "data/Stream.h"

#include <zlib.h>

#include <bit>
#include <cstring>

#include "core/Console.h"
#include "core/MemoryManager.h"
#include "data/BufferFile.h"

static_assert(std::endian::native == std::endian::little, "streams copy little-endian words as they lie");

namespace
{

// The manager measures blocks in 32 bits.
constexpr int64_t kMaxStreamSize = 0xffff0000LL;

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The -1 for a character that is no hex digit is what makes FromHex drop a pair. Lower case is
// accepted although ToHex writes only upper case.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

CStream::CStream(int64_t initialSize)
{
    // A size outside this range leaves the stream empty rather than failing; the first write can
    // still grow it.
    if (initialSize > 0 && initialSize <= kMaxStreamSize)
    {
        memory_ = static_cast<uint8_t*>(
            MemoryManager::Alloc(static_cast<uint32_t>(initialSize), __FILE__, __LINE__, true));
        size_ = initialSize;
    }
}

CStream::~CStream()
{
    Free();
}

void CStream::Free()
{
    // A view's bytes belong to the source stream, so here they are only forgotten. Clearing view_
    // afterwards lets the stream own memory again.
    if (!view_) MemoryManager::Free(memory_);
    memory_ = nullptr;
    size_ = 0;
    view_ = false;
}

void CStream::Delete()
{
    delete this;
}

int64_t CStream::Remaining() const
{
    // Seek and SetPosition do not clamp, so the position can be negative or past the end; both
    // count as nothing left.
    if (position_ < 0 || position_ >= size_) return 0;
    return size_ - position_;
}

int64_t CStream::Seek(int64_t offset, int origin)
{
    switch (origin)
    {
    case 0:
        position_ = offset;
        break;
    case 1:
        position_ += offset;
        break;
    case 2:
        // The offset is added to the size, so stepping back from the end takes a negative one:
        // size 10 and offset -4 give position 6.
        position_ = size_ + offset;
        break;
    default:
        break;
    }
    return position_;
}

// Room for count bytes at the position: at least doubling, so that the many
// small writes of a text form cost amortised constant time. A view never
// reallocates memory that another stream owns.
bool CStream::Reserve(int64_t count)
{
    if (position_ < 0) return false;
    if (size_ - position_ >= count) return true;
    if (view_) return false;
    int64_t wanted = position_ + count;
    // With size 16 and position 16, writing 4 bytes wants 20 and gets 32, while writing 100 wants
    // 116 and gets exactly that.
    int64_t newSize = wanted > 2 * size_ ? wanted : 2 * size_;
    // Near the limit doubling overshoots, so the exact need is tried before the write is refused.
    if (newSize > kMaxStreamSize) newSize = wanted;
    if (newSize > kMaxStreamSize) return false;
    MemoryManager::Resize(&memory_, static_cast<uint32_t>(newSize), __FILE__, __LINE__);
    size_ = newSize;
    return true;
}

int64_t CStream::Read(void* destination, int64_t count)
{
    int64_t n = count < Remaining() ? count : Remaining();
    if (n < 1) return 0;
    std::memcpy(destination, memory_ + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int64_t CStream::Write(const void* source, int64_t count)
{
    if (source == nullptr || count < 1) return 0;
    // A write is all or nothing: when room cannot be made, neither the bytes nor the position
    // change.
    if (!Reserve(count)) return 0;
    std::memcpy(memory_ + position_, source, static_cast<size_t>(count));
    position_ += count;
    return count;
}

void CStream::WriteInteger(int32_t value)
{
    Write(&value, 4);
}

void CStream::WriteReal(double value)
{
    Write(&value, 8);
}

void CStream::WriteString(const char* text)
{
    // The length leaves out the terminating NUL, so "abc" takes 4 + 3 = 7 bytes.
    int32_t length = text ? static_cast<int32_t>(std::strlen(text)) : 0;
    WriteInteger(length);
    Write(text, length);
}

int32_t CStream::ReadInteger()
{
    int32_t value = 0;
    // Checked before reading, so a cut-off word gives 0 and leaves the position alone instead of
    // consuming part of it.
    if (Remaining() < 4) return 0;
    Read(&value, 4);
    return value;
}

double CStream::ReadReal()
{
    double value = 0.0;
    if (Remaining() < 8) return 0.0;
    Read(&value, 8);
    return value;
}

char* CStream::ReadString()
{
    if (Remaining() < 4) return nullptr;
    int32_t length = ReadInteger();
    if (length < 1) return nullptr;
    // The stored length is outside data; bounding it by what remains keeps a damaged word from
    // claiming a huge block. The extra byte allocated below is for the terminating NUL.
    int64_t n = length < Remaining() ? length : Remaining();
    char* text =
        static_cast<char*>(MemoryManager::Alloc(static_cast<uint32_t>(n + 1), __FILE__, __LINE__, true));
    Read(text, n);
    return text;
}

char* CStream::ToHex() const
{
    // Only what lies before the position is converted, and a position past the end is cut to the
    // size so that the loop stays inside memory_.
    int64_t n = position_ < size_ ? position_ : size_;
    if (n < 1 || 2 * n + 1 > kMaxStreamSize) return nullptr;
    char* text =
        static_cast<char*>(MemoryManager::Alloc(static_cast<uint32_t>(2 * n + 1), __FILE__, __LINE__, false));
    for (int64_t i = 0; i < n; ++i)
    {
        // High digit first: byte 0x3F becomes '3' then 'F', the order FromHex expects.
        text[2 * i] = kHexDigits[memory_[i] >> 4];
        text[2 * i + 1] = kHexDigits[memory_[i] & 15];
    }
    text[2 * n] = '\0';
    return text;
}

void CStream::FromHex(const char* text)
{
    if (text == nullptr || text[0] == '\0') return;
    size_t length = std::strlen(text);
    if (static_cast<int64_t>(length / 2) > kMaxStreamSize) return;
    // Freed only after the checks above, so a refused text leaves the old contents in place.
    Free();
    // One byte per counting pair; an odd last character pairs with the NUL.
    uint8_t* bytes = static_cast<uint8_t*>(
        MemoryManager::Alloc(static_cast<uint32_t>(length / 2 + 1), __FILE__, __LINE__, true));
    int64_t count = 0;
    for (size_t i = 0; i < length; i += 2)
    {
        int high = HexValue(text[i]);
        int low = i + 1 < length ? HexValue(text[i + 1]) : -1;
        // A bad pair is skipped whole and reading stays in step by twos: "4G1F" yields the single
        // byte 0x1F.
        if (high < 0 || low < 0) continue;
        bytes[count++] = static_cast<uint8_t>(high << 4 | low);
    }
    memory_ = bytes;
    // The size is the number of bytes decoded, which can be less than was allocated.
    size_ = count;
    position_ = 0;
}

void CStream::CopyFrom(CStream* source, int64_t count, bool view)
{
    if (source == nullptr) return;
    if (count == 0)
    {
        // Starts at the source's first byte whatever its position, and leaves the source at its
        // end.
        Write(source->memory_, source->size_);
        source->position_ = source->size_;
        return;
    }
    int64_t n = count < source->Remaining() ? count : source->Remaining();
    if (n < 0) n = 0;
    if (!view)
    {
        Write(source->memory_ + source->position_, n);
        source->position_ += n;
        return;
    }
    // The view borrows the source's memory, so the source must not free or reallocate it while the
    // view is in use.
    Free();
    view_ = true;
    memory_ = n > 0 ? source->memory_ + source->position_ : nullptr;
    size_ = n;
    // A new view stands at its end; set the position to 0 before reading from it.
    position_ = n;
    source->position_ += n;
}

void CStream::LoadFromFile(const char* name, int64_t skip)
{
    Free();
    uint8_t* block = nullptr;
    int32_t size = 0;
    if (!BufferFile_Read(name, &block, &size)) return;
    if (skip < 0) skip = 0;
    // Skipping 4 bytes of a 10-byte file copies 6; a skip at or past the end leaves the stream
    // empty.
    if (skip < size)
    {
        int64_t n = size - skip;
        memory_ =
            static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<uint32_t>(n), __FILE__, __LINE__, false));
        std::memcpy(memory_, block + skip, static_cast<size_t>(n));
        size_ = n;
    }
    MemoryManager::Free(block);
}

// A seeded Fisher-Yates shuffle of the 256 byte values.
void BuildUnscrambleTable(uint32_t seed, uint8_t forward[256], uint8_t inverse[256])
{
    for (int i = 0; i < 256; ++i)
        forward[i] = static_cast<uint8_t>(i);
    uint32_t state = seed ^ 0x9e3779b9u;
    for (int i = 255; i > 0; --i)
    {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat with short periods, so they are shifted out. The
        // remainder keeps j within 0 to i, and the unsigned arithmetic wraps the same way
        // everywhere.
        int j = static_cast<int>((state >> 8) % static_cast<uint32_t>(i + 1));
        uint8_t t = forward[i];
        forward[i] = forward[j];
        forward[j] = t;
    }
    for (int i = 0; i < 256; ++i)
        inverse[forward[i]] = static_cast<uint8_t>(i);
}

void CStream::Unscramble(uint32_t seed, int64_t first, int64_t count)
{
    uint8_t forward[256], inverse[256];
    BuildUnscrambleTable(seed, forward, inverse);
    if (first < 0) first = 0;
    int64_t end = count < 1 ? size_ : first + count;
    if (end > size_) end = size_;
    // Works in place, so on a view it changes the source's bytes too.
    for (int64_t i = first; i < end; ++i)
        memory_[i] = inverse[memory_[i]];
}

namespace
{

voidpf ZAlloc(voidpf, uInt items, uInt size)
{
    // Multiplied in 64 bits, since the product of two 32-bit counts could wrap to a small size.
    uint64_t bytes = static_cast<uint64_t>(items) * size;
    if (bytes == 0 || bytes > 0xffff0000u) return Z_NULL;
    return MemoryManager::Alloc(static_cast<uint32_t>(bytes), __FILE__, __LINE__, true);
}

void ZFree(voidpf, voidpf block)
{
    MemoryManager::Free(block);
}

constexpr int kInflatePiece = 16384;

// Inflates the whole of input into output; false on any zlib failure, on
// input that ends before the zlib stream does, or on output that cannot be
// appended in full.
bool ZInflateStream(CStream* input, CStream* output)
{
    // zlib requires next_in, avail_in and opaque to be set before inflateInit; zeroing the
    // structure does so.
    z_stream z{};
    z.zalloc = ZAlloc;
    z.zfree = ZFree;
    if (inflateInit(&z) != Z_OK) return false;
    unsigned char in[kInflatePiece];
    unsigned char out[kInflatePiece];
    int status = Z_OK;
    while (status != Z_STREAM_END)
    {
        int64_t got = input->Read(in, kInflatePiece);
        if (got == 0) break;
        z.next_in = in;
        z.avail_in = static_cast<uInt>(got);
        do
        {
            z.next_out = out;
            z.avail_out = kInflatePiece;
            status = inflate(&z, Z_NO_FLUSH);
            // Z_BUF_ERROR is not in this list: it only means no progress was possible, as when the
            // last piece filled out exactly, and the outer loop then fetches more input.
            if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_MEM_ERROR ||
                status == Z_STREAM_ERROR)
            {
                inflateEnd(&z);
                return false;
            }
            int64_t produced = kInflatePiece - z.avail_out;
            if (produced > 0 && output->Write(out, produced) != produced)
            {
                inflateEnd(&z);
                return false;
            }
        } while (z.avail_out == 0 && status != Z_STREAM_END);
    }
    inflateEnd(&z);
    return status == Z_STREAM_END;
}

} // namespace

CStream* ZDecompressStream(CStream* source)
{
    if (source == nullptr) return nullptr;
    int32_t length = source->ReadInteger();
    CStream view;
    // The guard matters because a count of 0 tells CopyFrom to append the whole source. With no
    // positive length the view stays empty and the inflation fails.
    if (length > 0) view.CopyFrom(source, length, true);
    view.SetPosition(0);
    g_RunnerLog->Output("ZDecompressStream %d\n", length);
    CStream* output = new CStream(0);
    if (!ZInflateStream(&view, output))
    {
        delete output;
        return nullptr;
    }
    g_RunnerLog->Output("Done ZDecompressStream\n");
    output->SetPosition(0);
    return output;
}
