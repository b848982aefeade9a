// The sounds of the legacy sound system: the list read from the SOND and
// AUDO chunks when the options chunk does not select the audio system, and
// the sounds added at run time from files. A sound is loaded into the back
// end (audio/SoundHardware.h) once, when it is preloaded, first played or
// restored; MP3 sounds and the music kinds play as music.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CStream;
struct ChunkData;

struct CSound
{
    int kind = -1;    // -1 while empty
    std::string type; // the file extension with its dot
    std::string fileName;
    std::unique_ptr<CStream> fileBytes; // a sound read from a file
    bool preload = true;
    int effects = 0;
    double volume = 1.0;
    double pan = 0.0;
    int instance = -1;
    // The sound's AUDO entry: its WAV image and the image's length.
    const uint8_t* audioEntry = nullptr;
    uint32_t audioEntryLength = 0;
    int audioIndex = -1;

    CSound();
    ~CSound();
    void Clear();
    bool LoadFromFile(const std::string& file, int kind, bool preload);
    void Load();
    void Discard();
    // The sound's instance, loading the sound first when it has none.
    int GetHandle();
};

struct LegacySoundList
{
    std::vector<std::unique_ptr<CSound>> sounds; // null for an empty slot
    std::vector<std::optional<std::string>> names;
};
extern LegacySoundList g_LegacySounds;

// The gate of the legacy sound routines: closed when the audio system is
// chosen or there is no sound at all (-noaudio).
bool Sound_LegacyActive();

// ---- the chunk walk and the game's life ----
void Sound_Clear();
// The SOND and AUDO readers; false for a chunk whose counts, offsets, texts
// or entries do not fit it and the container.
bool Sound_Init(const ChunkData& data);
bool Wave_Init(const ChunkData& data);
bool Sound_Prepare();
void Sound_DeleteAll();

// ---- the list ----
int Sound_Number();
bool Sound_Exists(int index);
std::string Sound_GetName(int index);
int Sound_Find(const char* name);
CSound* Sound_Data(int index);
int Sound_Add(const std::string& file, int kind, bool preload);
bool Sound_Replace(int index, const std::string& file, int kind, bool preload);
bool Sound_Delete(int index);

// Plays and stops a sound as compiled game code does; nothing under the
// audio system or -noaudio, and a report for a missing sound.
void Sound_Play(int index, bool loop = false);
void Sound_Stop(int index);
