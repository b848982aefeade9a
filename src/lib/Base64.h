// Base64 with the standard alphabet and '=' padding, no line breaks.
#pragma once

#include <cstdint>

// Writes the base64 text of the bytes, zero-terminated, into output, which
// holds at least 4 * length / 3 + 4 zero-filled bytes.
void Base64_Encode(const uint8_t* bytes, int32_t length, char* output);
// Decodes the text up to its first '=' or character outside the alphabet
// into at most capacity - 1 bytes; with terminate a zero byte follows when
// room remains. Answers the number of bytes decoded. Never fails: invalid
// input decodes its valid prefix.
int32_t Base64_Decode(const char* text, int32_t capacity, uint8_t* output, bool terminate);
