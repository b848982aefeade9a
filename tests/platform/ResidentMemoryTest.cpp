// Handing resident pages back never changes what they hold: pages of a
// privately mapped file, one of them written, and heap memory read the same
// afterwards, whatever the range's alignment.

#include "platform/ResidentMemory.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

constexpr size_t kPages = 8;

std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 7 + i / 4096);
    return bytes;
}

struct RangeCase
{
    const char* name;
    size_t offset, size;
};

const RangeCase kRanges[] = {
    {"whole pages", 0, kPages * 4096},
    {"unaligned both ends", 100, kPages * 4096 - 300},
    {"within one page", 10, 20},
    {"empty", 0, 0},
};

TEST(ResidentMemoryTest, AMappedFileKeepsItsBytesAndItsWrittenPage)
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t size = kPages * page;
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("qb_resident_" + std::to_string(getpid()));
    std::vector<uint8_t> expected = Pattern(size);
    FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fwrite(expected.data(), 1, size, out), size);
    std::fclose(out);
    FILE* in = std::fopen(file.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE, fileno(in), 0);
    std::fclose(in);
    std::filesystem::remove(file);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* bytes = static_cast<uint8_t*>(mapped);
    // A written page is the program's own copy now; it must not fall back to the file's bytes.
    std::memset(bytes + 3 * page, 0xAB, page);
    std::memset(expected.data() + 3 * page, 0xAB, page);
    for (const RangeCase& range : kRanges)
    {
        SCOPED_TRACE(range.name);
        Platform_ReleaseResidentPages(bytes + range.offset, range.size);
        EXPECT_EQ(std::memcmp(bytes, expected.data(), size), 0);
    }
    munmap(mapped, size);
}

TEST(ResidentMemoryTest, HeapMemoryKeepsItsBytes)
{
    const std::vector<uint8_t> expected = Pattern(kPages * 4096 + 123);
    std::vector<uint8_t> heap = expected;
    for (const RangeCase& range : kRanges)
    {
        SCOPED_TRACE(range.name);
        Platform_ReleaseResidentPages(heap.data() + range.offset, range.size);
        EXPECT_EQ(heap, expected);
    }
    Platform_ReleaseResidentPages(nullptr, 100);
}

size_t MappedBlockBytes()
{
    return mallinfo2().hblkhd;
}

// A block the size of a texture page, freed and made again, gets a mapping of
// its own the second time too, and gives it back when freed; left alone the
// allocator would serve the second from the heap and keep it resident there.
TEST(ResidentMemoryTest, ALargeBlockMadeAgainIsMappedAndHandedBack)
{
    constexpr size_t kPageSized = kLargeBlockBytes * 2;
    Platform_ReturnLargeBlocksOnFree();
    const size_t before = MappedBlockBytes();
    void* volatile block = std::malloc(kPageSized);
    ASSERT_NE(block, nullptr);
    const bool reported = MappedBlockBytes() >= before + kPageSized;
    std::free(block);
    if (!reported) GTEST_SKIP() << "this allocator does not report its mapped blocks";
    block = std::malloc(kPageSized);
    ASSERT_NE(block, nullptr);
    EXPECT_GE(MappedBlockBytes(), before + kPageSized);
    std::free(block);
    EXPECT_EQ(MappedBlockBytes(), before);
}

} // namespace
