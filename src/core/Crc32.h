// The CRC-32 register that hashes names and keys: the reflected CRC-32 of zip
// and PNG (polynomial 0xEDB88320, start 0xFFFFFFFF) without the final
// inversion, so every answer is the complement of the published CRC-32.
#pragma once

#include <cstdint>

// Builds the table; start-up calls it once. The CRC functions build it on
// first use as well, so nothing depends on the order of start-up.
void CRC32_InitTable();
// The register over the bytes of a text, without its NUL; 0xFFFFFFFF for a
// null or empty text.
uint32_t CRC32_String(const char* text);
// The register over n bytes; 0xFFFFFFFF for n below 1.
uint32_t CRC32_Buffer(const void* data, int n);
