#include "platform/ResidentMemory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#ifndef MADV_PAGEOUT
#define MADV_PAGEOUT 21
#endif

void Platform_ReleaseResidentPages(const void* data, size_t size)
{
    if (data == nullptr || size == 0) return;
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const auto start = uintptr_t(data);
    // Only whole pages: a page shared with a neighbour's bytes is kept.
    const uintptr_t first = (start + page - 1) / page * page;
    const uintptr_t end = (start + size) / page * page;
    if (end <= first) return;
    // Paging out, unlike dropping, keeps written pages' content; a kernel
    // without the advice answers an error and the pages simply stay.
    madvise(reinterpret_cast<void*>(first), end - first, MADV_PAGEOUT);
}

void Platform_AdviseLargePages(void* data, size_t size)
{
    constexpr uintptr_t kLargePage = uintptr_t{2} << 20;
    const auto start = uintptr_t(data);
    // Only the whole large pages inside the block: the kernel backs no other.
    const uintptr_t first = (start + kLargePage - 1) / kLargePage * kLargePage;
    const uintptr_t end = (start + size) / kLargePage * kLargePage;
    if (data == nullptr || end <= first) return;
    // Advice only: a kernel without large pages answers an error and the
    // block is backed as usual.
    madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

void Platform_ReturnLargeBlocksOnFree()
{
    // A fixed threshold also stops the allocator's own adjustment of it.
    mallopt(M_MMAP_THRESHOLD, int(kLargeBlockBytes));
}
