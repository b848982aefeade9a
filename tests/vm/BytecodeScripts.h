#pragma once
// Bytecode scripts in the script list, for the tests and benchmarks that
// call scripts from bytecode.

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/BuiltInFunction.h"
#include "core/Code.h"
#include "core/CompiledCode.h"
#include "core/Script.h"
#include "tests/core/ContainerBuilder.h"
#include "tests/vm/BytecodeAssembler.h"

namespace vmtest
{

// Bytecode scripts in the script list, script k running programs[k] with
// `locals` local slots; the list is emptied again at the end.
class BytecodeScripts
{
  public:
    BytecodeScripts(std::vector<std::pair<const char*, Assembler>> programs, uint32_t locals = 4)
    {
        std::vector<std::pair<const char*, uint32_t>> slots;
        for (const auto& [name, program] : programs)
        {
            slots.emplace_back(name, static_cast<uint32_t>(slots.size()));
            bytes_.push_back(program.Bytes());
        }
        const size_t chunk = container_.ScriptChunk(slots);
        g_UseCompiledCode = false;
        g_Code.chunkPresent = true;
        if (!Script_Load(container_.Chunk(chunk)) || !Script_Prepare()) throw std::logic_error("scripts");
        for (size_t k = 0; k < bytes_.size(); ++k)
        {
            CCode* code = Script_Data(static_cast<int>(k))->code;
            code->bytecode = new VMBuffer;
            code->bytecode->size = static_cast<int32_t>(bytes_[k].size());
            code->bytecode->data = bytes_[k].data();
            code->name = programs[k].first;
            code->localsCount = locals;
        }
    }
    ~BytecodeScripts()
    {
        Script_Clear();
        g_UseCompiledCode = true;
        g_Code.chunkPresent = false;
    }
    BytecodeScripts(const BytecodeScripts&) = delete;
    BytecodeScripts& operator=(const BytecodeScripts&) = delete;

  private:
    codetest::ContainerBuilder container_;
    std::vector<std::vector<uint8_t>> bytes_;
};

// The function index of script k.
inline int32_t ScriptIndex(int k)
{
    return kFunctionIndexScriptBase + k;
}

} // namespace vmtest
