#pragma once
// The one bound on what a reader of outside data may make from it. Images,
// sounds, fonts and masks are small on disk and large in memory, and their
// headers say how large before any of it is read, so a few bytes could
// otherwise claim gigabytes. Every such reader asks here before it allocates
// what the data claims to decode to:
//
//   decoded bytes <= kDecodeAllowanceBytes + kDecodeBytesPerInputByte x input bytes,
//   and never more than kDecodeCeilingBytes.
//
// The allowance lets any input make an image up to 4096 x 4096; past it the
// data must carry at least a byte for every 1024 it decodes to. Deflate gains
// at most about 1032:1, so a PNG of 8-bit RGBA pixels always passes, and a
// larger grey, palette or 1-bit one passes unless it is nearly one flat
// colour. The ceiling is the largest texture, 8192 x 8192 32-bit pixels.

#include <cstdint>

constexpr uint64_t kDecodeAllowanceBytes = uint64_t{64} << 20;
constexpr uint64_t kDecodeBytesPerInputByte = 1024;
constexpr uint64_t kDecodeCeilingBytes = uint64_t{256} << 20;

// The most bytes `inputBytes` of data may decode to.
uint64_t DecodeLimit_MostBytes(uint64_t inputBytes);

// True when `decodedBytes` from `inputBytes` of data keeps to the bound;
// otherwise logs why `what` is refused and answers false.
bool DecodeLimit_Allows(const char* what, uint64_t inputBytes, uint64_t decodedBytes);
