#include "vm/CoreHooks.h"

#include "core/Code.h"
#include "core/Console.h"
#include "core/ProfilerSection.h"
#include "vm/DebugLink.h"
#include "vm/Profiler.h"
#include "vm/VMExec.h"

namespace
{

void ToDebugger(const char* text)
{
    if (Debug_IsConnected()) Debug_AppendOutput(text);
}

} // namespace

void VM_InstallCoreHooks()
{
    CodeHooks code;
    code.executeBytecode = VM_ExecCode;
    Code_SetHooks(code);

    ConsoleHooks console;
    console.toDebugger = ToDebugger;
    Console_SetHooks(console);

    ProfilerHooks profiler;
    profiler.push = Profiler::Push;
    profiler.pop = Profiler::Pop;
    Profiler_SetHooks(profiler);
}
