#pragma once
// The instruction handlers. Each takes (instruction word, stack pointer,
// address of the word after the instruction word, frame) and answers the new
// stack pointer; the left operand of a two-operand instruction was pushed
// first, so it lies below the right one.

#include <cstddef>
#include <cstdint>

#include "core/BuiltInFunction.h"
#include "vm/VMFrame.h"

using VMHandler = uint8_t* (*)(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);

// Stack and constant instructions.
uint8_t* DoPush(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoPushImmediate(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoPop(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoDup(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoPopz(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);

// Arithmetic, logic and comparison.
uint8_t* DoConv(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoMul(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoDiv(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoRem(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoMod(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoAdd(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoSub(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoAnd(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoOr(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoXor(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoNeg(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoNot(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoShl(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoShr(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoSet(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);

// The ends of a script.
uint8_t* DoRet(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoExit(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);

// Variable access, calls and with-blocks.
uint8_t* DoPushLocal(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoPushGlobal(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoPushBuiltin(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoCall(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
// A call of a built-in by index: an int32 operand follows the word and names
// an index below the scripts'.
inline bool VM_CallsBuiltIn(uint32_t word, const uint8_t* operand)
{
    return VM_Type1(word) == VM_TYPE_INT32 && (word & kVMOperandFollows) != 0 &&
           VM_Read<int32_t>(operand) < kFunctionIndexScriptBase;
}
// The shape of a call by index: an int32 operand follows the word.
constexpr uint32_t kVMCallByIndexMask = kVMOperandFollows | (0xFu << 16);
constexpr uint32_t kVMCallByIndex = kVMOperandFollows | (uint32_t{VM_TYPE_INT32} << 16);
uint8_t* DoPushEnv(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoPopEnv(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
// popenv's move to a with-block's next instance, when it has one: self made
// that instance and the block's state stepped past it, as DoPopEnv leaves
// them, the branch back left to the caller. Null, with nothing changed, for
// the block's end, its early exit and a state not on top, which DoPopEnv
// takes.
uint8_t* VM_NextWithInstance(uint32_t word, uint8_t* sp, VMFrame* frame);
// push ".v" and pop into a variable.
uint8_t* DoPushVariable(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoPopVariable(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
// push ".v" and pop of a built-in variable of self or other named plainly
// (the instance code in the word, no index), as the handlers take them but
// without their decoding of every kind of reference: what a game's events
// read and write most (x, y, speeds, image_index); `bits` are the reference
// word that follows the instruction (0 when none does). For the dispatch loop,
// which has told the frame the pc past the instruction as before a handler:
// a null `sp`, with nothing changed, for any other instruction, a missing
// instance, or a read that fails or finds nothing (the handler reads again
// and reports it); `runAsItWas` as after a built-in's call made inline.
struct VMVariableTaken
{
    uint8_t* sp = nullptr;
    bool runAsItWas = false;
};
VMVariableTaken VM_PushBuiltInOfInstance(uint32_t word, uint32_t bits, uint8_t* sp, VMFrame* frame);
VMVariableTaken VM_PopBuiltInOfInstance(uint32_t word, uint32_t bits, uint8_t* sp, VMFrame* frame);
// push.b of a built-in read without an instance (room_width, mouse_x), the
// same way; an argument held in place that push.b's fast path did not push
// stays the handler's.
VMVariableTaken VM_PushBuiltInWithoutInstance(uint32_t bits, uint8_t* sp, VMFrame* frame);
// push.v or pop (its value under the instance code) of built-in `id` of the
// instance `code` reaches (VM_ReferencedInstance), with `at` past the code,
// through the row's getter or setter as VM_PushBuiltInOfInstance and
// VM_PopBuiltInOfInstance take self's; the frame knows where the run
// stands.
VMVariableTaken VM_ReachedBuiltIn(uint32_t word, uint32_t id, int32_t code, uint8_t* at, VMFrame* frame);

// The break codes of opcode 31: the breakpoint and the array-index check.
uint8_t* VM_DoBreak(uint32_t word, uint8_t* sp, VMFrame* frame);

// Shared by the handlers: reports that the stack does not hold the entries an
// instruction takes (fewer than it needs above the level's record, or not of
// the type it names) and ends the run.
uint8_t* VM_MissingEntries(VMFrame* frame, uint8_t* sp, const char* handler);
// Releases what an entry of `type` holds (a string reference or a value's content).
void VM_ReleaseEntry(uint8_t* at, uint32_t type);
// Releases `value`, the bits of the entry at `at` taken off the stack, as
// that entry: an array it owns by that address is left without an owner.
void VM_ReleaseTaken(ScriptValue& value, const uint8_t* at);
// After `count` whole values moved as a block from `from` to `to`, each
// owns at its new address an array it owned at its old one. Either block
// may lie off a value's alignment; neither move may land a value at
// another's old address, which a move of less than a value never does.
void VM_RehomeValues(uint8_t* to, const uint8_t* from, int32_t count);
// Releases every entry in [from, to): strings, values and with-blocks' instance blocks.
void VM_ReleaseEntries(VMFrame* frame, uint8_t* from, const uint8_t* to);
// Gives back the list of a with-block's instances that its state holds.
void VM_ReleaseWithBlock(void* block);
// Whether `count` entries of `type` lie on top of the stack, each whole.
bool VM_HoldsEntries(const VMFrame* frame, const uint8_t* sp, uint32_t type, size_t count);

// ---- call levels ----

class CScript;
// Enters a bytecode script at a new call level above the `argc` arguments at
// `args`; answers the new stack pointer.
uint8_t* VM_CallScript(CScript* script, int32_t argc, uint8_t* args, VMFrame* frame, ZxObjectBase* locals,
                       ZxObjectBase* thisObject);
// Leaves the current call level when its code runs off its end: real 0 is
// its result.
uint8_t* VM_PopFrame(uint8_t* sp, VMFrame* frame);
// Leaves the current call level with the `size` bytes at `returned` as its
// result (none when size is 0): the level's entries, locals, try records and
// arguments are released and the caller's state comes back.
uint8_t* VM_LeaveLevel(VMFrame* frame, uint8_t* sp, const uint8_t* returned, uint32_t size);
// Frees the try records of the call level whose record lies at `record`.
void VM_FreeTryRecords(uint8_t* record);
// Undoes what the called level whose record lies at `record` began beyond
// the usual (its VMLevelRare bits): frees its try records and closes the
// profiler section it opened while profiling is still on.
void VM_EndRareLevel(uint8_t* record);

// ---- exceptions ----

// Called while an exception unwinds: in the run that catches, the stack is
// cut back to the catching level with the thrown value on top and execution
// resumes at the handler (true); any other run leaves (false).
bool VM_ResumeAtHandler(VMFrame* frame, uint8_t*& sp);
// The exception machinery's hooks into the interpreter's runs.
void VM_InstallExceptionHooks();
