// The buffer object and its typed operations: construction, alignment,
// wrapping, the 13 data types, write, read, peek, poke, seek and resize.
#include "data/Buffer.h"

#include <bit>
#include <cstring>

#include "core/MemoryManager.h"
#include "core/SharedString.h"
#include "core/ValueInternal.h"
#include "core/ValueNumber.h"

static_assert(std::endian::native == std::endian::little, "buffers copy little-endian values as they lie");

using value_detail::TruncateToInt32;
using value_detail::TruncateToInt64;

namespace
{

// Room above the size that the block keeps for aligning the data address.
constexpr int64_t kMaxBufferSize = 0x7fffffffLL - 1024;

// Moves forward by at most alignment - 1 bytes. The mask works only for a power of two: address
// 1005 with alignment 16 gives 1020, masked down to 1008, so the data starts 3 bytes into the
// block.
uint8_t* AlignAddress(uint8_t* block, int32_t alignment)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(block);
    uintptr_t aligned =
        (address + static_cast<uintptr_t>(alignment) - 1) & ~(static_cast<uintptr_t>(alignment) - 1);
    return block + (aligned - address);
}

// The extra alignment bytes cover what AlignAddress skips, so `size` bytes still follow the
// aligned address. The sum is unsigned because a large size plus the alignment could pass the
// signed range.
uint8_t* NewBlock(int32_t size, int32_t alignment)
{
    return static_cast<uint8_t*>(MemoryManager::Alloc(
        static_cast<uint32_t>(size) + static_cast<uint32_t>(alignment), __FILE__, __LINE__, true));
}

// a mod b into [0, b) for b above 0.
int64_t Modulo(int64_t a, int64_t b)
{
    // The remainder takes the sign of `a`: -3 % 8 is -3, which becomes 5.
    int64_t m = a % b;
    return m < 0 ? m + b : m;
}

} // namespace

// ---- construction ----

int32_t IBuffer::NormaliseAlignment(int32_t alignment)
{
    // Only the low nine bits count, and the result is a power of two from 1 to 512, as the masks
    // in AlignAddress and AlignPosition require. So 5 becomes 8, 300 becomes 512, and 512 itself
    // becomes 1 because its low nine bits are 0.
    int32_t a = alignment & 511;
    if (a <= 1) return 1;
    return static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(a)));
}

IBuffer::IBuffer() = default;

IBuffer::IBuffer(int32_t size, BufferKind kind, int32_t alignment)
    : alignment_(NormaliseAlignment(alignment)), kind_(kind)
{
    if (size < 0) size = 0;
    block_ = NewBlock(size, alignment_);
    blockSize_ = static_cast<uint32_t>(size) + static_cast<uint32_t>(alignment_);
    data_ = AlignAddress(block_, alignment_);
    size_ = size;
    usedSize_ = size;
}

// Lays the buffer over memory that already exists. The data address is taken as given, since
// aligning it would skip the caller's first bytes. With `owns` set the destructor hands the memory
// to MemoryManager::Free, so it must have come from that manager.
IBuffer::IBuffer(void* memory, int32_t size, BufferKind kind, int32_t alignment, bool owns)
    : alignment_(NormaliseAlignment(alignment)), kind_(kind), owns_(owns)
{
    if (size < 0) size = 0;
    block_ = static_cast<uint8_t*>(memory);
    data_ = block_;
    blockSize_ = static_cast<uint32_t>(size) + static_cast<uint32_t>(alignment_);
    size_ = size;
    usedSize_ = size;
}

IBuffer::~IBuffer()
{
    // The block is freed and not data_, which may lie some bytes past the block's start.
    if (owns_) MemoryManager::Free(block_);
    scratch_.Clear();
}

// The used size only rises here and stops at the buffer's size. A write of 4 bytes at 14 in a
// wrapping buffer of 16 ends at 18 and marks 16.
void IBuffer::MarkUsed(int64_t end)
{
    if (end > usedSize_) usedSize_ = static_cast<int32_t>(end < size_ ? end : size_);
}

// ---- position ----

void IBuffer::AlignPosition()
{
    if (alignment_ <= 1) return;
    // Alignment is reckoned on the unbroken stream, not on the place in the buffer, and wrapPhase_
    // holds what earlier turns added to it modulo the alignment. With size 10, alignment 4 and one
    // turn done the phase is 2: position 1 is stream offset 3, which aligns to 4, so the position
    // becomes 2.
    int64_t stream = static_cast<int64_t>(position_) + wrapPhase_;
    int64_t aligned = (stream + alignment_ - 1) & ~static_cast<int64_t>(alignment_ - 1);
    int64_t position = aligned - wrapPhase_;
    position_ = static_cast<int32_t>(position < 0x7fffffffLL ? position : 0x7fffffffLL);
}

// Whole turns past the end leave the position below the size; each turn
// shifts the phase by the size modulo the alignment.
void IBuffer::WrapPosition()
{
    if (!IsWrap() || position_ < size_) return;
    int64_t turns = position_ / size_;
    position_ = static_cast<int32_t>(position_ - turns * size_);
    // Both factors are reduced before they are multiplied, which keeps the product small however
    // many turns were made.
    wrapPhase_ = static_cast<int32_t>(
        (wrapPhase_ + Modulo(turns % alignment_ * (size_ % alignment_), alignment_)) % alignment_);
}

// Base 0 counts from the start, 1 from the current position and 2 backwards from the end. Any
// other base moves nothing, and the answer is the position in every case.
int32_t IBuffer::Seek(int base, int32_t offset)
{
    switch (base)
    {
    case 0:
        // A position past the end is accepted here. Write on a growing buffer enlarges the block
        // to reach it, while Read and the other kinds test it when they are used.
        position_ = offset > 0 ? offset : 0;
        wrapPhase_ = 0;
        break;
    case 2:
    {
        int32_t back = offset > 0 ? offset : 0;
        // The distance is held between 0 and the size: in a buffer of 10 an offset of 3 gives 7, a
        // negative one gives 10 and 25 gives 0.
        position_ = size_ - (back < size_ ? back : size_);
        wrapPhase_ = 0;
        break;
    }
    case 1:
    {
        int64_t p = static_cast<int64_t>(position_) + offset;
        if (IsWrap())
        {
            if (p < 0)
            {
                // Rounds up to the whole turns that bring the position back to 0 or above. With
                // size 10 and p = -3 that is one turn, giving 7.
                int64_t turns = (-p + size_ - 1) / size_;
                p += turns * size_;
                // Going back a turn takes the size off the phase. Adding the complement does the
                // same modulo the alignment and never makes the phase negative: for size 10 and
                // alignment 4 the step is 2.
                int64_t step = (alignment_ - size_ % alignment_) % alignment_;
                wrapPhase_ = static_cast<int32_t>((wrapPhase_ + turns % alignment_ * step) % alignment_);
            }
            position_ = static_cast<int32_t>(p);
            WrapPosition();
        }
        else
        {
            if (p < 0) p = 0;
            position_ = static_cast<int32_t>(p < 0x7fffffffLL ? p : 0x7fffffffLL);
        }
        break;
    }
    default:
        break;
    }
    return position_;
}

// ---- bytes ----

void IBuffer::PutBytes(int64_t offset, const uint8_t* bytes, int32_t length, bool wrap)
{
    // Without wrapping nothing is checked here, so the caller must have made sure that the whole
    // range lies inside the buffer.
    if (!wrap)
    {
        std::memcpy(data_ + offset, bytes, static_cast<size_t>(length));
        return;
    }
    int64_t at = Modulo(offset, size_);
    while (length > 0)
    {
        // Each piece runs to the end of the buffer at most, and the next starts at 0. With size
        // 10, offset 8 and length 4, two bytes go to 8 and two to 0.
        int32_t n = static_cast<int32_t>(size_ - at < length ? size_ - at : length);
        std::memcpy(data_ + at, bytes, static_cast<size_t>(n));
        bytes += n;
        length -= n;
        at = 0;
    }
}

void IBuffer::GetBytes(int64_t offset, uint8_t* bytes, int32_t length, bool wrap) const
{
    if (!wrap)
    {
        std::memcpy(bytes, data_ + offset, static_cast<size_t>(length));
        return;
    }
    // The split is the one PutBytes makes, but the bytes arrive in one piece at the destination,
    // so a number that straddles the end is whole again.
    int64_t at = Modulo(offset, size_);
    while (length > 0)
    {
        int32_t n = static_cast<int32_t>(size_ - at < length ? size_ - at : length);
        std::memcpy(bytes, data_ + at, static_cast<size_t>(n));
        bytes += n;
        length -= n;
        at = 0;
    }
}

// ---- data types ----

int32_t IBuffer::ByteSizeOfType(int type)
{
    static const int32_t kSizes[14] = {0, 1, 1, 2, 2, 4, 4, 2, 4, 8, 1, 0, 8, 0};
    // A type number outside the table has size 0, which Peek takes as a refusal.
    return (type >= 1 && type <= 13) ? kSizes[type] : 0;
}

bool IBuffer::EncodeValue(int type, const ScriptValue& value, uint8_t* scratch, const uint8_t** bytes,
                          int32_t* length)
{
    *bytes = scratch;
    *length = ByteSizeOfType(type);
    // The result is a pointer and a length. Numbers are built in `scratch`, which needs room for 8
    // bytes, while texts are not copied: *bytes then points into the value, which must stay
    // unchanged until the bytes are stored.
    switch (type)
    {
    case eBuffer_U8:
    case eBuffer_S8:
    case eBuffer_U16:
    case eBuffer_S16:
    case eBuffer_S32:
    {
        // Four bytes are filled for the narrow types too, and *length picks the leading ones.
        // Those are the low bytes, so 300 written as U8 stores 44.
        int32_t n = TruncateToInt32(Value_HeldNumber(value));
        std::memcpy(scratch, &n, 4);
        return true;
    }
    case eBuffer_U32:
    {
        // Going through 64 bits keeps numbers above the signed 32-bit range, such as 3000000000.
        // The copy then takes the low half.
        int64_t n = TruncateToInt64(Value_HeldNumber(value));
        std::memcpy(scratch, &n, 4);
        return true;
    }
    case eBuffer_F32:
    {
        float f = static_cast<float>(Value_HeldNumber(value));
        std::memcpy(scratch, &f, 4);
        return true;
    }
    case eBuffer_F64:
    {
        double d = Value_HeldNumber(value);
        std::memcpy(scratch, &d, 8);
        return true;
    }
    case eBuffer_Bool:
        // The threshold is strict: 0.5 stores 0.
        scratch[0] = Value_HeldNumber(value) > 0.5 ? 1 : 0;
        return true;
    case eBuffer_U64:
        // The payload goes out bit for bit without conversion to a number, and DecodeValue copies
        // the same bits into a double.
        std::memcpy(scratch, &value.v64, 8);
        return true;
    case eBuffer_String:
    case eBuffer_Text:
    {
        const char* text = value.GetText();
        if (text == nullptr) return false;
        // A string carries its closing zero byte and a text does not, so an empty text has length
        // 0 and still succeeds.
        size_t n = std::strlen(text) + (type == eBuffer_String ? 1 : 0);
        if (n > static_cast<size_t>(kMaxBufferSize)) return false;
        *bytes = reinterpret_cast<const uint8_t*>(text);
        *length = static_cast<int32_t>(n);
        return true;
    }
    default:
        return false; // half floats and unknown numbers
    }
}

namespace
{

// Every type comes back as a real. The numbers are copied out bytewise because `b` need not be
// aligned for them. A type without a case gives 0.
void DecodeValue(int type, const uint8_t* b, ScriptValue& result)
{
    double d = 0.0;
    switch (type)
    {
    case eBuffer_U8:
        d = b[0];
        break;
    case eBuffer_S8:
        d = static_cast<int8_t>(b[0]);
        break;
    case eBuffer_U16:
    {
        uint16_t v;
        std::memcpy(&v, b, 2);
        d = v;
        break;
    }
    case eBuffer_S16:
    {
        int16_t v;
        std::memcpy(&v, b, 2);
        d = v;
        break;
    }
    case eBuffer_U32:
    {
        uint32_t v;
        std::memcpy(&v, b, 4);
        d = v;
        break;
    }
    case eBuffer_S32:
    {
        int32_t v;
        std::memcpy(&v, b, 4);
        d = v;
        break;
    }
    case eBuffer_F32:
    {
        float v;
        std::memcpy(&v, b, 4);
        d = v;
        break;
    }
    case eBuffer_F64:
        std::memcpy(&d, b, 8);
        break;
    case eBuffer_Bool:
        // The byte is answered as it lies: a 5 stored there as U8 reads as 5, not 1.
        d = b[0];
        break;
    case eBuffer_U64:
        std::memcpy(&d, b, 8);
        break;
    default:
        break;
    }
    result.SetReal(d);
}

} // namespace

// ---- typed access ----

int IBuffer::Write(int type, const ScriptValue& value)
{
    // Aligning comes first because it can push the position past the end, which the wrap then
    // brings back. With size 10 and alignment 4, position 9 goes to 12 and wraps to 2 with phase
    // 2, still aligned in the stream.
    AlignPosition();
    WrapPosition();
    if (position_ >= size_ && kind_ != eBuffer_Grow) return -2;
    uint8_t scratch[8];
    const uint8_t* bytes = nullptr;
    int32_t length = 0;
    // Answers 0 when stored, -1 when the value cannot be encoded as the type and -2 when there is
    // no room. A refused write stores no bytes, though the position may already have been aligned.
    if (!EncodeValue(type, value, scratch, &bytes, &length)) return -1;
    int64_t end = static_cast<int64_t>(position_) + length;
    if (end > size_)
    {
        if (kind_ == eBuffer_Grow)
        {
            // Doubles until the write fits, starting from 1 for an empty buffer: size 10 with an
            // end of 25 goes to 20 and then 40. If doubling passes the limit the exact end is
            // tried instead, and only when that is too large does the write fail.
            int64_t size = size_ > 0 ? size_ : 1;
            while (size < end)
                size *= 2;
            if (size > kMaxBufferSize) size = end;
            if (size > kMaxBufferSize) return -2;
            Resize(static_cast<int32_t>(size));
        }
        else if (!IsWrap())
        {
            return -2;
        }
    }
    PutBytes(position_, bytes, length, IsWrap());
    // The position may stand past the end for a moment, and the wrap below turns it back and
    // counts the turn in the phase.
    position_ = static_cast<int32_t>(end);
    MarkUsed(end);
    WrapPosition();
    return 0;
}

// Answers 0 on success and -1 otherwise. Running out of bytes also leaves -3 in the result,
// whereas an unknown type leaves 0.
int IBuffer::Read(int type, ScriptValue& result)
{
    result.SetReal(0.0);
    AlignPosition();
    WrapPosition();
    if (position_ >= size_)
    {
        result.SetReal(-3.0);
        return -1;
    }
    if (type == eBuffer_String || type == eBuffer_Text)
    {
        // Strings and texts are both read up to a zero byte or the used size, whichever comes
        // first, and never continue at the start of a wrapping buffer. A position past the used
        // size gives an empty text.
        int32_t end = position_;
        while (end < usedSize_ && data_[end] != 0)
            ++end;
        int32_t n = end > position_ ? end - position_ : 0;
        char* text =
            static_cast<char*>(MemoryManager::Alloc(static_cast<uint32_t>(n) + 1, __FILE__, __LINE__, false));
        std::memcpy(text, data_ + position_, static_cast<size_t>(n));
        text[n] = '\0';
        result.SetString(text);
        MemoryManager::Free(text);
        // Steps over the closing zero byte too, and by the same one byte when the used size ended
        // the text.
        position_ = position_ + n + 1;
        WrapPosition();
        return 0;
    }
    if (type < 1 || type > 13) return -1;
    int32_t length = ByteSizeOfType(type);
    if (static_cast<int64_t>(position_) + length > size_ && !IsWrap())
    {
        result.SetReal(-3.0);
        return -1;
    }
    uint8_t bytes[8];
    GetBytes(position_, bytes, length, IsWrap());
    position_ += length;
    WrapPosition();
    // Half floats are refused only after the position has moved past them, so the next read starts
    // behind the value. The result stays 0.
    if (type == eBuffer_F16) return -1;
    DecodeValue(type, bytes, result);
    return 0;
}

// Reads at an absolute offset, without aligning it and without touching the position. Anything it
// refuses leaves a result of 0, with no other sign of failure.
void IBuffer::Peek(int32_t offset, int type, ScriptValue& result)
{
    result.SetReal(0.0);
    if (offset < 0 || type == eBuffer_F16 || type == eBuffer_U64) return;
    int32_t length = ByteSizeOfType(type);
    if (length == 0) return;
    uint8_t bytes[8];
    if (IsWrap())
    {
        GetBytes(offset, bytes, length, true);
    }
    else
    {
        // Subtracting avoids the overflow that offset + length could reach. When the buffer is
        // shorter than the type the right side is negative, so every offset is refused.
        if (offset > size_ - length) return;
        GetBytes(offset, bytes, length, false);
    }
    DecodeValue(type, bytes, result);
}

void IBuffer::Poke(int32_t offset, int type, const ScriptValue& value)
{
    // Unlike Peek this accepts strings and texts, whose length comes from EncodeValue. A refused
    // poke changes nothing and reports nothing.
    if (offset < 0 || type < 1 || type > 13 || type == eBuffer_F16 || type == eBuffer_U64) return;
    uint8_t scratch[8];
    const uint8_t* bytes = nullptr;
    int32_t length = 0;
    if (!EncodeValue(type, value, scratch, &bytes, &length)) return;
    int64_t at = offset;
    if (IsWrap())
    {
        // The offset is folded before the used size is marked, so offset 23 in a buffer of 10
        // marks from 3 and not from 23.
        at = Modulo(offset, size_);
        PutBytes(at, bytes, length, true);
    }
    else
    {
        // For one byte both tests agree. The first also turns away an empty text placed exactly at
        // the end, which the second would let through.
        if (length <= 1 ? at >= size_ : at > static_cast<int64_t>(size_) - length) return;
        PutBytes(at, bytes, length, false);
    }
    MarkUsed(at + length);
}

// Moves the contents to a new block, so any pointer taken from data_ before the call is stale
// afterwards. The alignment is worked out afresh because the new block has its own address.
bool IBuffer::Resize(int32_t newSize)
{
    if (newSize < 0 || newSize > kMaxBufferSize) return false;
    uint8_t* block = NewBlock(newSize, alignment_);
    uint8_t* data = AlignAddress(block, alignment_);
    int32_t keep = size_ < newSize ? size_ : newSize;
    if (keep > 0 && data_ != nullptr) std::memcpy(data, data_, static_cast<size_t>(keep));
    // Memory the buffer did not own is left to its owner. The new block comes from the memory
    // manager, so from here on the buffer owns what it holds.
    if (owns_) MemoryManager::Free(block_);
    owns_ = true;
    block_ = block;
    blockSize_ = static_cast<uint32_t>(newSize) + static_cast<uint32_t>(alignment_);
    data_ = data;
    size_ = newSize;
    // A position exactly at the new end also returns to the start.
    if (position_ >= newSize)
    {
        position_ = 0;
        wrapPhase_ = 0;
    }
    // Taken after the position is settled: shrinking from 100 to 40 with position 60 and 100 bytes
    // used gives position 0 and a used size of 40.
    int32_t used = position_ > usedSize_ ? position_ : usedSize_;
    usedSize_ = used < newSize ? used : newSize;
    return true;
}

// ---- raw bytes ----

template <class Stretch> int32_t IBuffer::WalkBytes(int64_t n, Stretch stretch)
{
    // Calls `stretch` with the buffer offset, the bytes already done and the piece's length, for
    // each unbroken run. The size must be above 0, which both callers check. With size 10,
    // position 8 and n = 5 the calls are (8, 0, 2) and (0, 2, 3), and the position ends at 3.
    if (kind_ == eBuffer_Wrap)
    {
        int64_t at = Modulo(position_, size_);
        for (int64_t done = 0; done < n;)
        {
            int64_t piece = size_ - at < n - done ? size_ - at : n - done;
            stretch(at, done, piece);
            done += piece;
            at = (at + piece) % size_;
        }
        position_ = static_cast<int32_t>(at);
        return static_cast<int32_t>(n);
    }
    int64_t at = position_ > 0 ? position_ : 0;
    if (at >= size_) return 0;
    // The other kinds transfer what fits and answer the shorter count, where the typed Write
    // refuses a value that does not fit whole.
    if (n > size_ - at) n = size_ - at;
    stretch(at, int64_t{0}, n);
    position_ = static_cast<int32_t>(at + n);
    return static_cast<int32_t>(n);
}

int32_t IBuffer::WriteBytes(const void* source, int32_t elementSize, int32_t count)
{
    // The product is taken in 64 bits, since two 32-bit factors can exceed 32 bits. A zero or
    // negative total transfers nothing.
    int64_t n = static_cast<int64_t>(elementSize) * count;
    if (source == nullptr || n < 1) return 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    if (kind_ == eBuffer_Grow)
    {
        int64_t at = position_ > 0 ? position_ : 0;
        if (at + n > kMaxBufferSize) return 0;
        // Grows to exactly the bytes needed, without the doubling that Write does. The data
        // pointer is read again afterwards because Resize replaces the block.
        if (at + n > size_) Resize(static_cast<int32_t>(at + n));
        std::memcpy(data_ + at, bytes, static_cast<size_t>(n));
        position_ = static_cast<int32_t>(at + n);
        MarkUsed(at + n);
        return static_cast<int32_t>(n);
    }
    if (size_ < 1) return 0;
    return WalkBytes(n,
                     [&](int64_t at, int64_t done, int64_t length)
                     {
                         std::memcpy(data_ + at, bytes + done, static_cast<size_t>(length));
                         MarkUsed(at + length);
                     });
}

int32_t IBuffer::ReadBytes(void* destination, int32_t elementSize, int32_t count)
{
    int64_t n = static_cast<int64_t>(elementSize) * count;
    // The bound is the buffer's size and not its used size, so bytes that were never marked as
    // used can be read too.
    if (destination == nullptr || n < 1 || size_ < 1) return 0;
    uint8_t* bytes = static_cast<uint8_t*>(destination);
    return WalkBytes(n, [&](int64_t at, int64_t done, int64_t length)
                     { std::memcpy(bytes + done, data_ + at, static_cast<size_t>(length)); });
}

void IBuffer::WriteString(const char* text)
{
    // A null text is stored as a string of the single byte 4, which keeps it distinct from an
    // empty string.
    scratch_.SetString(text != nullptr ? text : "\x04");
    Write(eBuffer_String, scratch_);
    scratch_.Clear();
}

char* IBuffer::ReadString()
{
    char* copy = nullptr;
    // The text is duplicated before scratch_ is cleared, and the copy belongs to the caller. A
    // failed read answers null.
    if (Read(eBuffer_String, scratch_) == 0) copy = String_Dup(scratch_.GetText());
    scratch_.Clear();
    return copy;
}

// ---- the fast kind ----

int Buffer_Fast::Write(int type, const ScriptValue& value)
{
    // This kind takes single bytes only, with no aligning, wrapping or growing. Another type
    // answers -4 and a position outside the buffer -2, and the used size is not updated.
    if (type != eBuffer_U8) return -4;
    if (position_ < 0 || position_ >= size_) return -2;
    data_[position_++] = static_cast<uint8_t>(TruncateToInt32(Value_HeldNumber(value)));
    return 0;
}

int Buffer_Fast::Read(int type, ScriptValue& result)
{
    result.SetReal(0.0);
    if (type != eBuffer_U8) return -4;
    // The end is reported as -2 with a result of 0, unlike IBuffer::Read, which answers -1 and
    // puts -3 in the result.
    if (position_ < 0 || position_ >= size_) return -2;
    result.SetReal(data_[position_++]);
    return 0;
}

void Buffer_Fast::Peek(int32_t offset, int type, ScriptValue& result)
{
    result.SetReal(0.0);
    // A wrong type or an offset outside the buffer cannot be told from a stored 0.
    if (type == eBuffer_U8 && offset >= 0 && offset < size_) result.SetReal(data_[offset]);
}

void Buffer_Fast::Poke(int32_t offset, int type, const ScriptValue& value)
{
    // Keeps the low byte of the number, as Write does, and ignores a wrong type or offset
    // silently.
    if (type == eBuffer_U8 && offset >= 0 && offset < size_)
        data_[offset] = static_cast<uint8_t>(TruncateToInt32(Value_HeldNumber(value)));
}
