#pragma once
// The benchmark's programs of the kinds a game runs: sorting, a sieve and a
// grid walk over arrays, texts built, searched and split, maps and lists,
// instance variables through with and other, calls with several arguments,
// recursion, switch and a small state machine. Each is the bytecode a
// compiler writes for the source in its comment; programs.lua holds the same
// program in Lua.

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "tests/vm/BytecodeAssembler.h"

class CRoom;

namespace vmbench
{

struct CompilerProgram
{
    const char* name;
    std::vector<uint8_t> (*bytecode)();
};

std::span<const CompilerProgram> CompilerPrograms();

// The texts the programs push, from string-table entry `kFirstText` on.
constexpr uint32_t kFirstText = 2;
std::vector<const char*> CompilerTexts();

// The scripts the programs call, registered after the first `kFirstScript`.
constexpr int kFirstScript = 2;
std::vector<std::pair<const char*, vmtest::Assembler>> CompilerScripts();

// Local slots and instance slots the programs use.
constexpr int32_t kCompilerLocals = 12;
constexpr int32_t kCompilerInstanceSlots = 2;

// The built-ins the programs call, registered in the function table; and
// the room of instances that their with-blocks visit, as long as it lives.
void RegisterCompilerBuiltIns();
class CompilerRoom
{
  public:
    CompilerRoom();
    ~CompilerRoom();
    CompilerRoom(const CompilerRoom&) = delete;
    CompilerRoom& operator=(const CompilerRoom&) = delete;

  private:
    std::unique_ptr<CRoom> room_;
};

} // namespace vmbench
