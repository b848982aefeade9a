#pragma once
// A vector whose resize leaves new elements of plain types uninitialised, for
// pixel buffers that are written whole before anything reads them: clearing
// such a buffer first costs a pass over megabytes (and, for fresh memory,
// the page faults up front) for bytes that are overwritten at once. Elements
// given a value (assign(n, 0), push_back, a copy) are made as usual.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

template <typename T> struct DefaultInitAllocator
{
    using value_type = T;

    DefaultInitAllocator() = default;
    template <typename U> DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}

    T* allocate(size_t count) { return std::allocator<T>{}.allocate(count); }
    void deallocate(T* block, size_t count) noexcept { std::allocator<T>{}.deallocate(block, count); }

    // Made without an initialiser: plain types keep whatever the memory held.
    template <typename U> void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args> void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }

    friend bool operator==(const DefaultInitAllocator&, const DefaultInitAllocator&) { return true; }
};

template <typename T> using UninitializedVector = std::vector<T, DefaultInitAllocator<T>>;

// The byte buffers' code is made once, optimised, in the platform library.
// Left to every unit that uses them, the linker may keep the copy of a unit
// built without optimisation (the tests' own code is built so), and that
// copy walks every byte of a 16 MiB page one call at a time to free it.
extern template class std::vector<uint8_t, DefaultInitAllocator<uint8_t>>;
