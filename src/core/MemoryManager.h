// The runner's memory manager. Every block it hands out carries a header of
// four 32-bit words {size, 0xdeadc0de, 0xbaadb00b, 0} in front of the caller's
// bytes, so the manager can tell its own blocks from any other pointer; blocks
// never shrink on reallocation; and any failure of the heap ends the process
// with "Out of Memory!" and exit code -1, so callers never test for null.
#pragma once

#include <cstdint>

class MemoryManager
{
  public:
    static constexpr uint32_t kGuard1 = 0xdeadc0de;
    static constexpr uint32_t kGuard2 = 0xbaadb00b;
    static constexpr uint32_t kHeaderSize = 16;

    // A new block of size bytes (zero-filled when clear is set); null for 0.
    static void* Alloc(uint32_t size, const char* file, int line, bool clear);
    // Releases a manager block; any other non-null pointer goes to free().
    static void Free(void* block);
    // Grows a manager block (never shrinks it); null makes a cleared block.
    static void* Realloc(void* block, uint32_t size, const char* file, int line);
    // Realloc of *block, stored back into *block and answered; typed so that
    // growable tables of any element type grow through it without casts.
    template <typename T> static T* Resize(T** block, uint32_t size, const char* file, int line)
    {
        *block = static_cast<T*>(Realloc(*block, size, file, line));
        return *block;
    }
    // True for a non-null pointer that carries the guard words.
    static bool IsAllocated(const void* pointer);

    // Logs "Total memory used = ..." on the runner log.
    static void DumpTotal();
    static void DumpStats(int level, const char* title);

    static void Init();
    static void Shutdown();
    static bool IsInitialised();

    // Shows "Out of Memory!" (unless headless), logs the byte count and ends
    // the process with exit code -1.
    [[noreturn]] static void OutOfMemory(uint64_t size);

    // Running totals of live manager blocks.
    static uint32_t BytesInUse();
    static uint32_t BlocksInUse();
};
