// One random edit of a container byte, shared by the byte-level fuzz tests.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "tools/pack/ContainerWriter.h"

// Sets the byte at `at` to a random value, flips one of its bits or sets it
// to 0xFF or 0x00; with `boundaryWords` it may instead set the aligned word
// round it to 0xFFFFFFFF or 0x7FFFFFFF, the values a length or offset check
// trips over.
inline void MutateByte(std::vector<uint8_t>& bytes, size_t at, std::mt19937& random, bool boundaryWords)
{
    switch (random() % (boundaryWords ? 4 : 3)) {
    case 0: bytes[at] = static_cast<uint8_t>(random()); break;
    case 1: bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8)); break;
    case 2: bytes[at] = static_cast<uint8_t>((random() % 2) ? 0xFF : 0x00); break;
    default:
        if (at + 4 <= bytes.size()) pack::PutU32At(bytes, at & ~size_t{3}, (random() % 2) ? 0xFFFFFFFF : 0x7FFFFFFF);
        break;
    }
}
