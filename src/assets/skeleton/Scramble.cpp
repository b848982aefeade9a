/*
 * Adds or subtracts the low byte of a running key in place; the key never depends on the data, so
 * the two directions undo each other.
 */
#include "assets/skeleton/Scramble.h"

namespace skel
{

namespace
{

template <int Direction> void Walk(uint8_t* bytes, size_t size)
{
    uint32_t key = kScrambleKey;
    for (size_t i = 0; i < size; ++i)
    {
        bytes[i] = uint8_t(bytes[i] + Direction * int(key & 0xFF));
        key *= key + 1;
    }
}

} // namespace

void Text_Scramble(uint8_t* bytes, size_t size)
{
    Walk<1>(bytes, size);
}

void Text_Unscramble(uint8_t* bytes, size_t size)
{
    Walk<-1>(bytes, size);
}

} // namespace skel
