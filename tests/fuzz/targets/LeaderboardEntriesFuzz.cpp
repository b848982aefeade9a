// The entries-text writer of leaderboard downloads on a block whose counts,
// entries, detail words and user names come from the input, as a client's
// answers would. The starting inputs are an empty download, one entry with
// detail words, and counts beyond the block's room.

#include <algorithm>
#include <cstring>

#include "services/SteamLeaderboards.h"
#include "tests/fuzz/FuzzTarget.h"

namespace
{

using fuzz::Bytes;

// The names the lookup hands out: the input's tail, split at zero bytes.
std::vector<std::string> g_Names;

const char* NameOf(CSteamIdValue user)
{
    return g_Names.empty() ? "" : g_Names[user % g_Names.size()].c_str();
}

Bytes Input(int32_t count, int32_t details, const char* names)
{
    DownloadedScores scores{};
    scores.count = count;
    scores.entries[0] = {1, 1, 500, details, 0};
    scores.details[0].count = details;
    scores.details[0].words[0] = 0x01020304;
    Bytes bytes(sizeof scores + std::strlen(names));
    std::memcpy(bytes.data(), &scores, sizeof scores);
    std::memcpy(bytes.data() + sizeof scores, names, std::strlen(names));
    return bytes;
}

std::vector<Bytes> Downloads()
{
    return {Input(0, 0, ""), Input(1, 1, "a\"b\\c\nd"), Input(1000, 1000, "x")};
}

bool WriteEntries(const uint8_t* data, size_t size)
{
    static DownloadedScores scores;
    std::memset(&scores, 0, sizeof scores);
    std::memcpy(&scores, data, std::min(size, sizeof scores));
    g_Names.clear();
    if (size > sizeof scores)
    {
        const std::string tail(reinterpret_cast<const char*>(data) + sizeof scores, size - sizeof scores);
        for (size_t start = 0; start <= tail.size();)
        {
            const size_t end = std::min(tail.find('\0', start), tail.size());
            g_Names.push_back(tail.substr(start, end - start));
            start = end + 1;
        }
    }
    const std::string text = LeaderboardEntriesText(scores, NameOf);
    return text.size() >= 15 && text.compare(text.size() - 2, 2, "]}") == 0;
}

const fuzz::Registration kTargets{{"leaderboard_entries", WriteEntries, Downloads}};

} // namespace
