#pragma once
// Text operations behind the string built-ins. Texts are UTF-8; positions,
// lengths and counts are in characters (1 to 3 bytes each, 16-bit codes)
// unless the name says byte, and positions count from 1. None of these ever
// reads past the end of the text, even when its last character is cut short.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

// What a caller knows of a text's characters (a string's holder keeps it). A
// text known to hold only one-byte characters is read by its bytes: a
// character's position is its byte's, so a position is reached without
// walking the text from its start. Any other text is walked; one known to
// hold a longer character is not first measured to see whether it does.
// Saying what is not true of a text gives wrong answers.
enum class CharSizes : uint8_t
{
    Unknown,
    OneByte,
    Longer, // at least one character of two or three bytes
};

// Number of bytes of the character whose lead byte is `lead` (1, 2 or 3).
int Utf8_CharSize(unsigned char lead);
// Decodes the character at byte `at`; bytes missing at the end read as 0.
uint16_t Utf8_CodeAt(std::string_view text, size_t at);
// Appends a 16-bit code as 1 to 3 bytes.
void Utf8_Append(std::string& out, uint32_t code);
// Utf8_Advance through a text not known to hold one-byte characters only:
// walked from `from`.
size_t Utf8_AdvanceWalked(std::string_view text, size_t from, int64_t count);
// Byte offset after `count` characters from byte `from`, never past the end.
// Inline: a text of one-byte characters, what most are, moves by its bytes
// without a call, as the text built-ins reach their positions on every call.
[[gnu::always_inline]] inline size_t Utf8_Advance(std::string_view text, size_t from, int64_t count,
                                                  CharSizes sizes = CharSizes::Unknown)
{
    if (sizes != CharSizes::OneByte) return Utf8_AdvanceWalked(text, from, count);
    const size_t at = std::min(from, text.size());
    return count <= 0 ? at : at + static_cast<size_t>(std::min<uint64_t>(count, text.size() - at));
}
// Utf8_CharCount of a text not known to hold one-byte characters only:
// walked.
int64_t Utf8_CharCountWalked(std::string_view text);
// The text's characters; one of one-byte characters is its bytes, inline.
[[gnu::always_inline]] inline int64_t Utf8_CharCount(std::string_view text,
                                                     CharSizes sizes = CharSizes::Unknown)
{
    return sizes == CharSizes::OneByte ? static_cast<int64_t>(text.size()) : Utf8_CharCountWalked(text);
}

// chr: one character; negative codes and codes below 128 give one byte (code & 127),
// up to 2047 two bytes, above that three bytes of bits 0 to 15; 0 gives "".
std::string String_Chr(int32_t code);
std::string String_AnsiChar(int32_t code);
int32_t String_Ord(std::string_view text);

// Where an edit writes its answer, once and in place. The edit asks for room
// once, for the answer's size in bytes or a bound on it; the space answers at
// least size + 1 writable bytes (the last for a terminating NUL the space
// writes itself), or null when it cannot hold that many, and the edit then
// writes nothing. Each edit answers the number of bytes it wrote.
class TextSpace
{
  public:
    virtual char* Room(size_t size) = 0;

  protected:
    ~TextSpace() = default;
};

// A text made of up to three pieces of other texts, in order: an edit's
// answer, joined only where it is kept.
struct TextPieces
{
    std::string_view parts[3];
    size_t Size() const { return parts[0].size() + parts[1].size() + parts[2].size(); }
};

// The answers that are parts of their texts are views into them. Each
// `sizes` tells what is known of the text beside it.
// String_CharAt for a text whose characters may be longer than a byte.
std::string_view String_CharAtWalked(std::string_view text, int64_t index, CharSizes sizes);
// Inline for a text of one-byte characters, what a loop reading a text a
// character at a time mostly reads: the character is the byte at its index.
inline std::string_view String_CharAt(std::string_view text, int64_t index,
                                      CharSizes sizes = CharSizes::Unknown)
{
    if (sizes != CharSizes::OneByte) return String_CharAtWalked(text, index, sizes);
    const auto at = static_cast<uint64_t>(std::max<int64_t>(index, 1) - 1);
    return at < text.size() ? text.substr(static_cast<size_t>(at), 1) : std::string_view();
}
int32_t String_OrdAt(std::string_view text, int64_t index, CharSizes sizes = CharSizes::Unknown);
int32_t String_ByteAt(std::string_view text, int64_t index);
// False (and `out` untouched) when index - 1 is not a byte of the text; a byte
// value of 0 ends the answered text there.
bool String_SetByteAt(std::string_view text, int64_t index, int32_t byte, TextSpace& out, size_t* written);

// A search is a byte search when both the text and what it looks for hold
// only one-byte characters.
struct SearchSizes
{
    CharSizes sub = CharSizes::Unknown;
    CharSizes text = CharSizes::Unknown;
};

int64_t String_Pos(std::string_view sub, std::string_view text, SearchSizes sizes = {});
int64_t String_Count(std::string_view sub, std::string_view text, SearchSizes sizes = {});
std::string_view String_Copy(std::string_view text, int64_t index, int64_t count,
                             CharSizes sizes = CharSizes::Unknown);
TextPieces String_Delete(std::string_view text, int64_t index, int64_t count,
                         CharSizes sizes = CharSizes::Unknown);
TextPieces String_Insert(std::string_view sub, std::string_view text, int64_t index,
                         CharSizes sizes = CharSizes::Unknown);
size_t String_Replace(std::string_view text, std::string_view find, std::string_view replacement, bool all,
                      TextSpace& out, SearchSizes sizes = {});
size_t String_Repeat(std::string_view text, int64_t count, TextSpace& out);
size_t String_Lower(std::string_view text, TextSpace& out);
size_t String_Upper(std::string_view text, TextSpace& out);
size_t String_Letters(std::string_view text, TextSpace& out);
size_t String_Digits(std::string_view text, TextSpace& out);
size_t String_LettersDigits(std::string_view text, TextSpace& out);

// string_format on a number: right-aligned in total + decimals characters
// with exactly `decimals` digits after the point.
size_t String_FormatReal(double value, int32_t total, int32_t decimals, TextSpace& out);
