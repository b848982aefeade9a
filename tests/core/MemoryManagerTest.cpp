#include "core/MemoryManager.h"

#include "core/Console.h"
#include "platform/Headless.h"
#include "platform/MessageBox.h"
#include "support/CapturingConsole.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
const uint32_t* HeaderWords(const void* block)
{
    return reinterpret_cast<const uint32_t*>(static_cast<const char*>(block) - 16);
}

// Lets a death test's child fail allocations of gigabytes at once.
void LimitAddressSpace()
{
    rlimit limit{size_t{2} << 30, size_t{2} << 30};
    setrlimit(RLIMIT_AS, &limit);
}

// Death tests match only what the child writes on standard error.
void RouteStdoutToStderr()
{
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

class MemoryManagerDeath : public ::testing::Test
{
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};
} // namespace

TEST(MemoryManager, StartedBeforeMain)
{
    EXPECT_TRUE(MemoryManager::IsInitialised());
}

TEST(MemoryManager, BlockCarriesHeaderAndTotalsComeBackAfterFree)
{
    uint32_t bytes = MemoryManager::BytesInUse();
    uint32_t blocks = MemoryManager::BlocksInUse();

    EXPECT_EQ(MemoryManager::Alloc(0, __FILE__, __LINE__, true), nullptr);
    EXPECT_EQ(MemoryManager::BytesInUse(), bytes);
    EXPECT_EQ(MemoryManager::BlocksInUse(), blocks);

    auto* block = static_cast<unsigned char*>(MemoryManager::Alloc(100, __FILE__, __LINE__, true));
    ASSERT_NE(block, nullptr);
    const uint32_t* header = HeaderWords(block);
    EXPECT_EQ(header[0], 100u);
    EXPECT_EQ(header[1], 0xdeadc0deu);
    EXPECT_EQ(header[2], 0xbaadb00bu);
    EXPECT_EQ(header[3], 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(block[i], 0) << i;
    EXPECT_EQ(MemoryManager::BytesInUse(), bytes + 100);
    EXPECT_EQ(MemoryManager::BlocksInUse(), blocks + 1);

    MemoryManager::Free(block);
    MemoryManager::Free(nullptr);
    EXPECT_EQ(MemoryManager::BytesInUse(), bytes);
    EXPECT_EQ(MemoryManager::BlocksInUse(), blocks);
}

// Worker threads allocate beside the main one: the totals of blocks made,
// grown and freed on several threads at once come back exact, and in
// between count each live block and each of its bytes once.
TEST(MemoryManager, TotalsStayExactAcrossThreads)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    constexpr uint32_t kKept = 8; // blocks each thread still holds when it is done
    const uint32_t bytes = MemoryManager::BytesInUse();
    const uint32_t blocks = MemoryManager::BlocksInUse();

    std::vector<std::vector<void*>> kept(kThreads);
    std::vector<std::thread> threads;
    // Each thread waits for all the others before its first block: a thread
    // started late would otherwise run its rounds alone, and a lost update
    // of the totals would hardly ever show.
    std::atomic<int> waiting{kThreads};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t, &kept, &waiting]
            {
                waiting.fetch_sub(1);
                while (waiting.load() > 0)
                    std::this_thread::yield();
                for (int round = 0; round < kRounds; ++round)
                {
                    void* block = MemoryManager::Alloc(static_cast<uint32_t>(1 + round % 50), __FILE__,
                                                       __LINE__, round % 2 == 0);
                    block = MemoryManager::Realloc(block, 64, __FILE__, __LINE__);
                    if (round < static_cast<int>(kKept))
                        kept[static_cast<size_t>(t)].push_back(block);
                    else
                        MemoryManager::Free(block);
                }
            });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(MemoryManager::BlocksInUse(), blocks + kThreads * kKept);
    EXPECT_EQ(MemoryManager::BytesInUse(), bytes + kThreads * kKept * 64);
    for (const std::vector<void*>& held : kept)
        for (void* block : held)
            MemoryManager::Free(block);
    EXPECT_EQ(MemoryManager::BlocksInUse(), blocks);
    EXPECT_EQ(MemoryManager::BytesInUse(), bytes);
}

// The bytes in use are a 32-bit count that wraps past 4 GiB, as the log line
// shows them, while the block count beside it stays exact: a carry out of
// the bytes must never reach the blocks, nor a borrow reach back. The
// blocks are left uncleared, so the heap maps their pages without touching
// them.
TEST(MemoryManager, BytesWrapPast4GiBAndTheBlockCountStaysExact)
{
    const struct
    {
        const char* name;
        std::vector<uint32_t> sizes;
    } kCases[] = {
        {"exactly 4 GiB", {0x80000000u, 0x80000000u}},
        {"one byte past 4 GiB", {0xFFFFFFFFu, 2u}},
        {"6 GiB", {0xC0000000u, 0xC0000000u}},
    };
    for (const auto& test : kCases)
    {
        SCOPED_TRACE(test.name);
        const uint32_t bytes = MemoryManager::BytesInUse();
        const uint32_t blocks = MemoryManager::BlocksInUse();
        uint32_t wrapped = bytes;
        std::vector<void*> made;
        for (uint32_t size : test.sizes)
        {
            // A machine that cannot map that much leaves the wrap untested
            // rather than ending the run out of memory.
            void* probe = std::malloc(size_t{size} + MemoryManager::kHeaderSize);
            if (probe == nullptr) break;
            std::free(probe);
            made.push_back(MemoryManager::Alloc(size, __FILE__, __LINE__, false));
            wrapped += size;
        }
        if (made.size() == test.sizes.size())
        {
            EXPECT_EQ(MemoryManager::BytesInUse(), wrapped);
            EXPECT_EQ(MemoryManager::BlocksInUse(), blocks + static_cast<uint32_t>(made.size()));
        }
        for (void* block : made)
            MemoryManager::Free(block);
        EXPECT_EQ(MemoryManager::BytesInUse(), bytes);
        EXPECT_EQ(MemoryManager::BlocksInUse(), blocks);
        if (made.size() != test.sizes.size()) GTEST_SKIP() << "the heap cannot map " << test.name;
    }
}

TEST(MemoryManager, ReallocNeverShrinks)
{
    for (uint32_t size : {0u, 1u, 63u, 64u})
    {
        void* block = MemoryManager::Alloc(64, __FILE__, __LINE__, false);
        uint32_t bytes = MemoryManager::BytesInUse();
        EXPECT_EQ(MemoryManager::Realloc(block, size, __FILE__, __LINE__), block) << size;
        EXPECT_EQ(HeaderWords(block)[0], 64u) << size;
        EXPECT_EQ(MemoryManager::BytesInUse(), bytes) << size;
        MemoryManager::Free(block);
    }
}

TEST(MemoryManager, ReallocOfNullMakesAClearedBlock)
{
    EXPECT_EQ(MemoryManager::Realloc(nullptr, 0, __FILE__, __LINE__), nullptr);

    auto* block = static_cast<unsigned char*>(MemoryManager::Realloc(nullptr, 24, __FILE__, __LINE__));
    ASSERT_TRUE(MemoryManager::IsAllocated(block));
    EXPECT_EQ(HeaderWords(block)[0], 24u);
    for (int i = 0; i < 24; ++i)
        ASSERT_EQ(block[i], 0) << i;
    MemoryManager::Free(block);
}

TEST(MemoryManager, GrowingKeepsTheOldBytesAndZeroesTheRest)
{
    uint32_t bytes = MemoryManager::BytesInUse();
    uint32_t blocks = MemoryManager::BlocksInUse();
    auto* block = static_cast<char*>(MemoryManager::Alloc(10, __FILE__, __LINE__, false));
    std::memcpy(block, "0123456789", 10);

    // Resize stores the grown block back into the caller's pointer.
    char* grown = MemoryManager::Resize(&block, 20, __FILE__, __LINE__);
    EXPECT_EQ(grown, block);
    EXPECT_EQ(std::memcmp(block, "0123456789", 10), 0);
    for (int i = 10; i < 20; ++i)
        ASSERT_EQ(block[i], 0) << i;
    EXPECT_EQ(HeaderWords(block)[0], 20u);
    EXPECT_EQ(MemoryManager::BytesInUse(), bytes + 20);
    EXPECT_EQ(MemoryManager::BlocksInUse(), blocks + 1);
    MemoryManager::Free(block);
}

// Blocks the heap maps by pages grow by remapping, possibly to another
// address: the header, the old bytes and the cleared tail must come along.
TEST(MemoryManager, GrowingLargeBlocksKeepsHeaderBytesAndClearedTail)
{
    const uint32_t steps[][2] = {{100, 300000}, {300000, 4000000}, {4000000, 4000001}};
    for (const auto& step : steps)
    {
        uint32_t bytes = MemoryManager::BytesInUse();
        auto* block = static_cast<unsigned char*>(MemoryManager::Alloc(step[0], __FILE__, __LINE__, false));
        for (uint32_t i = 0; i < step[0]; ++i)
            block[i] = static_cast<unsigned char>(i * 7 + 1);
        MemoryManager::Resize(&block, step[1], __FILE__, __LINE__);
        ASSERT_TRUE(MemoryManager::IsAllocated(block));
        EXPECT_EQ(HeaderWords(block)[0], step[1]);
        EXPECT_EQ(MemoryManager::BytesInUse(), bytes + step[1]);
        for (uint32_t i = 0; i < step[0]; ++i)
            ASSERT_EQ(block[i], static_cast<unsigned char>(i * 7 + 1)) << i;
        for (uint32_t i = step[0]; i < step[1]; ++i)
            ASSERT_EQ(block[i], 0) << i;
        MemoryManager::Free(block);
    }
}

TEST(MemoryManager, ForeignPointersAreToldApartAndFreedByTheHeap)
{
    static const char literal[] = "not a block";
    void* heap = std::malloc(32);
    std::memset(heap, 0xAB, 32);
    void* block = MemoryManager::Alloc(8, __FILE__, __LINE__, true);

    EXPECT_FALSE(MemoryManager::IsAllocated(nullptr));
    EXPECT_FALSE(MemoryManager::IsAllocated(literal));
    EXPECT_FALSE(MemoryManager::IsAllocated(heap));
    EXPECT_TRUE(MemoryManager::IsAllocated(block));

    uint32_t bytes = MemoryManager::BytesInUse();
    uint32_t blocks = MemoryManager::BlocksInUse();
    MemoryManager::Free(heap);
    EXPECT_EQ(MemoryManager::BytesInUse(), bytes);
    EXPECT_EQ(MemoryManager::BlocksInUse(), blocks);
    MemoryManager::Free(block);
}

TEST(MemoryManager, DumpTotalReportsTheBytesInUseInDecimalAndHex)
{
    uint32_t expected = 0;
    std::string logged;
    {
        ConsoleCapture console(g_RunnerLog);
        void* block = MemoryManager::Alloc(16, __FILE__, __LINE__, true);
        expected = MemoryManager::BytesInUse();
        MemoryManager::DumpTotal();
        MemoryManager::DumpStats(-1, "Current Memory Stats");
        MemoryManager::Free(block);
        logged = console.text;
    }

    char hex[16];
    std::snprintf(hex, sizeof hex, "%08x", expected);
    EXPECT_EQ(logged, "Total memory used = " + std::to_string(expected) + "(0x" + hex + ") bytes\n");
}

TEST_F(MemoryManagerDeath, ReallocOfAForeignPointerStopsTheProcess)
{
    EXPECT_DEATH(
        {
            void* heap = std::malloc(32);
            std::memset(heap, 0, 32);
            MemoryManager::Realloc(heap, 64, __FILE__, __LINE__);
        },
        "");
}

TEST_F(MemoryManagerDeath, OutOfMemoryShowsTheBoxLogsAndExitsWithMinusOne)
{
    EXPECT_EXIT(
        {
            Platform_SetMessageBoxProvider(
                [](const MessageBoxRequest& request)
                {
                    std::fprintf(stderr, "box [%s] [%s] ok=%d topmost=%d\n", request.title, request.text,
                                 request.buttons == MessageBoxButtons::Ok, request.topmost);
                    return MessageBoxAnswer::Ok;
                });
            RouteStdoutToStderr();
            MemoryManager::OutOfMemory(123);
        },
        ::testing::ExitedWithCode(255),
        "box \\[Fatal Memory Error\\] \\[Out of Memory!\\] ok=1 topmost=1\nOut of Memory allocating 123 "
        "bytes");
}

TEST_F(MemoryManagerDeath, HeadlessOutOfMemoryShowsNoBox)
{
    EXPECT_EXIT(
        {
            Platform_SetMessageBoxProvider([](const MessageBoxRequest&) -> MessageBoxAnswer
                                           { std::_Exit(7); });
            Platform_SetHeadless(true);
            MemoryManager::OutOfMemory(1);
        },
        ::testing::ExitedWithCode(255), "");
}

TEST_F(MemoryManagerDeath, FailedHeapAllocationsEndInOutOfMemory)
{
#ifdef QB_SANITIZE
    // The address checker reserves terabytes of address space for its shadow
    // memory, so the child cannot even start under the limit set here.
    GTEST_SKIP() << "an address-space limit cannot hold under the address checker";
#endif
    // A manager block reports the caller's size plus its 16-byte header.
    EXPECT_EXIT(
        {
            Platform_SetHeadless(true);
            RouteStdoutToStderr();
            LimitAddressSpace();
            MemoryManager::Alloc(0xFFFFFFFFu, __FILE__, __LINE__, false);
        },
        ::testing::ExitedWithCode(255), "Out of Memory allocating 4294967311 bytes");
    EXPECT_EXIT(
        {
            Platform_SetHeadless(true);
            RouteStdoutToStderr();
            LimitAddressSpace();
            MemoryManager::Alloc(0xFFFFFFF0u, __FILE__, __LINE__, true);
        },
        ::testing::ExitedWithCode(255), "Out of Memory allocating 4294967296 bytes");
    EXPECT_EXIT(
        {
            Platform_SetHeadless(true);
            RouteStdoutToStderr();
            LimitAddressSpace();
            volatile size_t size = size_t{3} << 30;
            char* p = new char[size];
            std::printf("%p\n", static_cast<void*>(p));
        },
        ::testing::ExitedWithCode(255), "Out of Memory allocating 3221225472 bytes");
}
