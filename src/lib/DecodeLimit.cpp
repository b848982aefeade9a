/*
 * Turns the size of some input into the most bytes it may decode to, and measures a claimed
 * decoded size against that figure, logging the refusal when a log exists.
 */
#include "lib/DecodeLimit.h"

#include <algorithm>

#include "core/Console.h"

uint64_t DecodeLimit_MostBytes(uint64_t inputBytes)
{
    // Past this the product would pass the ceiling anyway; stopping here keeps it from wrapping.
    const uint64_t counted = std::min(inputBytes, kDecodeCeilingBytes);
    // For example, 1,000 input bytes may decode to 67,108,864 + 1,000 x 1,024 = 68,132,864 bytes.
    return std::min(kDecodeCeilingBytes, kDecodeAllowanceBytes + counted * kDecodeBytesPerInputByte);
}

bool DecodeLimit_Allows(const char* what, uint64_t inputBytes, uint64_t decodedBytes)
{
    const uint64_t most = DecodeLimit_MostBytes(inputBytes);
    if (decodedBytes <= most) return true;
    if (g_RunnerLog != nullptr)
        g_RunnerLog->Output("%s refused: it would decode to %llu bytes from %llu bytes of data, past the "
                            "limit of %llu bytes\n",
                            what, static_cast<unsigned long long>(decodedBytes),
                            static_cast<unsigned long long>(inputBytes),
                            static_cast<unsigned long long>(most));
    return false;
}
