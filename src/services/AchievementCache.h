// The achievement cache: results a games service could not take yet, kept in
// order, saved in the save area and sent again by a per-step flush. The file
// holds the entries back to back, each a little-endian kind, the name with its
// NUL and a little-endian value word; there is no header and no count.
#pragma once

#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <vector>

struct AchievementCacheEntry
{
    int32_t kind = 0; // 1 achievement progress (a float percentage); 2, 3 scores (integers)
    std::string name;
    uint32_t value = 0; // the value's bits, as the file keeps them
};

// Past this count further adds are dropped.
constexpr size_t kAchievementCacheLimit = 2049;
// Steps the flush waits after a failed or unknown entry.
constexpr int kAchievementFlushPause = 600;

enum class AchievementFlushState
{
    Idle,
    Sent,
    Accepted,
    Failed,
    Paused,
};

struct AchievementCacheContext
{
    std::list<AchievementCacheEntry> entries;
    bool dirty = false;
    AchievementFlushState state = AchievementFlushState::Idle;
    std::list<AchievementCacheEntry>::iterator current;
    bool hasCurrent = false;
    int countdown = 0;
    // Whether a games service is signed in and ready; none is on this platform.
    bool serviceReady = false;
    // Taken by the flush and by any service completion that moves its state.
    std::mutex mutex;
};
extern AchievementCacheContext g_AchievementCache;

// The platform user whose cache this is, and the cache file's name in the save area.
const char* AchievementCache_UserId();
std::string AchievementCache_FileName();

// Empties the list and resets the flush.
void AchievementCache_Reset();
// Appends an entry (dropped once the list is full) and rewrites the file.
void AchievementCache_Add(int32_t kind, const std::string& name, uint32_t value);
// Unlinks an entry and rewrites the file.
void AchievementCache_Remove(std::list<AchievementCacheEntry>::iterator entry);
// The file image of the list.
std::vector<uint8_t> AchievementCache_Encode();
// The whole records of a file image, in order; a record cut short (no NUL
// before the end, or fewer than four bytes behind it) ends the walk. *whole
// tells whether every byte belonged to a whole record.
std::vector<AchievementCacheEntry> AchievementCache_Decode(const uint8_t* data, size_t size, bool* whole);
// Writes the file when the list holds anything (an empty list leaves the old
// file); clears the dirty flag either way.
void AchievementCache_Write();
// Reads the file into an empty list, entry by entry through the add.
void AchievementCache_Load();
// The per-step sender; does nothing while the service is not ready.
void AchievementCache_Flush();
