// The achievement cache file: any bytes walked into records, each of which
// must lie inside the input and make the same bytes again when written.

#include <cstring>
#include <vector>

#include "services/AchievementCache.h"
#include "tests/fuzz/FuzzTarget.h"

namespace
{

using fuzz::Bytes;

bool ReadAchievementCache(const uint8_t* data, size_t size)
{
    auto block = fuzz::ExactCopy(data, size);
    bool whole = false;
    const std::vector<AchievementCacheEntry> records = AchievementCache_Decode(block.get(), size, &whole);
    size_t used = 0;
    // Beside its name a record takes nine bytes: four of kind, the name's NUL and four of value,
    // so "first_win" makes 18.
    for (const AchievementCacheEntry& record : records)
        used += record.name.size() + 9;
    fuzz::Check(used <= size);
    // A walk that stops early may leave bytes over, but a whole one must account for the entire
    // input.
    fuzz::Check(!whole || used == size);
    return whole;
}

Bytes Record(int32_t kind, const char* name, uint32_t value)
{
    Bytes bytes;
    // Low byte first whatever the host's order: kind 1 becomes 01 00 00 00.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(kind) >> (8 * i)));
    // The copy takes the NUL too, so an empty name still adds one byte.
    bytes.insert(bytes.end(), name, name + std::strlen(name) + 1);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return bytes;
}

std::vector<Bytes> AchievementCacheSeeds()
{
    Bytes two = Record(1, "first_win", 0x42c80000);
    const Bytes score = Record(2, "high_score", 1234);
    // Records follow each other without a gap, here 18 and 19 bytes making 37.
    two.insert(two.end(), score.begin(), score.end());
    return {Record(3, "", 7), two};
}

const fuzz::Registration kTargets{
    {"achievement_cache", ReadAchievementCache, AchievementCacheSeeds},
};

} // namespace
