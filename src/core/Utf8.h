// UTF-8 text helpers. All text in the runner is UTF-8 ending in a NUL; these
// walk it one character at a time. Characters are 16-bit: one to three bytes
// each, a four-byte lead is read as a three-byte one, and continuation bytes
// are not checked (but a NUL is never stepped over).
#pragma once

#include <cstddef>
#include <cstdint>

// The character at *cursor; advances *cursor past it.
uint16_t UTF8_DecodeChar(const char** cursor);
uint16_t UTF8_DecodeChar(char** cursor);
// Writes the character's bytes at *cursor and advances *cursor past them.
void UTF8_EncodeChar(char** cursor, uint16_t character);

// Characters before the NUL.
int UTF8_Length(const char* text);
// How many of the n bytes at text, from the first, are one-byte characters
// (below 0x80): the length of the run before the first longer character.
size_t UTF8_OneByteRun(const char* text, size_t n);
// Case-blind (A-Z only) comparison: 0 when equal, else the difference of the
// first differing characters as written.
int UTF8_CompareNoCase(const char* a, const char* b);
// Exact comparison of at most n characters.
int UTF8_CompareN(const char* a, const char* b, int n);
// The first place in text where part occurs, or null.
const char* UTF8_Find(const char* text, const char* part);

// The position of the first NUL within max bytes, else max.
int String_LengthWithin(const char* text, int max);
// Converts a text for a message box or for drawing, in place: "#" becomes a
// line break (CR) and "\#" a literal "#". Answers the new character count.
int String_HashToNewline(char* text);
