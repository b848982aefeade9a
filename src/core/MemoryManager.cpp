#include "core/MemoryManager.h"

#include "core/Console.h"
#include "platform/Headless.h"
#include "platform/MessageBox.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
// Worker threads (HTTP, audio loading, music decoding) allocate too, so the
// totals are atomic and stay exact. Both live in one word, the blocks in the
// low half and the bytes in the high half, so that a block's allocation and
// its release each cost one locked add, not two: the heaviest text loops
// make and drop a block on nearly every step. The block count never nears
// the low half's limit (each block takes more than 16 bytes of the heap),
// and the byte count wraps at 32 bits, the width BytesInUse answers in.
constexpr unsigned kBytesShift = 32;
constexpr uint64_t kOneBlock = 1;
constexpr uint64_t TotalsOf(uint32_t bytes)
{
    return uint64_t{bytes} << kBytesShift;
}

struct MemoryContext
{
    std::atomic<uint64_t> totals{0};
    std::atomic<bool> initialised{false};
    std::atomic<bool> outOfMemory{false};
};
MemoryContext g_Memory;

struct BlockHeader
{
    uint32_t size;
    uint32_t guard1;
    uint32_t guard2;
    uint32_t reserved;
};
static_assert(sizeof(BlockHeader) == MemoryManager::kHeaderSize);

BlockHeader* HeaderOf(const void* block)
{
    return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(block)) -
                                          MemoryManager::kHeaderSize);
}

// Guards are read bytewise: the pointer may be any pointer at all, including
// one that is not aligned for a 32-bit read. Telling a foreign pointer apart
// means reading the 12 bytes before it, which the manager does not own; that
// read is the design, so the address checker is told to let it pass here.
__attribute__((no_sanitize("address"))) bool CarriesGuards(const void* block)
{
    uint32_t guards[2];
    std::memcpy(guards, static_cast<const char*>(block) - 12, sizeof(guards));
    return guards[0] == MemoryManager::kGuard1 && guards[1] == MemoryManager::kGuard2;
}

// Runs before any other global object of the runner is built and after all of
// them are gone.
struct MemoryManagerLifetime
{
    MemoryManagerLifetime() { MemoryManager::Init(); }
    ~MemoryManagerLifetime() { MemoryManager::Shutdown(); }
};
__attribute__((init_priority(101))) MemoryManagerLifetime g_MemoryLifetime;
} // namespace

void* MemoryManager::Alloc(uint32_t size, const char* /*file*/, int /*line*/, bool clear)
{
    if (size == 0) return nullptr;
    uint64_t heapSize = uint64_t{size} + kHeaderSize;
    // A cleared block is asked of the heap cleared: the fresh pages of a
    // large block are zero already, and are not written twice.
    void* heapBlock = clear ? std::calloc(1, heapSize) : std::malloc(heapSize);
    if (heapBlock == nullptr) OutOfMemory(heapSize);

    auto* header = static_cast<BlockHeader*>(heapBlock);
    *header = {size, kGuard1, kGuard2, 0};
    g_Memory.totals.fetch_add(TotalsOf(size) + kOneBlock);
    return header + 1;
}

void MemoryManager::Free(void* block)
{
    if (block == nullptr) return;
    if (!CarriesGuards(block))
    {
        std::free(block);
        return;
    }
    BlockHeader* header = HeaderOf(block);
    g_Memory.totals.fetch_sub(TotalsOf(header->size) + kOneBlock);
    std::free(header);
}

void* MemoryManager::Realloc(void* block, uint32_t size, const char* file, int line)
{
    if (block == nullptr) return Alloc(size, file, line, true);
    // Only manager blocks can be grown; anything else is a fault of the caller
    // that must not go on to corrupt the heap.
    if (!CarriesGuards(block)) __builtin_trap();

    uint32_t oldSize = HeaderOf(block)->size;
    if (oldSize >= size) return block;
    // The heap grows the block in place where it can (or moves it, pages and
    // all, without copying a large block byte by byte); only the added tail
    // needs clearing.
    uint64_t heapSize = uint64_t{size} + kHeaderSize;
    auto* header = static_cast<BlockHeader*>(std::realloc(HeaderOf(block), heapSize));
    if (header == nullptr) OutOfMemory(heapSize);
    header->size = size;
    g_Memory.totals.fetch_add(TotalsOf(size - oldSize));
    void* grown = header + 1;
    std::memset(static_cast<char*>(grown) + oldSize, 0, size - oldSize);
    return grown;
}

bool MemoryManager::IsAllocated(const void* pointer)
{
    return pointer != nullptr && CarriesGuards(pointer);
}

void MemoryManager::DumpTotal()
{
    uint32_t bytes = MemoryManager::BytesInUse();
    g_RunnerLog->Output("Total memory used = %d(0x%08lx) bytes\n", static_cast<int>(bytes),
                        static_cast<unsigned long>(bytes));
}

void MemoryManager::DumpStats(int /*level*/, const char* /*title*/)
{
    // Nothing is kept per call site, so there are no statistics to show.
}

void MemoryManager::Init()
{
    g_Memory.initialised.store(true);
}

void MemoryManager::Shutdown() {}

bool MemoryManager::IsInitialised()
{
    return g_Memory.initialised.load();
}

void MemoryManager::OutOfMemory(uint64_t size)
{
    // Nothing here may allocate. A second failure while the first is being
    // reported (another thread, or the message box itself) skips the box.
    bool first = !g_Memory.outOfMemory.exchange(true);
    if (first && !Platform_IsHeadless())
    {
        MessageBoxRequest request;
        request.text = "Out of Memory!";
        request.title = "Fatal Memory Error";
        request.buttons = MessageBoxButtons::Ok;
        request.topmost = true;
        Platform_ShowMessageBox(request);
    }
    std::printf("Out of Memory allocating %lld bytes\n", static_cast<long long>(size));
    std::fflush(stdout);
    std::_Exit(-1);
}

uint32_t MemoryManager::BytesInUse()
{
    return static_cast<uint32_t>(g_Memory.totals.load() >> kBytesShift);
}

uint32_t MemoryManager::BlocksInUse()
{
    return static_cast<uint32_t>(g_Memory.totals.load());
}

// Every allocation of the process made with new ends in the same out-of-memory
// stop as the manager's own blocks, so no caller anywhere tests for a failed
// new. new[] and the nothrow forms of the standard library forward here.
void* operator new(std::size_t size)
{
    if (size == 0) size = 1;
    void* block = std::malloc(size);
    if (block == nullptr) MemoryManager::OutOfMemory(size);
    return block;
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    auto align = static_cast<std::size_t>(alignment);
    if (size > SIZE_MAX - align) MemoryManager::OutOfMemory(size);
    std::size_t rounded = (size + align - 1) & ~(align - 1);
    if (rounded == 0) rounded = align;
    void* block = std::aligned_alloc(align, rounded);
    if (block == nullptr) MemoryManager::OutOfMemory(rounded);
    return block;
}

// The address checker's runtime brings nothrow forms of its own, which would
// not forward here while delete below frees with free(): a library that
// allocates with them (the GL driver's compiler does) would then free a block
// the checker took for another heap's. Defined here, they forward as the
// standard library's do.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return ::operator new(size);
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return ::operator new(size, alignment);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::align_val_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(block);
}
