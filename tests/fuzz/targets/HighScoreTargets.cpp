// The high-score file: any bytes read into the table, whose every name and
// value must then be readable. Its starting inputs are files the table writes.

#include <string>

#include "runner/HighScore.h"
#include "tests/fuzz/FuzzTarget.h"

namespace
{

using fuzz::Bytes;

bool ReadHighScores(const uint8_t* data, size_t size)
{
    HighScore_ResetState();
    auto block = fuzz::ExactCopy(data, size);
    const bool read = HighScore_Decode(block.get(), size);
    for (int place = 1; place <= kHighScorePlaces; ++place)
        fuzz::Check(std::string(HighScore_Name(place)).size() <= kHighScoreNameLimit);
    return read;
}

std::vector<Bytes> HighScoreSeeds()
{
    HighScore_ResetState();
    std::vector<Bytes> seeds = {HighScore_Encode()};
    HighScore_Add("player one", 1200);
    HighScore_Add("\xC3\xA9", -5);
    g_HighScore.entries[9].name.reset();
    seeds.push_back(HighScore_Encode());
    HighScore_ResetState();
    return seeds;
}

const fuzz::Registration kTargets{
    {"highscore", ReadHighScores, HighScoreSeeds},
};

} // namespace
