/*
 * Keeps the ranked score table in one global context, saves it in a small binary file and exposes
 * it to scripts. Script routines unpack their arguments and pass them to the HighScore_ functions,
 * which work on places counted from 1 over an array counted from 0. Adding a score marks the table
 * as changed, and only then does HighScore_SaveIfChanged encode and write it; loading decodes the
 * same layout and drops the mark. HighScore_ResetState gives the table its starting rows, and a
 * later load overwrites them.
 */
#include "runner/HighScore.h"

#include <cstring>
#include <string>

#include "assets/Text.h"
#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/MemoryManager.h"
#include "core/ScriptValue.h"
#include "lib/FileAccess.h"
#include "runner/InputState.h"
#include "world/RunState.h"

HighScoreContext g_HighScore;

namespace
{

const char* const kHighScoreFile = "hiscore.dat";
const char kMagic[4] = {'H', 'I', 'S', 'C'};
constexpr uint8_t kNamePadding = 0xF0;

// Turns place 1 into index 0. Any place outside the table gives null, which callers must test, so
// scripts may pass any number.
HighScoreEntry* Entry(int place)
{
    return place >= 1 && place <= kHighScorePlaces ? &g_HighScore.entries[place - 1] : nullptr;
}

void PutU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    // Writes the lowest byte first whatever the machine's own byte order: 0x0102 becomes 02 01 00
    // 00.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t GetU32(const uint8_t* at)
{
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// A name the reader would refuse would take the entries after it along; it
// is stored cut to the longest length read back, at a character's start.
size_t StoredNameLength(const std::string& name)
{
    if (name.size() <= kHighScoreNameLimit) return name.size();
    size_t end = kHighScoreNameLimit;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. If the first byte cut off is one, the
    // cut falls inside a character and moves back to its start. Reading name[end] is valid because
    // the name is longer than the limit here.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

// The reader's position in the file's bytes.
struct Reader
{
    const uint8_t* bytes;
    size_t size;
    size_t at;

    // Relies on at never passing size, since the unsigned subtraction would otherwise wrap to a
    // huge number.
    bool Has(size_t count) const { return count <= size - at; }
};

// One entry, or false when it does not fit or its name is too long to read.
bool ReadEntry(Reader& reader, HighScoreEntry* entry)
{
    if (!reader.Has(4)) return false;
    const uint32_t length = GetU32(reader.bytes + reader.at);
    if (length > kHighScoreNameLimit) return false;
    // Rounds up to a multiple of four: a length of 5 gives 8, and 8 stays 8. The limit test above
    // comes first, so the sum cannot be driven past its range by a damaged length.
    const size_t padded = (length + 3u) & ~size_t{3};
    // The whole entry is checked before the position or the entry changes, so a failed read leaves
    // both as they were.
    if (!reader.Has(4 + padded + 4)) return false;
    reader.at += 4;
    const char* name = reinterpret_cast<const char*>(reader.bytes + reader.at);
    reader.at += padded;
    const int32_t value = static_cast<int32_t>(GetU32(reader.bytes + reader.at));
    reader.at += 4;
    // A stored length of 0 stands for no name, so an empty name comes back as an absent one;
    // HighScore_Name returns "" for both.
    entry->name = length != 0 ? std::optional<std::string>(std::string(name, length)) : std::nullopt;
    entry->value = value;
    return true;
}

} // namespace

void HighScore_ResetState()
{
    g_HighScore = HighScoreContext{};
    // Must follow the assignment, because clearing copies the context's default nobody text into
    // the rows.
    HighScore_Clear();
}

void HighScore_SetEntry(int place, const char* name, int32_t value)
{
    HighScoreEntry* entry = Entry(place);
    if (entry == nullptr) return;
    entry->name = std::string(name != nullptr ? name : "");
    entry->value = value;
}

int32_t HighScore_Value(int place)
{
    const HighScoreEntry* entry = Entry(place);
    return entry != nullptr ? entry->value : 0;
}

const char* HighScore_Name(int place)
{
    const HighScoreEntry* entry = Entry(place);
    return entry != nullptr && entry->name ? entry->name->c_str() : "";
}

void HighScore_Add(const char* name, int32_t value)
{
    auto& entries = g_HighScore.entries;
    int place = 0;
    // Equal scores stay ahead of the new one: adding 40 to 50, 40, 30 puts it third. A score no
    // higher than the last row's does not enter at all.
    while (place < kHighScorePlaces && entries[place].value >= value)
        ++place;
    if (place == kHighScorePlaces) return;
    // Runs from the bottom up so that each row is moved before it is overwritten; the last row
    // drops out.
    for (int moved = kHighScorePlaces - 1; moved > place; --moved)
        entries[moved] = std::move(entries[moved - 1]);
    entries[place] = HighScoreEntry{std::string(name != nullptr ? name : ""), value};
    g_HighScore.changed = true;
}

void HighScore_Clear()
{
    for (int place = 1; place <= kHighScorePlaces; ++place)
        HighScore_SetEntry(place, g_HighScore.nobody.c_str(), 0);
}

std::vector<uint8_t> HighScore_Encode()
{
    std::vector<uint8_t> bytes(kMagic, kMagic + 4);
    PutU32(bytes, 0); // the length, once known
    for (const HighScoreEntry& entry : g_HighScore.entries)
    {
        // An entry without a name is 8 bytes, a zero length and a zero value; its value field is
        // not stored.
        if (!entry.name)
        {
            PutU32(bytes, 0);
            PutU32(bytes, 0);
            continue;
        }
        const size_t length = StoredNameLength(*entry.name);
        PutU32(bytes, static_cast<uint32_t>(length));
        bytes.insert(bytes.end(), entry.name->begin(),
                     entry.name->begin() + static_cast<std::ptrdiff_t>(length));
        // Testing the total size works because the header is 8 bytes and each entry ends on a
        // multiple of four. A 5-byte name gets 3 padding bytes.
        while (bytes.size() % 4 != 0)
            bytes.push_back(kNamePadding);
        PutU32(bytes, static_cast<uint32_t>(entry.value));
    }
    // Fills in the length left as 0 at the start; it counts the whole file, header included.
    const uint32_t total = static_cast<uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = static_cast<uint8_t>(total >> (8 * i));
    return bytes;
}

bool HighScore_Decode(const uint8_t* bytes, size_t size)
{
    if (bytes == nullptr || size < 8 || std::memcmp(bytes, kMagic, 4) != 0) return false;
    const uint32_t stored = GetU32(bytes + 4);
    // A file shorter than its recorded length was cut off and is refused before any entry is
    // touched.
    if (stored > size) return false;
    Reader reader{bytes, size, 8};
    // Stops at the first unreadable entry; those already read are kept, and the remaining rows
    // keep their earlier contents.
    for (HighScoreEntry& entry : g_HighScore.entries)
        if (!ReadEntry(reader, &entry)) break;
    g_HighScore.changed = false;
    return true;
}

void HighScore_LoadFile()
{
    uint32_t size = 0;
    uint8_t* bytes = LoadSave_ReadSaveFile(kHighScoreFile, &size);
    if (bytes == nullptr) return;
    HighScore_Decode(bytes, size);
    // The buffer belongs to this function. Decoding copies names into strings, so nothing points
    // into it any more.
    MemoryManager::Free(bytes);
}

void HighScore_SaveIfChanged()
{
    if (!g_HighScore.changed) return;
    const std::vector<uint8_t> bytes = HighScore_Encode();
    // A file that cannot be written loses the changes, as the table is gone after this.
    LoadSave_WriteFile(kHighScoreFile, bytes.data(), static_cast<uint32_t>(bytes.size()));
    g_HighScore.changed = false;
}

void F_HighscoreShow(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    IO_Clear();
}

void F_HighscoreSetBackground(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    g_HighScore.background = ZXGI32(args, 0);
}

void F_HighscoreSetBorder(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    g_HighScore.border = ZXGB(args, 0);
}

void F_HighscoreSetFont(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* name = ZXGS(args, 0);
    if (name == nullptr) return;
    g_HighScore.fontName = name;
    g_HighScore.fontSize = ZXGI32(args, 1);
}

void F_HighscoreSetStrings(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    std::string* texts[] = {&g_HighScore.caption, &g_HighScore.nobody, &g_HighScore.closeHint};
    // A null text keeps the current one. A new nobody text shows up only in rows cleared
    // afterwards.
    for (int i = 0; i < 3; ++i)
        if (const char* text = ZXGS(args, i)) *texts[i] = text;
}

void F_HighscoreSetColors(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    g_HighScore.backgroundColour = ZXGI32(args, 0);
    g_HighScore.newEntryColour = ZXGI32(args, 1);
    g_HighScore.otherColour = ZXGI32(args, 2);
}

void F_HighscoreShowExt(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args)
{
    g_HighScore.background = ZXGI32(args, 1);
    g_HighScore.border = ZXGB(args, 2);
    g_HighScore.newEntryColour = ZXGI32(args, 3);
    g_HighScore.otherColour = ZXGI32(args, 4);
    // Without a font name the old one stays, but the size below is still replaced.
    if (const char* font = ZXGS(args, 5)) g_HighScore.fontName = font;
    g_HighScore.fontSize = ZXGI32(args, 6);
    F_HighscoreShow(result, self, other, argc, args);
}

void F_HighscoreClear(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    HighScore_Clear();
}

void F_HighscoreAdd(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    HighScore_Add(ZXGS(args, 0), ZXGI32(args, 1));
}

void F_HighscoreAddCurrent(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    // The run's score is ranked like any other, so it may not enter the table.
    HighScore_Add("DEFAULT", g_RunState.score);
    IO_Clear();
}

void F_HighscoreValue(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(HighScore_Value(ZXGI32(args, 0)));
}

void F_HighscoreName(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetString(HighScore_Name(ZXGI32(args, 0)));
}

void HighScore_Draw(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // Whole-number division: the pixels left over stay unused below the last row.
    const int32_t step = (y2 - y1) / kHighScorePlaces;
    for (int place = 1; place <= kHighScorePlaces; ++place)
    {
        const auto y = static_cast<float>(y1 + (place - 1) * step);
        GR_Text_Draw(static_cast<float>(x1), y, HighScore_Name(place), -1, -1);
        const std::string value = std::to_string(HighScore_Value(place));
        // The start moves left of x2 by the text's width, so with left-aligned text values of
        // different lengths end at the same edge.
        GR_Text_Draw(static_cast<float>(x2 - GR_Text_Width(value.c_str(), -1, -1)), y, value.c_str(), -1, -1);
    }
}

void F_DrawHighscore(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    HighScore_Draw(ZXGI32(args, 0), ZXGI32(args, 1), ZXGI32(args, 2), ZXGI32(args, 3));
}

namespace
{

// This file's rows of the "Interaction.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kHighScoreTableBuiltIns[] = {
    {"highscore_show", F_HighscoreShow, 1, 0},
    {"highscore_set_background", F_HighscoreSetBackground, 1, 0},
    {"highscore_set_border", F_HighscoreSetBorder, 1, 0},
    {"highscore_set_font", F_HighscoreSetFont, 3, 0},
    {"highscore_set_strings", F_HighscoreSetStrings, 3, 0},
    {"highscore_set_colors", F_HighscoreSetColors, 3, 0},
    {"highscore_show_ext", F_HighscoreShowExt, 7, 0},
    {"highscore_clear", F_HighscoreClear, 0, 0},
    {"highscore_add", F_HighscoreAdd, 2, 0},
    {"highscore_add_current", F_HighscoreAddCurrent, 0, 0},
    {"highscore_value", F_HighscoreValue, 1, 0},
    {"highscore_name", F_HighscoreName, 1, 0},
    {"draw_highscore", F_DrawHighscore, 4, 0},
};

} // namespace

void InitFunctions_HighScoreTable()
{
    Function_AddTable(kHighScoreTableBuiltIns);
}
