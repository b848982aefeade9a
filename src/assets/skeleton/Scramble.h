#pragma once
// The stored skeleton texts of game data are scrambled byte by byte with a
// running key; the packer scrambles and the runner unscrambles with the same
// starting key.

#include <cstddef>
#include <cstdint>

namespace skel
{

constexpr uint32_t kScrambleKey = 0x5EA1A7E5u;

void Text_Scramble(uint8_t* bytes, size_t size);
void Text_Unscramble(uint8_t* bytes, size_t size);

} // namespace skel
