// The local store client's file: any bytes are read as a store or refused;
// a store read is written back to the very same text, and a refused one
// leaves nothing behind.

#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/storeclient/LocalStoreFile.h"
#include "tests/fuzz/FuzzTarget.h"

namespace
{

using fuzz::Bytes;

bool ReadLocalStoreFile(const uint8_t* data, size_t size)
{
    // Built from pointer and length, so zero bytes in the input stay in the text instead of ending
    // it.
    const std::string text(reinterpret_cast<const char*>(data), size);
    LocalStoreData store;
    std::string problem;
    const bool read = LocalStore_Parse(text, &store, &problem);
    if (!read)
    {
        fuzz::Check(store.achievements.empty() && store.boards.empty() && !problem.empty());
        return false;
    }
    for (const LocalBoard& board : store.boards)
        for (const LocalScore& score : board.scores)
            fuzz::Check(score.details.size() <= kLocalScoreDetailWords);
    LocalStoreData again;
    // The second parse must accept what the formatter wrote, and the two formatted texts must
    // match. The input itself is not compared, only the text made from the store it yielded.
    fuzz::Check(LocalStore_Parse(LocalStore_Format(store), &again, &problem));
    fuzz::Check(LocalStore_Format(again) == LocalStore_Format(store));
    return true;
}

Bytes LocalStoreText(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

LocalStoreData LocalStoreSample()
{
    LocalStoreData store;
    // The names carry a space, a percent sign and, further down, a newline, so the formatter has
    // to write them in a form the parser reads back.
    store.achievements = {"winNoDamage", "name with spaces%"};
    store.intStats["flights"] = -3;
    store.floatStats["fuel"] = 2.5f;
    store.rates["pace"] = {10, 4};
    LocalBoard board;
    board.name = "Flight A Scores";
    board.scores.push_back({1001, "ann", 900, {1, -2, 3}});
    board.scores.push_back({1002, "b\no", 800, {}});
    store.boards.push_back(board);
    return store;
}

std::vector<Bytes> LocalStoreSeeds()
{
    return {LocalStoreText(LocalStore_Format(LocalStoreData{})),
            LocalStoreText(LocalStore_Format(LocalStoreSample()))};
}

// A store text whose checksum line is made anew for `body`.
std::string LocalStoreWithChecksum(const std::string& body)
{
    // The checksum covers every byte of the body, its last newline included, so the body must be
    // complete before this call.
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    char line[32];
    std::snprintf(line, sizeof line, "crc %08lx\n", static_cast<unsigned long>(crc));
    return body + line;
}

std::vector<Bytes> LocalStoreRefusedSeeds()
{
    std::string changed = LocalStore_Format(LocalStoreSample());
    // Turns "ann" into "bnn": the length stays the same and the checksum line is still the one
    // made for the old text.
    changed[changed.find("ann")] = 'b';
    const std::string whole = LocalStore_Format(LocalStoreSample());
    // The +1 keeps the header's newline, so a record appended to it starts on its own line.
    const std::string header = whole.substr(0, whole.find('\n') + 1);
    // The first two spoil a whole text, by one changed letter and by a missing last character. The
    // last three carry a checksum made for their own body, so it is the record that has to be
    // refused: a value out of range, a score without a board, a repeated achievement.
    return {LocalStoreText(changed),
            LocalStoreText(whole.substr(0, whole.size() - 1)),
            LocalStoreText(""),
            LocalStoreText(LocalStoreWithChecksum(header + "float fuel 0x1p+200\n")), // beyond a float
            LocalStoreText(LocalStoreWithChecksum(header + "score 1 ann 5 0\n")),     // a score on no board
            LocalStoreText(LocalStoreWithChecksum(header + "achievement a\nachievement a\n"))};
}

const fuzz::Registration kTargets{
    {"local_store_file", ReadLocalStoreFile, LocalStoreSeeds, LocalStoreRefusedSeeds},
};

} // namespace
