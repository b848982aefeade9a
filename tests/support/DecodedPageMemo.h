#pragma once
// Texture pages decoded once per test process. The game's tests start the
// same game hundreds of times in one process; decoding its PNG pages again
// at each start was most of a short test's time. A page is known by all of
// its bytes, never by where they lie, so a test that packs a game of its
// own gets its own pages.

#include <cstring>
#include <list>
#include <mutex>
#include <utility>
#include <vector>

#include "graphics/PageDecoder.h"

namespace decodedpages
{

struct Entry
{
    std::vector<uint8_t> bytes;
    PngPixels pixels;
};

inline std::mutex& Mutex()
{
    static std::mutex mutex;
    return mutex;
}

// A list: entries never move, so the pixels handed out stay where they are.
inline std::list<Entry>& Entries()
{
    static std::list<Entry> entries;
    return entries;
}

inline const PngPixels* Find(const PageImage& page)
{
    for (const Entry& entry : Entries())
        if (entry.bytes.size() == page.size && std::memcmp(entry.bytes.data(), page.data, page.size) == 0)
            return &entry.pixels;
    return nullptr;
}

inline const PngPixels* DecodeOnce(const PageImage& page, PngPixels* slot)
{
    {
        std::lock_guard<std::mutex> lock(Mutex());
        if (const PngPixels* kept = Find(page)) return kept;
    }
    PNG_Decode(page.data, page.size, slot);
    std::lock_guard<std::mutex> lock(Mutex());
    if (const PngPixels* kept = Find(page)) return kept; // another worker was first
    Entry& entry = Entries().emplace_back();
    entry.bytes.assign(page.data, page.data + page.size);
    entry.pixels.width = slot->width;
    entry.pixels.height = slot->height;
    // The slot is decoded into afresh whenever it is used: its pixels move.
    entry.pixels.pixels = std::move(slot->pixels);
    return &entry.pixels;
}

inline void Keep()
{
    PageDecoder_SetDecodeFunction(DecodeOnce);
}

} // namespace decodedpages
