// A growable list of pointers without duplicates (the pending instance lists,
// the with scratch list). The runner empties a list by setting count to 0.
#pragma once

#include "core/MemoryManager.h"

#include <cstdint>

template <typename T> struct PointerList
{
    explicit PointerList(int initialCapacity = 32)
        : items(static_cast<T**>(MemoryManager::Alloc(static_cast<uint32_t>(initialCapacity) * sizeof(T*),
                                                      __FILE__, __LINE__, true))),
          capacity(initialCapacity), count(0)
    {
    }
    ~PointerList() { MemoryManager::Free(items); }
    PointerList(const PointerList&) = delete;
    PointerList& operator=(const PointerList&) = delete;

    // Appends p unless it is already listed. A full list doubles first, even
    // when p turns out to be there already.
    void AddUnique(T* p)
    {
        if (count == capacity)
        {
            // A list made empty-handed still grows instead of writing past its end.
            capacity = capacity > 0 ? capacity * 2 : 1;
            MemoryManager::Resize(&items, static_cast<uint32_t>(capacity) * sizeof(T*), __FILE__, __LINE__);
        }
        for (int i = 0; i < count; ++i)
            if (items[i] == p) return;
        items[count++] = p;
    }

    T** items;
    int capacity;
    int count;
};
