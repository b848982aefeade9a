#pragma once
// The run room as the runtime core sees it: its list of active instances.

#include <cstdint>

class CInstance;

class CRoom {
public:
    CInstance* activeHead = nullptr;
    CInstance* activeTail = nullptr;
    int32_t width = 0;  // room size in pixels
    int32_t height = 0;

    // Appends an instance to the active list.
    void AddInstance(CInstance* instance);
};

// The run-time room being played; null before the first room.
extern CRoom* g_RunRoom;
