// A growable list of pointers without duplicates (the pending instance lists,
// the with scratch lists). The runner empties a list by setting count to 0.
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
    // when p turns out to be there already. The search makes filling a list
    // of n cost n squared: where p cannot be listed yet, Add instead.
    void AddUnique(T* p)
    {
        GrowWhenFull();
        for (int i = 0; i < count; ++i)
            if (items[i] == p) return;
        items[count++] = p;
    }

    // Appends p without looking for it: for callers whose sources cannot
    // hand out the same pointer twice, or that keep track of it themselves.
    void Add(T* p)
    {
        GrowWhenFull();
        items[count++] = p;
    }

    T** items;
    int capacity;
    int count;

  private:
    void GrowWhenFull()
    {
        if (count < capacity) return;
        // A list made empty-handed still grows instead of writing past its end.
        capacity = capacity > 0 ? capacity * 2 : 1;
        MemoryManager::Resize(&items, static_cast<uint32_t>(capacity) * sizeof(T*), __FILE__, __LINE__);
    }
};
