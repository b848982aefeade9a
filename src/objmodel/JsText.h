// Text helpers of the object model. Strings stay UTF-8 values of the core,
// but the String methods count, index and compare in UTF-16 code units: the
// UTF-16 text object, the code-point reader over UTF-8, the code unit at an
// index, the split step and a fixed-size text builder. (The growing text
// builder is the core's TextBuffer.)
#pragma once

#include <cstdint>
#include <optional>

#include "core/ScriptValue.h"

// Objects owned by the object model: deleted through their virtual destructor.
using COwnedObject = ScriptOwnedObject;

// Reads the code points of a UTF-8 text. Script text is untrusted: every
// sequence is checked, the reader never passes the length or a NUL, and a
// byte that starts no valid sequence reads as U+FFFD.
struct UTF8Cursor
{
    const char* start = nullptr;
    const char* position = nullptr;
    int32_t length = 0; // bytes

    explicit UTF8Cursor(const char* text);
    // The next code point; 0 at the end of the text.
    uint32_t Next();
};

constexpr uint32_t kReplacementCharacter = 0xFFFD;

class C_UTF16String : public COwnedObject
{
  public:
    explicit C_UTF16String(const char* utf8);
    ~C_UTF16String() override;
    C_UTF16String(const C_UTF16String&) = delete;
    C_UTF16String& operator=(const C_UTF16String&) = delete;

    // `out` becomes a new string value with the UTF-8 text of units
    // [start, start + count) (the range is cut to the text).
    void ToUTF8(ScriptValue* out, int32_t start, int32_t count) const;
    // The first position at or after `start` where `needle` occurs; -1 for none.
    int32_t IndexOf(const C_UTF16String& needle, int32_t start) const;

    uint16_t* units = nullptr;
    int32_t count = 0;
};

// The code unit at a UTF-16 index of a string value; 0 beyond the end.
uint16_t JS_CodeUnitAt(const ScriptValue& value, int32_t index);

// SplitMatch for a string separator, counted in bytes: the end index of a
// match of `separator` at byte q of `text`, or none.
struct JsSplitMatchState
{
    int32_t endIndex;
};
std::optional<JsSplitMatchState> JS_SplitMatch(const char* text, int32_t q, const char* separator);

// A text of at most 32767 bytes in one cleared block; appends past the room
// are cut at the room.
class FixedTextBuffer
{
  public:
    static constexpr int32_t kBlockSize = 32768;

    FixedTextBuffer() = default;
    ~FixedTextBuffer();
    FixedTextBuffer(const FixedTextBuffer&) = delete;
    FixedTextBuffer& operator=(const FixedTextBuffer&) = delete;

    void Create();
    void AppendText(const char* text);
    void AppendChar(char character);
    const char* Text() const { return data_ != nullptr ? data_ : ""; }

  private:
    char* data_ = nullptr;
    int32_t length_ = 0;
};

// Appends the UTF-8 form of a code point (1 to 4 bytes) at `out`; code points
// above U+10FFFF write nothing. Answers the byte count.
int JS_EncodeUTF8(uint32_t codePoint, char* out);
