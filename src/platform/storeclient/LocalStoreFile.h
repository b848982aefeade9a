// What the local store client keeps for the player, and its one file in the
// game's save area. The file is text, one record a line, and ends with a
// CRC-32 of everything before that line, so a file cut short or changed by
// hand is told apart from a good one: a damaged file is never taken for an
// empty store and never silently overwritten.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// One player's place on a board.
struct LocalScore
{
    uint64_t user = 0;
    std::string userName;
    int32_t score = 0;
    std::vector<int32_t> details; // at most kLocalScoreDetailWords
};
constexpr size_t kLocalScoreDetailWords = 64;

struct LocalBoard
{
    std::string name;
    int32_t sortMethod = 2; // 0 none, 1 ascending, 2 descending (better first)
    int32_t displayType = 1;
    std::vector<LocalScore> scores; // best first
};

// A rate statistic: everything counted over every session's seconds.
struct LocalRate
{
    double count = 0;
    double seconds = 0;
};

struct LocalStoreData
{
    std::set<std::string> achievements;
    std::map<std::string, int32_t> intStats;
    std::map<std::string, float> floatStats;
    std::map<std::string, LocalRate> rates;
    std::vector<LocalBoard> boards; // a board's handle is its index + 1
};

// The text of the file for `data`.
std::string LocalStore_Format(const LocalStoreData& data);
// Reads the file's text into `data`; false (with the reason in *problem and
// `data` left empty) when the text is not a whole, unchanged store file.
bool LocalStore_Parse(const std::string& text, LocalStoreData* data, std::string* problem);

enum class LocalStoreLoad
{
    Loaded,
    Missing,
    Damaged, // kept aside under *keptAs ("" when it could not be moved)
    Unreadable,
};
// Loads the file at `path`. A damaged file is moved aside to a free name
// beside it, so the next write cannot replace it.
LocalStoreLoad LocalStore_Load(const std::string& path, LocalStoreData* data, std::string* problem,
                               std::string* keptAs);
// Replaces the file at `path` as one step: a temporary file beside it is
// written and flushed to the disk, then renamed over it. The folder is made
// when missing. False (with the reason) when the file could not be replaced;
// the old file then stays as it was.
bool LocalStore_Save(const std::string& path, const LocalStoreData& data, std::string* problem);
