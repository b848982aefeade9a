// Memory the program keeps but will not read again soon: the game data's
// texture-page images once the pages are on the device, say. Handing their
// pages back lowers the resident size; nothing is lost, since a later read
// brings a page back from its file or from swap.
#pragma once

#include <cstddef>

// Advises the system to take back the whole pages inside [data, data + size).
// Their content stays what it was, written pages included; a system that
// cannot take them back keeps them resident.
void Platform_ReleaseResidentPages(const void* data, size_t size);

// From now on, blocks of kLargeBlockBytes or more get mappings of their own,
// so that freeing one hands its memory back to the system at once. Left to
// itself the allocator raises that bar to the largest block freed so far, and
// a texture page's worth freed and made again then stays resident inside the
// heap for good.
constexpr size_t kLargeBlockBytes = size_t{8} << 20;
void Platform_ReturnLargeBlocksOnFree();

// Advises the system to back the block [data, data + size), not yet touched,
// with large pages where it can: a buffer of many megabytes written whole at
// once then takes a fault every 2 MiB instead of every 4 KiB.
void Platform_AdviseLargePages(void* data, size_t size);
