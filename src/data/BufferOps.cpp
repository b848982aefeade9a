// Range operations of buffers: copies, fills, files, base64 and digests.
// Every range is clamped or wrapped before a byte moves, so no operation
// reads or writes outside a buffer.
#include <cstring>
#include <functional>

#include "core/MemoryManager.h"
#include "data/Buffer.h"
#include "data/BufferFile.h"
#include "lib/Base64.h"
#include "lib/Md5.h"
#include "lib/Sha1.h"

namespace
{

// Moves byte ranges between buffers, plain memory, files, base64 text and digests. Copies, loads
// and decodes end in CopyMemoryToBuffer, which settles the source range, then the destination, and
// leaves the moving to CopyPieces; CopyMemoryToMemory does the same without a buffer. Save and
// Base64Encode go the other way, through a temporary block from CopyRangeToBlock. The digests read
// the buffer's bytes in place, and Fill writes through PutBytes. Offsets and counts are added in
// 64 bits, so the sum of two 32-bit values cannot overflow before it is checked.
constexpr int64_t kMaxBufferSize = 0x7fffffffLL - 1024;

// The % operator keeps the sign of a, so a negative remainder is shifted up: -3 modulo 10 gives 7.
// b must be above 0, which is why callers turn away empty sizes first.
int64_t Modulo(int64_t a, int64_t b)
{
    int64_t m = a % b;
    return m < 0 ? m + b : m;
}

// The copy of CopyMemoryToBuffer and CopyMemoryToMemory once both sides are
// settled: in pieces when either side wraps. Answers the destination offset
// after the copy; used receives the end of each piece.
int32_t CopyPieces(uint8_t* destination, int64_t destinationSize, int64_t at, const uint8_t* source,
                   int64_t sourceSize, int64_t from, int64_t count, bool wraps,
                   const std::function<void(int64_t)>& used)
{
    if (!wraps)
    {
        if (count > 0)
        {
            // memmove, because source and destination may overlap.
            std::memmove(destination + at, source + from, static_cast<size_t>(count));
            used(at + count);
        }
        return static_cast<int32_t>(at + (count > 0 ? count : 0));
    }
    while (count > 0)
    {
        // Each piece stops at whichever end comes first. With an 8-byte destination at offset 6
        // and 5 bytes to copy from a longer source, 2 bytes go to offset 6 and 3 to offset 0; used
        // receives 8, then 3.
        int64_t n = count;
        if (destinationSize - at < n) n = destinationSize - at;
        if (sourceSize - from < n) n = sourceSize - from;
        std::memmove(destination + at, source + from, static_cast<size_t>(n));
        used(at + n);
        at += n;
        from += n;
        count -= n;
        if (at >= destinationSize) at = 0;
        if (from >= sourceSize) from = 0;
    }
    // A copy in pieces that stops exactly at the destination's end answers 0, while the unwrapped
    // path above answers the size itself.
    return static_cast<int32_t>(at % destinationSize);
}

// A source range ready to copy: offset lies inside the source, and wraps is set only when the
// count runs past its end.
struct SourceRange
{
    int64_t offset;
    int64_t count;
    bool wraps;
};

// Step 2 of a copy: the source offset and count.
SourceRange SettleSource(int32_t sourceSize, int32_t sourceOffset, int32_t count, bool wrapSource)
{
    // A negative count means the size of the whole source, even when the offset is not 0; without
    // wrapping it is cut below.
    int64_t n = count < 0 ? sourceSize : count;
    if (wrapSource)
    {
        // With 10 bytes, offset -3 and count 5, the range starts at 7 and wraps, since 12 is above
        // 10.
        int64_t offset = Modulo(sourceOffset, sourceSize);
        return {offset, n, offset + n > sourceSize};
    }
    // An offset past the end is pulled back to the last byte: with 10 bytes, offset 15 and count
    // -1 give one byte, at offset 9.
    int64_t offset = sourceOffset < 0 ? 0 : (sourceOffset >= sourceSize ? sourceSize - 1 : sourceOffset);
    if (n > sourceSize - offset) n = sourceSize - offset;
    return {offset, n, false};
}

} // namespace

// Answers the destination offset after the copy, or -1 when nothing was copied because a side is
// missing or empty or the destination range is refused.
int32_t CopyMemoryToBuffer(IBuffer* buffer, const uint8_t* source, int32_t sourceSize, int32_t sourceOffset,
                           int32_t count, int32_t destinationOffset, bool grow, bool wrapDestination,
                           bool wrapSource)
{
    if (buffer == nullptr || source == nullptr || sourceSize < 1) return -1;
    SourceRange from = SettleSource(sourceSize, sourceOffset, count, wrapSource);
    int64_t n = from.count;
    int64_t at = destinationOffset;
    bool wraps = from.wraps;
    // Growing takes precedence over wrapDestination, which is not looked at in this branch.
    if (grow)
    {
        if (at < 0) at = 0;
        // Tested before Resize, so a copy that would be too large leaves the buffer as it was, and
        // the cast below stays within int32_t.
        if (at + n > kMaxBufferSize) return -1;
        // Only ever enlarges: 5 bytes at offset 6 of an 8-byte buffer make it 11, while a copy
        // that fits keeps the size.
        if (at + n > buffer->GetSize()) buffer->Resize(static_cast<int32_t>(at + n));
    }
    else
    {
        int64_t size = buffer->GetSize();
        if (size < 1) return -1;
        if (wrapDestination)
        {
            at = Modulo(at, size);
            wraps = wraps || at + n > size;
        }
        else
        {
            if (at < 0) at = 0;
            // Unlike a source offset, a destination offset past the end is not pulled back; the
            // copy is refused.
            if (at >= size) return -1;
            if (n > size - at) n = size - at;
        }
    }
    // Data and size are asked for only now, so they reflect the growth above.
    return CopyPieces(buffer->GetData(), buffer->GetSize(), at, source, sourceSize, from.offset, n, wraps,
                      [buffer](int64_t end) { buffer->MarkUsed(end); });
}

// Follows the same rules as the fixed and wrapping cases of CopyMemoryToBuffer; plain memory
// cannot grow and has no used mark.
int32_t CopyMemoryToMemory(uint8_t* destination, int32_t destinationSize, const uint8_t* source,
                           int32_t sourceSize, int32_t sourceOffset, int32_t count, int32_t destinationOffset,
                           bool wrapDestination, bool wrapSource)
{
    if (destination == nullptr || destinationSize < 1 || source == nullptr || sourceSize < 1) return -1;
    SourceRange from = SettleSource(sourceSize, sourceOffset, count, wrapSource);
    int64_t n = from.count;
    int64_t at = destinationOffset;
    bool wraps = from.wraps;
    if (wrapDestination)
    {
        at = Modulo(at, destinationSize);
        wraps = wraps || at + n > destinationSize;
    }
    else
    {
        if (at < 0) at = 0;
        if (at >= destinationSize) return -1;
        if (n > destinationSize - at) n = destinationSize - at;
    }
    return CopyPieces(destination, destinationSize, at, source, sourceSize, from.offset, n, wraps,
                      [](int64_t) {});
}

// The caller owns the block and frees it with MemoryManager::Free. An empty range answers true
// with a null block and length 0. Wrap buffers are cut at the end like the others, so Save and
// Base64Encode do not wrap.
bool IBuffer::CopyRangeToBlock(int32_t offset, int32_t size, uint8_t** block, int32_t* length)
{
    *block = nullptr;
    *length = 0;
    if (size_ < 1) return true;
    int64_t from = offset < 0 ? 0 : (offset >= size_ ? size_ - 1 : offset);
    int64_t n = size < 0 ? size_ - from : size;
    // With 100 bytes, offset 90 and size 50, the count is cut to 10.
    if (n > size_ - from) n = size_ - from;
    if (n < 1) return true;
    *block = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<uint32_t>(n), __FILE__, __LINE__, true));
    std::memcpy(*block, data_ + from, static_cast<size_t>(n));
    *length = static_cast<int32_t>(n);
    return true;
}

int32_t IBuffer::Copy(int32_t sourceOffset, int32_t count, IBuffer* destination, int32_t destinationOffset)
{
    if (destination == nullptr) return -1;
    // A destination of size 0 grows whatever its kind, as there is no room to clamp or wrap in.
    bool grow = destination->GetKind() == eBuffer_Grow || destination->GetSize() == 0;
    return CopyMemoryToBuffer(destination, data_, size_, sourceOffset, count, destinationOffset, grow,
                              destination->GetKind() == eBuffer_Wrap, kind_ == eBuffer_Wrap);
}

bool IBuffer::LoadFromMemory(const uint8_t* block, int32_t blockSize, int32_t sourceOffset, int32_t count,
                             int32_t destinationOffset)
{
    if (block == nullptr) return false;
    // The answer is dropped, so a block that is empty or does not fit still counts as loaded; only
    // a null block gives false.
    CopyMemoryToBuffer(this, block, blockSize, sourceOffset, count, destinationOffset,
                       kind_ == eBuffer_Grow || size_ == 0, kind_ == eBuffer_Wrap, false);
    return true;
}

bool IBuffer::Load(const char* name, int32_t sourceOffset, int32_t count, int32_t destinationOffset)
{
    if (name == nullptr) return false;
    // Web addresses are never files, and are not fetched from here.
    if (std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0) return false;
    uint8_t* block = nullptr;
    int32_t size = 0;
    if (!BufferFile_Read(name, &block, &size)) return false;
    // The bytes are copied into the buffer, so the block that came from the file can be freed
    // straight after.
    LoadFromMemory(block, size, sourceOffset, count, destinationOffset);
    MemoryManager::Free(block);
    return true;
}

bool IBuffer::Save(const char* name, int32_t offset, int32_t size)
{
    uint8_t* block = nullptr;
    int32_t length = 0;
    CopyRangeToBlock(offset, size, &block, &length);
    // An empty range still reaches the write, with a null block and length 0.
    bool written = BufferFile_Write(name, block, length);
    MemoryManager::Free(block);
    return written;
}

void IBuffer::Base64Encode(ScriptValue& result, int32_t offset, int32_t size)
{
    uint8_t* block = nullptr;
    int32_t n = 0;
    CopyRangeToBlock(offset, size, &block, &n);
    // Room for 4 characters per started group of 3 bytes plus the terminator: 10 bytes give 40 / 3
    // + 4 = 17, for 16 characters and the final zero. The product is taken in 64 bits because 4 *
    // n can pass int32_t.
    uint32_t textSize = static_cast<uint32_t>(4 * static_cast<int64_t>(n) / 3 + 4);
    char* text = static_cast<char*>(MemoryManager::Alloc(textSize, __FILE__, __LINE__, true));
    Base64_Encode(block, n, text);
    result.SetString(text);
    MemoryManager::Free(text);
    MemoryManager::Free(block);
}

bool IBuffer::Base64Decode(const char* text, int32_t destinationOffset, int32_t count)
{
    if (text == nullptr) return false;
    size_t length = std::strlen(text);
    // Keeps the block size computed below within int32_t.
    if (length > 0x7fff0000u) return false;
    int32_t blockSize = static_cast<int32_t>(3 * static_cast<int64_t>(length) / 4 + 4);
    uint8_t* block = static_cast<uint8_t*>(
        MemoryManager::Alloc(static_cast<uint32_t>(blockSize), __FILE__, __LINE__, true));
    Base64_Decode(text, blockSize, block, true);
    LoadFromMemory(block, blockSize, 0, count, destinationOffset);
    MemoryManager::Free(block);
    return true;
}

namespace
{

// Feeds the digest range in pieces: a wrap buffer runs on from offset 0 as
// often as the size asks; other kinds are clamped and cut at the end.
void ForEachDigestPiece(const IBuffer& buffer, int32_t offset, int32_t size,
                        const std::function<void(const uint8_t*, uint32_t)>& feed)
{
    int64_t total = buffer.GetSize();
    if (total < 1) return;
    int64_t n = size < 0 ? total : size;
    int64_t at;
    if (buffer.GetKind() == eBuffer_Wrap)
    {
        at = Modulo(offset, total);
    }
    else
    {
        at = offset < 0 ? 0 : (offset >= total ? total - 1 : offset);
        if (n > total - at) n = total - at;
    }
    while (n > 0)
    {
        // In a 10-byte wrap buffer, offset 8 and size 15 feed pieces of 2, 10 and 3 bytes. For
        // other kinds n was cut to fit, so one piece ends the loop.
        int64_t piece = total - at < n ? total - at : n;
        feed(buffer.GetData() + at, static_cast<uint32_t>(piece));
        n -= piece;
        at = 0;
    }
}

} // namespace

void IBuffer::MD5(ScriptValue& result, int32_t offset, int32_t size)
{
    // An empty buffer leaves the result as the caller prepared it.
    if (size_ < 1) return;
    MD5Context context;
    MD5Init(&context);
    ForEachDigestPiece(*this, offset, size,
                       [&](const uint8_t* bytes, uint32_t n) { MD5Update(&context, bytes, n); });
    MD5Final(&context);
    char text[33];
    MD5_DigestText(&context, text);
    result.SetString(text);
}

void IBuffer::SHA1(ScriptValue& result, int32_t offset, int32_t size)
{
    // No early return as in MD5: an empty buffer feeds nothing and answers the digest of no bytes.
    SHA1Context context;
    SHA1Reset(&context);
    ForEachDigestPiece(*this, offset, size,
                       [&](const uint8_t* bytes, uint32_t n) { SHA1Input(&context, bytes, n); });
    SHA1Result(&context);
    char text[41];
    SHA1_DigestText(&context, text);
    result.SetString(text);
}

void IBuffer::Fill(int32_t offset, int32_t size, int type, const ScriptValue& value, int32_t stride,
                   bool zeroGaps)
{
    if (size_ < 1 || type == eBuffer_U64) return;
    uint8_t scratch[8];
    const uint8_t* bytes = nullptr;
    int32_t length = 0;
    // An empty encoding must stop here, because a zero-length element would never move covered
    // forward in the loop below.
    if (!EncodeValue(type, value, scratch, &bytes, &length) || length < 1) return;
    int64_t total = size < 0 ? size_ : size;
    int64_t start = offset;
    bool wrap = IsWrap();
    if (wrap)
    {
        start = Modulo(offset, size_);
    }
    else
    {
        // An offset outside the buffer is refused here, where the copies would clamp a negative
        // one to 0.
        if (offset < 0 || offset >= size_) return;
        if (total > size_ - start) total = size_ - start;
    }
    static const uint8_t kZeros[256] = {};
    // Writes zeros in runs of up to 256 bytes, or leaves the old bytes when zeroGaps is false.
    auto gap = [&](int64_t from, int64_t to)
    {
        if (!zeroGaps) return;
        for (int64_t at = from; at < to;)
        {
            int32_t n = static_cast<int32_t>(to - at < 256 ? to - at : 256);
            PutBytes(start + at, kZeros, n, wrap);
            at += n;
        }
    };
    int64_t covered = 0;
    while (covered < total)
    {
        int64_t place;
        int64_t element = length;
        if (stride < 1)
        {
            // Aligned placement, counted on the running offset from the data start.
            int64_t running = start + covered;
            // Rounds up to the alignment, then back to an offset within the fill: with alignment 4
            // and start 2, the first element lands at buffer offset 4, so place is 2.
            place = ((running + alignment_ - 1) & ~static_cast<int64_t>(alignment_ - 1)) - start;
        }
        else
        {
            // Elements start at multiples of the stride: 2-byte values with stride 4 go to 0, 4
            // and 8. A longer value is cut to the stride so it cannot run into the next.
            place = (covered + stride - 1) / stride * stride;
            if (element > stride) element = stride;
        }
        // An element is never written in part: 4-byte values in a 10-byte fill from offset 0 with
        // alignment 4 go to 0 and 4, and the last 2 bytes are left to the gap call after the loop.
        if (place + element > total) break;
        gap(covered, place);
        PutBytes(start + place, bytes, static_cast<int32_t>(element), wrap);
        covered = place + element;
    }
    gap(covered, total);
    // Once the fill has passed the end and come round, the whole buffer counts as used.
    if (wrap && start + total > size_)
        MarkUsed(size_);
    else
        MarkUsed(start + total);
}
