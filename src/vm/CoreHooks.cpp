#include "vm/CoreHooks.h"

#include "core/Code.h"
#include "core/Console.h"
#include "core/ProfilerSection.h"
#include "core/Script.h"
#include "objmodel/JsCall.h"
#include "vm/DebugLink.h"
#include "vm/Profiler.h"
#include "vm/VMExec.h"
#include "vm/VMHandlers.h"

namespace
{

// Code objects run their bytecode as a run of their own, with no locals or
// this object given; the current arguments are the run's, so a script run by
// index sees the arguments its caller set.
void RunBytecode(CCode* code, CInstance* self, CInstance* other, ScriptValue* result, bool selfHeadsScope)
{
    VM_ExecCode(code, self, other, result, nullptr, g_ArgumentCount, g_ArgumentValues,
                selfHeadsScope ? kVMSelfHeadsScope : 0, nullptr);
}

// A script function of the object model runs with its this object as self
// and other, in the scope and with the Arguments object made for the call.
void RunScriptFunction(CScript* script, ZxObjectBase* thisObject, ScriptValue* result, ZxObjectBase* scope,
                       int argc, ScriptValue* args, ZxObjectBase* arguments)
{
    CInstance* self = JS_AsSelf(thisObject);
    Profiler_Timed(PROFILE_CODE, static_cast<uint32_t>(script->code->index),
                   [&] { VM_ExecCode(script->code, self, self, result, scope, argc, args, 0, arguments); });
}

// A new script function closes over the locals of the running code, which
// must then outlive the level: marked given and entered in the slot table,
// they are left to the collector.
ZxObjectBase* CurrentLocals()
{
    VMFrame* frame = g_VM.currentFrame;
    if (frame == nullptr) return nullptr;
    ZxObjectBase* locals = VM_Locals(frame);
    ZxObjectBase_Enter(locals);
    frame->localsGiven = true;
    return locals;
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
    // Breakpoints name words of the code; the code going, they go too.
    code.forgetCodePositions = VM_ClearBreakpoints;
    Code_SetHooks(code);

    ConsoleHooks console;
    console.toDebugger = ToDebugger;
    Console_SetHooks(console);

    VM_InstallExceptionHooks();
    JsCallHooks calls;
    calls.runScript = RunScriptFunction;
    calls.captureLocals = CurrentLocals;
    JS_SetCallHooks(calls);

    ProfilerHooks profiler;
    profiler.push = Profiler::Push;
    profiler.pop = Profiler::Pop;
    Profiler_SetHooks(profiler);
}
