// The debugger link's wire forms: little-endian fields appended to a reply,
// and a reader of a debugger's packet that checks every field, count and
// block against the bytes present. A packet whose reader failed is dropped
// whole, so nothing it asked for happens.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using DebugReply = std::vector<uint8_t>;

inline void Debug_PutU32(DebugReply& reply, uint32_t word)
{
    for (int shift = 0; shift < 32; shift += 8)
        reply.push_back(static_cast<uint8_t>(word >> shift));
}
inline void Debug_PutS32(DebugReply& reply, int32_t word)
{
    Debug_PutU32(reply, static_cast<uint32_t>(word));
}
inline void Debug_PutU64(DebugReply& reply, uint64_t word)
{
    Debug_PutU32(reply, static_cast<uint32_t>(word));
    Debug_PutU32(reply, static_cast<uint32_t>(word >> 32));
}
inline void Debug_PutF32(DebugReply& reply, float value)
{
    Debug_PutU32(reply, std::bit_cast<uint32_t>(value));
}
inline void Debug_PutF64(DebugReply& reply, double value)
{
    Debug_PutU64(reply, std::bit_cast<uint64_t>(value));
}
inline void Debug_PutBytes(DebugReply& reply, const void* bytes, size_t count)
{
    const auto* from = static_cast<const uint8_t*>(bytes);
    reply.insert(reply.end(), from, from + count);
}
// A debugger string: u32 length with the NUL, the text, the NUL; a missing
// text goes as "<null>".
inline void Debug_WriteString(DebugReply& reply, const char* text)
{
    if (text == nullptr) text = "<null>";
    const size_t length = std::strlen(text);
    Debug_PutU32(reply, static_cast<uint32_t>(length + 1));
    Debug_PutBytes(reply, text, length + 1);
}
// A count written once its entries are: the position of its placeholder.
inline size_t Debug_PutCountPlaceholder(DebugReply& reply)
{
    Debug_PutU32(reply, 0);
    return reply.size() - 4;
}
inline void Debug_PatchU32(DebugReply& reply, size_t at, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        reply[at + static_cast<size_t>(i)] = static_cast<uint8_t>(word >> (8 * i));
}

// Reads a packet's fields in order. The first field that does not fit marks
// the reader failed; every later read fails too and yields zero.
class DebugPacketReader
{
  public:
    DebugPacketReader(const uint8_t* bytes, size_t size, size_t start)
        : bytes_(bytes), size_(size), at_(start <= size ? start : size), failed_(start > size)
    {
    }

    bool U32(uint32_t& word) { return Take(&word, 4); }
    bool S32(int32_t& word) { return Take(&word, 4); }
    bool U64(uint64_t& word) { return Take(&word, 8); }
    bool F64(double& value) { return Take(&value, 8); }
    // n bytes as they stand.
    bool Raw(std::vector<uint8_t>& block, uint32_t count)
    {
        if (failed_ || count > Remaining()) return Fail();
        block.assign(bytes_ + at_, bytes_ + at_ + count);
        at_ += count;
        return true;
    }
    // A byte block: u32 n, then n bytes.
    bool Block(std::vector<uint8_t>& block)
    {
        uint32_t count = 0;
        return U32(count) && Raw(block, count);
    }
    // A byte block holding a text: the bytes up to the first NUL.
    bool Text(std::string& text)
    {
        std::vector<uint8_t> block;
        if (!Block(block)) return false;
        text.assign(block.begin(), std::find(block.begin(), block.end(), uint8_t{0}));
        return true;
    }
    // A count of records of at least `recordSize` bytes each: more than the
    // bytes left could hold fails at once, before anything is made for them.
    bool Count(uint32_t& count, size_t recordSize)
    {
        if (!U32(count)) return false;
        if (recordSize != 0 && count > Remaining() / recordSize) return Fail();
        return true;
    }
    size_t Remaining() const { return size_ - at_; }
    size_t Position() const { return at_; }
    bool Failed() const { return failed_; }

  private:
    bool Take(void* into, size_t count)
    {
        if (failed_ || count > Remaining())
        {
            std::memset(into, 0, count);
            return Fail();
        }
        std::memcpy(into, bytes_ + at_, count);
        at_ += count;
        return true;
    }
    bool Fail()
    {
        failed_ = true;
        return false;
    }

    const uint8_t* bytes_;
    size_t size_;
    size_t at_;
    bool failed_;
};
