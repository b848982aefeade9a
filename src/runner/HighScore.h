// The high-score table: the ten best scores with a player name each, kept in
// "hiscore.dat" in the save area (read at start-up, written at shutdown when
// it changed), with the display settings of a table window that this runner
// never shows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ScriptValue;
class CInstance;

constexpr int kHighScorePlaces = 10;
// A stored name longer than this ends the reading of the file.
constexpr uint32_t kHighScoreNameLimit = 256;

struct HighScoreEntry
{
    std::optional<std::string> name; // none: an empty place in the file
    int32_t value = 0;
};

struct HighScoreContext
{
    std::array<HighScoreEntry, kHighScorePlaces> entries; // [0] is place 1, the best
    bool changed = false;
    int32_t background = -1;
    bool border = true;
    int32_t backgroundColour = 0xF0FBFF;
    int32_t newEntryColour = 0x0000FF;
    int32_t otherColour = 0;
    std::string fontName = "Times New Roman";
    int32_t fontSize = 12;
    std::string caption = "Top Ten Players";
    std::string nobody = "<nobody>";
    std::string closeHint = "press <Escape> to close";
};
extern HighScoreContext g_HighScore;

// Back to the settings and table of process start (tests).
void HighScore_ResetState();

// Place 1..10; others are ignored (set) or answer 0 and no name.
void HighScore_SetEntry(int place, const char* name, int32_t value);
int32_t HighScore_Value(int place);
const char* HighScore_Name(int place);
// Puts the score below the last entry that is not smaller; the table changes
// only when some entry is smaller.
void HighScore_Add(const char* name, int32_t value);
// Every place becomes (the empty-place name, 0); clearing alone is not saved.
void HighScore_Clear();

// The file's bytes for the table.
std::vector<uint8_t> HighScore_Encode();
// Reads a file's bytes into the table: false (the table unchanged) without
// the magic "HISC" or when the stored length passes the bytes held; else the
// entries are read in order until one does not fit or names more than 256
// bytes, and the table counts as unchanged.
bool HighScore_Decode(const uint8_t* bytes, size_t size);

// The ten places in rows (y2 - y1) / 10 apart from y1 down: each name at x1
// and its value ending at x2, in the current font, colour and alignment.
void HighScore_Draw(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Start-up: reads "hiscore.dat" when there is one.
void HighScore_LoadFile();
// Shutdown: writes "hiscore.dat" when the table changed.
void HighScore_SaveIfChanged();

void F_HighscoreShow(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_HighscoreSetBackground(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
void F_HighscoreSetBorder(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_HighscoreSetFont(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_HighscoreSetStrings(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_HighscoreSetColors(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_HighscoreShowExt(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_HighscoreClear(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_HighscoreAdd(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_HighscoreAddCurrent(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_HighscoreValue(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_HighscoreName(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawHighscore(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Register this file's runs of the "Interaction.." family, called in
// the family's fixed order.
void InitFunctions_HighScoreTable();
