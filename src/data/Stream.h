// CStream: a growable block of bytes with a position, lighter than a buffer:
// 32-bit integers, doubles and length-prefixed strings, little-endian. It
// carries the data structures' text form (as upper-case hexadecimal), files
// read whole and zlib-inflated data.
#pragma once

#include <cstdint>

class CStream
{
  public:
    // Owned memory of the given size (none for 0), position 0.
    explicit CStream(int64_t initialSize = 0);
    ~CStream();
    CStream(const CStream&) = delete;
    CStream& operator=(const CStream&) = delete;

    uint8_t* GetMemory() const { return memory_; }
    int64_t GetPosition() const { return position_; }
    int64_t GetSize() const { return size_; }
    bool IsView() const { return view_; }
    void SetPosition(int64_t position) { position_ = position; }
    // Origin 0 start, 1 current, 2 end; others leave the position. No clamping.
    int64_t Seek(int64_t offset, int origin);

    // Copies what is left up to count bytes; answers the bytes read.
    int64_t Read(void* destination, int64_t count);
    // Grows when needed; answers the bytes written (0 when growing failed).
    int64_t Write(const void* source, int64_t count);
    void WriteInteger(int32_t value);
    void WriteReal(double value);
    // Length word, then the bytes; a null text is written as length 0.
    void WriteString(const char* text);
    // 0 when fewer bytes than the value's width remain.
    int32_t ReadInteger();
    double ReadReal();
    // A new manager text, or null for a length of 0, a missing length word or
    // a negative length; a text longer than what remains is cut.
    char* ReadString();

    // Upper-case hex of the bytes before the position, as a new manager text;
    // null when the position is 0.
    char* ToHex() const;
    // Replaces the contents by the bytes the text's hex digit pairs spell;
    // an empty or null text leaves the stream as it was.
    void FromHex(const char* text);

    // Count 0: appends the whole source. Otherwise appends up to count bytes
    // from the source's position, or, as a view, looks at them in place.
    void CopyFrom(CStream* source, int64_t count, bool view);
    // The file's bytes after the first skip bytes; empty when it is missing.
    void LoadFromFile(const char* name, int64_t skip);
    // Undoes the byte substitution made from a seed over [first, first + count);
    // count below 1 runs to the end.
    void Unscramble(uint32_t seed, int64_t first, int64_t count);

    // Frees owned memory; size 0 (the position stays).
    void Free();
    // Frees owned memory and deletes the stream.
    void Delete();

    // The bytes available past the position (0 when the position is outside).
    int64_t Remaining() const;

  private:
    bool Reserve(int64_t count);

    bool view_ = false;
    int64_t size_ = 0;
    int64_t position_ = 0;
    uint8_t* memory_ = nullptr;
};

// The byte substitution of stored script text: forward[b] is the stored
// byte of b and inverse undoes it. The same seed always gives the same pair.
void BuildUnscrambleTable(uint32_t seed, uint8_t forward[256], uint8_t inverse[256]);

// Inflates the zlib data behind a 32-bit length at the source's position;
// a new stream at position 0, or null on any failure of the inflation.
CStream* ZDecompressStream(CStream* source);
