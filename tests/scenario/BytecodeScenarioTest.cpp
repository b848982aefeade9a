// A packed game whose code is bytecode: the container's string table and
// CODE chunk load (in the older opcode numbering too), the code lists and
// runs; a damaged CODE chunk fails the load with the chunk named.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/Code.h"
#include "core/CompiledCode.h"
#include "core/CompiledUnit.h"
#include "core/Console.h"
#include "tests/support/CapturingConsole.h"
#include "tests/support/PackedGameTest.h"
#include "tests/vm/BytecodeAssembler.h"
#include "tools/pack/ContainerWriter.h"
#include "tools/pack/GameData.h"
#include "vm/VMExec.h"

namespace
{

using vmtest::Assembler;

constexpr const char* kTextCodeName = "lantern";

// The index of a text in a packed container's string table.
uint32_t StringIndex(const std::vector<uint8_t>& container, const char* text)
{
    const auto strings = pack::FindChunk(container, "STRG");
    if (!strings) return UINT32_MAX;
    const uint32_t count = pack::GetU32At(container, strings->offset);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t entry = pack::GetU32At(container, strings->offset + 4 + size_t{i} * 4);
        if (std::strcmp(reinterpret_cast<const char*>(container.data() + entry + 4), text) == 0) return i;
    }
    return UINT32_MAX;
}

// Code 0 repeats its own name twice; code 1 adds up 1 to 100 in doubles.
pack::Game BytecodeGame(uint8_t version, uint32_t nameIndex)
{
    Assembler repeat;
    repeat.PushE(2)
        .PushS(nameIndex)
        .Op(OP_MUL, VM_TYPE_STRING, VM_TYPE_INT32)
        .Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE);
    Assembler sum;
    sum.PushD(0)
        .PushE(1)
        .Label("top")
        .Dup(VM_TYPE_INT32)
        .PushE(100)
        .Set(2, VM_TYPE_INT32, VM_TYPE_INT32)
        .Bf("end")
        .Dup(VM_TYPE_INT32)
        .Conv(VM_TYPE_INT32, VM_TYPE_DOUBLE)
        // [sum, count, term] becomes [count, sum, term], then [count, sum] and [sum, count].
        .Op(OP_POP, VM_TYPE_IMMEDIATE, VM_TYPE_DOUBLE, 1)
        .Op(OP_POP, VM_TYPE_IMMEDIATE, VM_TYPE_INT32, 4)
        .Op(OP_ADD, VM_TYPE_DOUBLE, VM_TYPE_DOUBLE)
        .Op(OP_POP, VM_TYPE_IMMEDIATE, VM_TYPE_DOUBLE, 1)
        .PushE(1)
        .Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32)
        .B("top")
        .Label("end")
        .Popz(VM_TYPE_INT32);
    const auto stored = [&](const Assembler& code)
    { return version < 15 ? vmtest::ToOldNumbering(code.Bytes()) : code.Bytes(); };
    pack::Game game;
    game.header.gameName = "bytes";
    game.header.formatVersion = version;
    game.options.wordLayout = version >= 15;
    game.code.entries = {pack::CodeEntry{.name = kTextCodeName, .bytecode = stored(repeat)},
                         pack::CodeEntry{.name = "sum", .bytecode = stored(sum)}};
    return game;
}

// The container, packed twice: the second time with the string index of the
// code's name, which the first packing placed.
std::vector<uint8_t> PackBytecodeGame(uint8_t version)
{
    const uint32_t nameIndex = StringIndex(pack::PackGame(BytecodeGame(version, 0)), kTextCodeName);
    return pack::PackGame(BytecodeGame(version, nameIndex));
}

class BytecodeScenarioTest : public packedtest::PackedGameTest
{
  protected:
    void TearDown() override
    {
        g_UseCompiledCode = true;
        PackedGameTest::TearDown();
    }

    // Both passes over the container, as the runner makes them.
    static bool Load(std::vector<uint8_t>& container)
    {
        return Code_Load(container.data(), container.size()) &&
               LoadChunks(container.data(), container.size());
    }

    static UnitValue RunCodeIndex(int index)
    {
        g_UseCompiledCode = false;
        CCode* code = Code_GetByIndex(Code_Add(index, 0));
        UnitValue result;
        EXPECT_TRUE(Code_Execute(nullptr, nullptr, code, &result, false));
        return result;
    }
};

TEST_F(BytecodeScenarioTest, PackedBytecodeLoadsListsAndRuns)
{
    for (uint8_t version : {14, 15})
    {
        SCOPED_TRACE(static_cast<int>(version));
        std::vector<uint8_t> container = PackBytecodeGame(version);
        ASSERT_TRUE(Load(container));
        UnitValue repeated = RunCodeIndex(0);
        ASSERT_EQ(repeated.Kind(), VALUE_KIND_STRING);
        EXPECT_STREQ(repeated.GetText(), "lanternlantern");
        EXPECT_EQ(RunCodeIndex(1).real, 5050.0);

        CapturingConsole listing;
        CCode* code = Code_GetByIndex(0);
        VM_ListBuffer(code->name, code->bytecode, &listing);
        ASSERT_EQ(listing.lines.size(), 4u);
        EXPECT_NE(listing.lines[1].find("push.s    \"lantern\""), std::string::npos) << listing.lines[1];
        EXPECT_NE(listing.lines[2].find("mul.s.i"), std::string::npos) << listing.lines[2];
        Code_Reset();
    }
}

TEST_F(BytecodeScenarioTest, ADamagedCodeChunkFailsTheLoadNamingIt)
{
    std::vector<uint8_t> container = PackBytecodeGame(15);
    // The sum's first branch (bf) is sent past the end of its code.
    const auto code = pack::FindChunk(container, "CODE");
    ASSERT_TRUE(code);
    bool damaged = false;
    for (size_t at = code->offset; at + 4 <= code->offset + code->size && !damaged; at += 4)
    {
        if ((pack::GetU32At(container, at) >> 24) != (0x80u | kVMBranchForm >> 24 | OP_BF)) continue;
        pack::PutU32At(container, at, pack::GetU32At(container, at) + 0x100);
        damaged = true;
    }
    ASSERT_TRUE(damaged);
    ConsoleCapture log(g_RunnerLog);
    EXPECT_FALSE(Load(container));
    EXPECT_NE(log.text.find("Failed to read chunk CODE"), std::string::npos);
}

} // namespace
