// The code lister's lines, and bytecode of the older numbering running as
// its renumbered form does.

#include <gtest/gtest.h>

#include "core/ChunkData.h"
#include "tests/support/CapturingConsole.h"
#include "tests/vm/VMTestSupport.h"

namespace
{

using namespace vmtest;

using VMListTest = VMTest;

// Lists one hand-assembled program and compares the whole captured output, so a missing, extra or
// reordered line fails as surely as a misprinted one.
TEST_F(VMListTest, EachInstructionIsOneLine)
{
    // PushS(0) carries only an index, and the lister prints the text found here, so the table must
    // be filled before the listing.
    g_Code.strings = {"hello"};
    Assembler program;
    program.PushD(1.5)
        .PushI(-3)
        .PushB(1)
        .PushS(0)
        .PushE(-2)
        .Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_DOUBLE)
        .Label("back")
        .Popz(VM_TYPE_VARIABLE)
        .B("back")
        .Word(0x85000000u | (VM_TYPE_INT32 << 16));
    const std::vector<uint8_t> bytes = program.Bytes();
    VMBuffer buffer;
    // The buffer only points into bytes, which must stay alive until the listing is done.
    buffer.size = static_cast<int32_t>(bytes.size());
    buffer.data = bytes.data();
    CapturingConsole console;
    VM_ListBuffer("code", &buffer, &console);
    // The hex column shows bytes in memory order, low byte first. A branch counts in words from
    // its own address: ffff7fb6 holds -1, so 0x30 - 4 gives 0x2c, the popz at "back".
    const std::vector<std::string> expected = {
        "00000000 : 000000c0000000000000f83f push.d    1.500000\n",
        "0000000c : 000002c0fdffffff         push.i    -3\n",
        "00000014 : 000004c001000000         push.b    true\n",
        "0000001c : 000006c000000000         push.s    \"hello\"\n",
        "00000024 : feff0f80                 pushv.e   \n",
        "00000028 : 0000020c                 add.i.d   \n",
        "0000002c : 0000059e                 popz.v    \n",
        "00000030 : ffff7fb6                 b         0x0000002c\n",
        "00000034 : 00000285                 unknown.i \n",
    };
    EXPECT_EQ(console.lines, expected);
}

TEST_F(VMListTest, OlderNumberingRunsAsItsRenumberedForm)
{
    Assembler program;
    // Counts 0, 7, 14 and so on while below 50; 56 fails the test and leaves the loop, and 56 * 2
    // gives the 112 expected below.
    program.PushE(0)
        .Label("top")
        .Dup(VM_TYPE_INT32)
        .PushI(50)
        .Set(1, VM_TYPE_INT32, VM_TYPE_INT32)
        .Bf("end")
        .PushE(7)
        .Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32)
        .B("top")
        .Label("end")
        .Conv(VM_TYPE_INT32, VM_TYPE_DOUBLE)
        .PushD(2)
        .Op(OP_MUL, VM_TYPE_DOUBLE, VM_TYPE_DOUBLE);
    const std::vector<uint8_t> current = program.Bytes();
    // An old CODE chunk: {count, entry offset}, then the entry {name, length, bytecode}.
    std::vector<uint8_t> container(8, 0);
    const auto put = [&](uint32_t word)
    {
        container.insert(container.end(), reinterpret_cast<uint8_t*>(&word),
                         reinterpret_cast<uint8_t*>(&word) + 4);
    };
    put(4);
    const auto name = static_cast<uint32_t>(container.size());
    put('c');
    put(1);
    // The size is read before the word is appended: 20 + 4 = 24, where the entry begins. Offsets
    // count from the container's start, not from the chunk's at 16.
    put(static_cast<uint32_t>(container.size() + 4));
    const std::vector<uint8_t> old = ToOldNumbering(current);
    put(name);
    put(static_cast<uint32_t>(old.size()));
    container.insert(container.end(), old.begin(), old.end());
    // The name's text sits at 8 + 4 with its length word at 8.
    container[8] = 1;
    container[12] = 'c';
    container[13] = 0;
    const int savedVersion = g_BytecodeVersion;
    // The older version must be in force while CODE_Load runs; the saved one is put back before
    // the bytecode is executed.
    g_BytecodeVersion = 14;
    std::optional<ChunkData> chunk =
        ChunkData_Make(container.data(), container.size(), 16, container.size() - 16);
    ASSERT_TRUE(chunk);
    ASSERT_TRUE(CODE_Load(*chunk));
    g_BytecodeVersion = savedVersion;
    const CodeChunkEntry& entry = g_Code.chunkEntries.at(0);
    const std::vector<uint8_t> renumbered(entry.instructions, entry.instructions + entry.length);
    EXPECT_EQ(renumbered, current);
    EXPECT_EQ(RunCode(renumbered).real, 112.0);
    Code_Reset();
}

} // namespace
