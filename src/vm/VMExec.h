#pragma once
// The bytecode interpreter's runs: entering a run, the dispatch loops, the
// growth of the value stack and the interpreter's runtime error.

#include <cstddef>
#include <cstdint>

#include "core/ZxObjectBase.h"
#include "vm/VMFrame.h"

struct ScriptValue;
class CInstance;
class CCode;
class ZxObjectBase;
struct tagIConsole;

// Flags of VM_ExecCode.
constexpr uint32_t kVMSelfHeadsScope = 1; // self heads the scope chain for the run

// Runs a code object's bytecode from its start offset. `result`, when given,
// receives the top stack entry when the run ends with a non-empty stack, and
// is untouched otherwise. `locals` null makes a locals object for the run;
// the arguments are copied without references and written back over the
// given array at the end, so whatever the run stored in one (an argument
// assigned) is owned by that array.
void VM_ExecCode(CCode* code, CInstance* self, CInstance* other, ScriptValue* result, ZxObjectBase* locals,
                 int32_t argCount, ScriptValue* args, uint32_t flags, ZxObjectBase* thisObject);

// The dispatch loop, and the same loop with the debugger's servicing.
void VM_Loop(VMFrame* frame, ScriptValue* result);
void VM_DebugLoop(VMFrame* frame, ScriptValue* result, bool releaseLocals);

// Runs the instruction at the frame's pc on its own (the debugger's
// breakpoint path); answers the stack pointer.
uint8_t* VM_ExecuteInstruction(VMFrame* frame, uint8_t* sp);

// A run's stack block, big enough for `needed` bytes of arguments and record
// and the margin that pushes rely on; and its release.
void VM_StackAlloc(VMFrame* frame, size_t needed);
void VM_StackFree(VMFrame* frame);
// Frees the block kept from the last run for the next (shutdown).
void VM_FreeSpareStack();
// Bytes kept free below the top entry, so that one instruction's pushes never
// need a check of their own.
constexpr ptrdiff_t kVMStackMargin = 1024;
// Makes room for `bytes` more below sp (and the margin); null when the stack
// would pass its bound, after the run has been ended as an overflow.
uint8_t* VM_EnsureRoom(uint8_t* sp, VMFrame* frame, size_t bytes);
// Grows the stack block when fewer than the margin's bytes remain below sp;
// answers the (possibly moved) stack pointer.
inline uint8_t* VM_GrowStack(uint8_t* sp, VMFrame* frame)
{
    if (sp - frame->stack >= kVMStackMargin) return sp;
    uint8_t* grown = VM_EnsureRoom(sp, frame, 0);
    return grown != nullptr ? grown : sp;
}

// Runs and call levels nested inside each other, bytecode calls and native
// re-entry together. Each native re-entry takes a share of the thread's
// stack, so the depth is bounded well before that stack could run out.
constexpr int32_t kVMMaxNesting = 1024;
// Nesting past the bound ends the way a stack overflow did: logged, shown
// unless headless, and the frame (when given) stopped.
void VM_NestingOverflow(VMFrame* frame, const char* name);

// A call level's locals: the given object, or a new pool object of the
// level's slot count (VM_LevelSlotCount); in the object model, slot 0 holds
// the this object.
void VM_UseLocals(VMFrame* frame, ZxObjectBase* locals, ZxObjectBase* thisObject);
// The current level's locals object. A level makes its own only when
// something first reads or writes it: most calls never do, and the pool
// object would be taken and given back for nothing.
ZxObjectBase* VM_Locals(VMFrame* frame);
// Gives the current level's own locals object back to the pool as its
// level ends, clearing only the slots its code can have written.
void VM_ReleaseLevelLocals(const VMFrame* frame);
// The same for whatever locals the level has, none or given ones left as
// they are, with no call while they are the level's own, taken whole and
// neither lent nor entered since: those alone have a written bound (given
// locals never do), which answers every question of their release at once.
[[gnu::always_inline]] inline void VM_ReleaseLevelLocalsInPlace(const VMFrame* frame)
{
    ZxObjectBase* const locals = frame->locals;
    if (locals == nullptr) return;
    if (locals->levelWrittenSlots >= 0) [[likely]]
        ObjectPool_ReleaseLocals(locals);
    else if (!frame->localsGiven)
        VM_ReleaseLevelLocals(frame);
}

// The interpreter's runtime error: a fatal report (exit code 1, or the end of
// the game), or only a note while errors are suppressed. Either way the run
// ends at once.
void VM_Error(VMFrame* frame, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Ends the run at once: no further instruction, no further call level.
void VM_StopRun(VMFrame* frame);

// Start-up stage "VM Init"; the with-blocks' spare lists are freed as the
// very last step of shutdown.
void VM_Init();
void With_FreeSpareLists();

// The code lister: one instruction as a line on the console (answers the
// offset of the next instruction), or a whole code buffer.
int32_t VM_ListInstruction(const char* codeName, const uint8_t* code, int32_t offset, tagIConsole* console);
void VM_ListBuffer(const char* codeName, const VMBuffer* buffer, tagIConsole* console);
