/*
 * Keeps a list of unsent entries in g_AchievementCache and mirrors it to a file in the save area.
 * Add and Remove change the list and rewrite the whole file through Encode; Load takes the file
 * apart with Decode and feeds the records back through Add. Flush is a state machine that moves at
 * most one step a call: it picks the front entry, rests in Sent until the state is set to Accepted
 * or Failed, then drops the entry or moves it to the back.
 */
#include "services/AchievementCache.h"

#include <cstring>

#include "core/MemoryManager.h"

#include "lib/FileAccess.h"

AchievementCacheContext g_AchievementCache;

namespace
{

constexpr size_t kWordSize = 4;

// Low byte first whatever the host's byte order: 0x01020304 goes out as 04 03 02 01.
void PutWord(std::vector<uint8_t>& out, uint32_t word)
{
    for (size_t i = 0; i < kWordSize; ++i)
        out.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

// The caller must have checked that four bytes can be read here.
uint32_t GetWord(const uint8_t* at)
{
    uint32_t word = 0;
    for (size_t i = 0; i < kWordSize; ++i)
        word |= static_cast<uint32_t>(at[i]) << (8 * i);
    return word;
}

} // namespace

const char* AchievementCache_UserId()
{
    return "player";
}

std::string AchievementCache_FileName()
{
    std::string name = AchievementCache_UserId();
    name += "achievementcache.dat";
    return name;
}

// Only memory is reset. The file stays, so a later load can bring the entries back; `current` is
// left stale and must not be used while hasCurrent is false.
void AchievementCache_Reset()
{
    AchievementCacheContext& cache = g_AchievementCache;
    cache.entries.clear();
    cache.dirty = false;
    cache.state = AchievementFlushState::Idle;
    cache.hasCurrent = false;
    cache.countdown = 0;
    cache.serviceReady = false;
}

void AchievementCache_Add(int32_t kind, const std::string& name, uint32_t value)
{
    AchievementCacheContext& cache = g_AchievementCache;
    if (cache.entries.size() >= kAchievementCacheLimit) return;
    cache.entries.push_back({kind, name, value});
    cache.dirty = true;
    AchievementCache_Write();
}

void AchievementCache_Remove(std::list<AchievementCacheEntry>::iterator entry)
{
    AchievementCacheContext& cache = g_AchievementCache;
    cache.entries.erase(entry);
    cache.dirty = true;
    AchievementCache_Write();
}

std::vector<uint8_t> AchievementCache_Encode()
{
    std::vector<uint8_t> image;
    for (const AchievementCacheEntry& entry : g_AchievementCache.entries)
    {
        PutWord(image, static_cast<uint32_t>(entry.kind));
        // A name is written up to its first NUL, the file's end of a name.
        const char* name = entry.name.c_str();
        // The + 1 copies the NUL as well, so an entry named "ab" takes 4 + 3 + 4 = 11 bytes.
        image.insert(image.end(), name, name + std::strlen(name) + 1);
        PutWord(image, entry.value);
    }
    return image;
}

std::vector<AchievementCacheEntry> AchievementCache_Decode(const uint8_t* data, size_t size, bool* whole)
{
    std::vector<AchievementCacheEntry> records;
    *whole = false;
    size_t offset = 0;
    while (offset < size)
    {
        if (size - offset < kWordSize) return records;
        const int32_t kind = static_cast<int32_t>(GetWord(data + offset));
        const size_t nameAt = offset + kWordSize;
        // The length is 0 when the data ends right behind the kind; the search then finds nothing
        // and the record counts as cut short.
        const void* nul = std::memchr(data + nameAt, 0, size - nameAt);
        if (nul == nullptr) return records;
        const size_t nameEnd = static_cast<const uint8_t*>(nul) - data;
        if (size - (nameEnd + 1) < kWordSize) return records;
        std::string name(reinterpret_cast<const char*>(data + nameAt), nameEnd - nameAt);
        records.push_back({kind, std::move(name), GetWord(data + nameEnd + 1)});
        // With the name "ab" at offset 0, nameAt is 4, nameEnd 6, the value starts at 7 and the
        // next record at 11.
        offset = nameEnd + 1 + kWordSize;
    }
    *whole = true;
    return records;
}

void AchievementCache_Write()
{
    AchievementCacheContext& cache = g_AchievementCache;
    const std::vector<uint8_t> image = AchievementCache_Encode();
    if (!image.empty())
    {
        LoadSave_WriteFile(AchievementCache_FileName().c_str(), image.data(),
                           static_cast<uint32_t>(image.size()));
    }
    cache.dirty = false;
}

void AchievementCache_Load()
{
    // Loading on top of existing entries would append the file's records to them as duplicates.
    if (!g_AchievementCache.entries.empty()) return;
    uint32_t size = 0;
    uint8_t* data = LoadSave_ReadSaveFile(AchievementCache_FileName().c_str(), &size);
    if (data == nullptr) return;
    bool whole = false;
    const std::vector<AchievementCacheEntry> records = AchievementCache_Decode(data, size, &whole);
    // The decoded records own copies of their names, so the buffer can go before they are added.
    MemoryManager::Free(data);
    for (const AchievementCacheEntry& record : records)
        AchievementCache_Add(record.kind, record.name, record.value);
}

// A games service would be handed each entry when it is sent and would move
// the state to Accepted or Failed from its completions; none exists here.
void AchievementCache_Flush()
{
    AchievementCacheContext& cache = g_AchievementCache;
    if (!cache.serviceReady || cache.entries.empty()) return;
    // Remove and Write do not lock, so calling them under this non-recursive mutex cannot
    // deadlock.
    std::lock_guard<std::mutex> hold(cache.mutex);
    switch (cache.state)
    {
    case AchievementFlushState::Idle:
    {
        cache.current = cache.entries.begin();
        cache.hasCurrent = true;
        cache.state = AchievementFlushState::Sent;
        const int32_t kind = cache.current->kind;
        // An entry of another kind is dropped instead of waiting in Sent, where it would hold up
        // the entries behind it.
        if (kind < 1 || kind > 3)
        {
            AchievementCache_Remove(cache.current);
            cache.hasCurrent = false;
            cache.countdown = kAchievementFlushPause;
            cache.state = AchievementFlushState::Paused;
        }
        break;
    }
    case AchievementFlushState::Sent:
        break;
    case AchievementFlushState::Accepted:
        if (cache.hasCurrent) AchievementCache_Remove(cache.current);
        cache.hasCurrent = false;
        cache.state = AchievementFlushState::Idle;
        break;
    case AchievementFlushState::Failed:
        cache.countdown = kAchievementFlushPause;
        cache.state = AchievementFlushState::Paused;
        // Splicing relinks the node without copying it. If A fails in A, B, C the order becomes B,
        // C, A, so one failing entry does not block the rest; the write then saves that order.
        if (cache.hasCurrent) cache.entries.splice(cache.entries.end(), cache.entries, cache.current);
        AchievementCache_Write();
        cache.hasCurrent = false;
        break;
    case AchievementFlushState::Paused:
        // From 600, calls 1 to 600 count down to 0, call 601 returns to Idle and call 602 picks an
        // entry. Calls that leave early at the top do not count.
        if (cache.countdown > 0)
            --cache.countdown;
        else
            cache.state = AchievementFlushState::Idle;
        break;
    }
}
