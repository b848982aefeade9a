#include "vm/CoreHooks.h"

#include "core/Code.h"
#include "core/Console.h"
#include "core/ProfilerSection.h"
#include "vm/DebugLink.h"
#include "vm/Profiler.h"
#include "vm/VMExec.h"
#include "vm/VMHandlers.h"

namespace
{

// Code objects run their bytecode as a run of their own, with no locals,
// arguments or this object given.
void RunBytecode(CCode* code, CInstance* self, CInstance* other, ScriptValue* result, bool selfHeadsScope)
{
    VM_ExecCode(code, self, other, result, nullptr, 0, nullptr, selfHeadsScope ? kVMSelfHeadsScope : 0,
                nullptr);
}

void ToDebugger(const char* text)
{
    if (Debug_IsConnected()) Debug_AppendOutput(text);
}

} // namespace

void VM_InstallCoreHooks()
{
    CodeHooks code;
    code.executeBytecode = RunBytecode;
    Code_SetHooks(code);

    ConsoleHooks console;
    console.toDebugger = ToDebugger;
    Console_SetHooks(console);

    VM_InstallExceptionHooks();

    ProfilerHooks profiler;
    profiler.push = Profiler::Push;
    profiler.pop = Profiler::Pop;
    Profiler_SetHooks(profiler);
}
