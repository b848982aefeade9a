// IBuffer: a block of bytes with a read/write position through which scripts
// and the runner read and write typed values. Kinds decide what happens at
// the end (stop, grow, wrap); every typed access first aligns the position.
#pragma once

#include <cstdint>

#include "core/ScriptValue.h"

enum BufferKind : int32_t
{
    eBuffer_Fixed = 0,
    eBuffer_Grow = 1,
    eBuffer_Wrap = 2,
    eBuffer_Fast = 3,
    eBuffer_VBuffer = 4,
};

enum BufferDataType : int32_t
{
    eBuffer_U8 = 1,
    eBuffer_S8 = 2,
    eBuffer_U16 = 3,
    eBuffer_S16 = 4,
    eBuffer_U32 = 5,
    eBuffer_S32 = 6,
    eBuffer_F16 = 7,
    eBuffer_F32 = 8,
    eBuffer_F64 = 9,
    eBuffer_Bool = 10,
    eBuffer_String = 11,
    eBuffer_U64 = 12,
    eBuffer_Text = 13,
};

class IBuffer
{
  public:
    // Empty: size 0, grow, alignment 1, no block (files and base64 load into it).
    IBuffer();
    // A zero-filled block of size bytes at the alignment (masked to 9 bits and
    // rounded up to a power of two).
    IBuffer(int32_t size, BufferKind kind, int32_t alignment);
    // Over given memory, unaligned; owns decides whether it is freed.
    IBuffer(void* memory, int32_t size, BufferKind kind, int32_t alignment, bool owns);
    virtual ~IBuffer();
    IBuffer(const IBuffer&) = delete;
    IBuffer& operator=(const IBuffer&) = delete;

    // ---- typed access ----
    // 0 done, -1 bad type or no text, -2 no room.
    virtual int Write(int type, const ScriptValue& value);
    // 0 done; -1 with the result -3 outside the data; -1 with 0 for a bad type.
    virtual int Read(int type, ScriptValue& result);
    // Base 0 start, 1 current, 2 back from the end; answers the position.
    virtual int32_t Seek(int base, int32_t offset);
    virtual void Peek(int32_t offset, int type, ScriptValue& result);
    virtual void Poke(int32_t offset, int type, const ScriptValue& value);

    // ---- ranges (data/BufferOps.cpp) ----
    virtual bool Save(const char* name, int32_t offset, int32_t size);
    virtual bool Load(const char* name, int32_t sourceOffset, int32_t count, int32_t destinationOffset);
    virtual void Base64Encode(ScriptValue& result, int32_t offset, int32_t size);
    virtual bool Base64Decode(const char* text, int32_t destinationOffset, int32_t count);
    virtual void MD5(ScriptValue& result, int32_t offset, int32_t size);
    virtual void SHA1(ScriptValue& result, int32_t offset, int32_t size);
    // False, the buffer unchanged, for a size below 0 or beyond what a buffer can hold.
    virtual bool Resize(int32_t newSize);
    virtual int32_t Copy(int32_t sourceOffset, int32_t count, IBuffer* destination,
                         int32_t destinationOffset);
    virtual void Fill(int32_t offset, int32_t size, int type, const ScriptValue& value, int32_t stride,
                      bool zeroGaps);

    // ---- raw bytes at the position (no alignment); answer the byte count ----
    int32_t WriteBytes(const void* source, int32_t elementSize, int32_t count);
    int32_t ReadBytes(void* destination, int32_t elementSize, int32_t count);
    // A text as data type 11; a null text is written as the one-character
    // text 0x04 that saved games use for a string without text.
    void WriteString(const char* text);
    // A new manager copy of a data type 11 item, or null when the read failed.
    char* ReadString();

    bool LoadFromMemory(const uint8_t* block, int32_t blockSize, int32_t sourceOffset, int32_t count,
                        int32_t destinationOffset);
    // The clamped range as a new zero-filled manager block (null when empty).
    bool CopyRangeToBlock(int32_t offset, int32_t size, uint8_t** block, int32_t* length);

    // ---- fields ----
    uint8_t* GetData() const { return data_; }
    int32_t GetSize() const { return size_; }
    int32_t GetUsedSize() const { return usedSize_; }
    int32_t GetPosition() const { return position_; }
    int32_t GetAlignment() const { return alignment_; }
    BufferKind GetKind() const { return kind_; }
    int32_t GetWrapPhase() const { return wrapPhase_; }
    void AddUse() { ++useCount_; }
    void RemoveUse() { --useCount_; }
    int32_t UseCount() const { return useCount_; }
    // Raises the used size to end (never past the size).
    void MarkUsed(int64_t end);

    // Bytes of a numeric type; 0 for string, text and unknown numbers.
    static int32_t ByteSizeOfType(int type);
    // Power of two from 1 to 512 for a requested alignment.
    static int32_t NormaliseAlignment(int32_t alignment);
    // The bytes of a value as a data type (little-endian); false for a type
    // that cannot be written or a string or text value without text. Texts
    // point into the value; numbers into scratch (8 bytes).
    static bool EncodeValue(int type, const ScriptValue& value, uint8_t* scratch, const uint8_t** bytes,
                            int32_t* length);

  protected:
    void AlignPosition();
    void WrapPosition();
    // Copies length bytes at offset, wrapping around the end when asked.
    void PutBytes(int64_t offset, const uint8_t* bytes, int32_t length, bool wrap);
    void GetBytes(int64_t offset, uint8_t* bytes, int32_t length, bool wrap) const;
    bool IsWrap() const { return kind_ == eBuffer_Wrap && size_ > 0; }
    // Walks n bytes from the position, round and round a wrap buffer, cut at
    // the end of any other, calling stretch(at, done, length) for each run of
    // the buffer's bytes; moves the position past them and answers how many.
    template <class Stretch> int32_t WalkBytes(int64_t n, Stretch stretch);

    uint8_t* block_ = nullptr;
    uint32_t blockSize_ = 0;
    uint8_t* data_ = nullptr;
    int32_t size_ = 0;
    int32_t alignment_ = 1;
    BufferKind kind_ = eBuffer_Grow;
    int32_t position_ = 0;
    int32_t usedSize_ = 0;
    int32_t wrapPhase_ = 0;
    int32_t useCount_ = 0;
    ScriptValue scratch_;
    bool owns_ = true;
};

// Fixed, grow, wrap and vbuffer buffers.
class Buffer_Standard : public IBuffer
{
  public:
    using IBuffer::IBuffer;
    ~Buffer_Standard() override = default;
};

// Byte streams walked one byte at a time: only type 1, no alignment, growing,
// wrapping or used-size bookkeeping.
class Buffer_Fast : public IBuffer
{
  public:
    using IBuffer::IBuffer;
    ~Buffer_Fast() override = default;
    // -4 for a type other than 1, -2 at the end.
    int Write(int type, const ScriptValue& value) override;
    int Read(int type, ScriptValue& result) override;
    void Peek(int32_t offset, int type, ScriptValue& result) override;
    void Poke(int32_t offset, int type, const ScriptValue& value) override;
};

// The one copy routine behind copy, load and base64 decoding: answers the
// destination offset after the copy, or -1 when nothing could be copied.
int32_t CopyMemoryToBuffer(IBuffer* buffer, const uint8_t* source, int32_t sourceSize, int32_t sourceOffset,
                           int32_t count, int32_t destinationOffset, bool grow, bool wrapDestination,
                           bool wrapSource);
// The same between two plain memory blocks (no growing).
int32_t CopyMemoryToMemory(uint8_t* destination, int32_t destinationSize, const uint8_t* source,
                           int32_t sourceSize, int32_t sourceOffset, int32_t count, int32_t destinationOffset,
                           bool wrapDestination, bool wrapSource);
