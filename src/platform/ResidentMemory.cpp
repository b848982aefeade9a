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

void Platform_ReturnLargeBlocksOnFree()
{
    // A fixed threshold also stops the allocator's own adjustment of it.
    mallopt(M_MMAP_THRESHOLD, int(kLargeBlockBytes));
}
