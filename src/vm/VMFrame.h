#pragma once
// One run of bytecode (VMFrame), the record at the bottom of each call level
// (VMCallRecord), and the interpreter's process-wide state.
//
// The value stack of a run is one block that grows downwards: the stack
// pointer is the address of the top entry. Beside the block lies one tag byte
// per 4-byte unit saying what starts there; the handlers check the tag before
// they take a string or a whole value off the stack, so bytecode that pushes
// one type and pops another can never hand a stray pointer on.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/Bytecode.h"
#include "core/CallFrame.h"
#include "core/Code.h"
#include "core/ScriptArray.h"
#include "core/ScriptValue.h"
#include "core/ZxObjectBase.h"

class CInstance;

struct VMJoinedStep;

// What a call level keeps of its caller. The bottom record of a run, which
// has no caller, is all zero; positions that must survive the growth of the
// block are distances, which the growth keeps. The caller's arguments
// are not kept: every level's lie directly above its record, and nor is its
// locals' slot count, which its code gives, nor its bytes and their length,
// which its code object's buffer holds (a level runs its whole buffer). Its
// fast forms are kept beside its code object, so that a return goes on
// without looking them up again. The small fields share the last words: a
// call writes and a return reads one word fewer for each, and the record
// fills four values, whose tags a call writes in one store.
struct VMCallRecord
{
    const VMJoinedStep* callerSteps; // null: looked up again on return
    // The caller's owners, laid out as VMFrame lays them out.
    CInstance* callerSelf;
    CInstance* callerOther;
    const CCode* callerCode; // its bytes, name, source and line table
    ZxObjectBase* callerLocals;
    // The level's try blocks: set only while `rare` holds kLevelTries (a
    // call leaves the field unwritten), read only through VM_TryRecordOf.
    struct VMTryRecord* tryRecord;
    int32_t returnPc;
    bool callerLocalsGiven;
    uint8_t rare;          // VMLevelRare: what the level's end must undo beyond the usual
    uint8_t argumentShift; // bytes the arguments moved down to a value's alignment
    // The caller's record lies this many bytes above this one: a return
    // finds it without reading where the block ends.
    int32_t callerRecord;
    int32_t callerArgCount;
};
static_assert(sizeof(VMCallRecord) == 4 * sizeof(ScriptValue), "a record's tags are one store");

// What a level began that its end must undo beyond what every level's end
// undoes, a bit each: a level begins neither mostly, and its return asks
// one byte for both.
enum VMLevelRare : uint8_t
{
    kLevelProfiled = 1, // the level opened a profiler section
    kLevelTries = 2,    // the level holds try records
};

// The try records of the level whose record lies at `record`, the latest first.
inline struct VMTryRecord* VM_TryRecordOf(const VMCallRecord& record)
{
    return (record.rare & kLevelTries) != 0 ? record.tryRecord : nullptr;
}

// A try block's handler record: the level's records form a stack.
struct VMTryRecord
{
    VMTryRecord* next;
    int32_t catchTarget;   // -1: none
    int32_t finallyTarget; // -1: none
};
static_assert(sizeof(VMCallRecord) % alignof(ScriptValue) == 0 &&
                  alignof(VMCallRecord) <= alignof(ScriptValue),
              "records below aligned arguments stay aligned");

// Whether a value holds something to release, answered without a call for
// the real that a loop's values almost always are.
[[gnu::always_inline]] inline bool VM_NeedsRelease(const ScriptValue& value)
{
    return value.Kind() != VALUE_KIND_REAL && value.NeedsRelease();
}

// A level's arguments, which lie directly above its record.
inline ScriptValue* VM_LevelArguments(uint8_t* record)
{
    return reinterpret_cast<ScriptValue*>(record + sizeof(VMCallRecord));
}

inline const ScriptValue* VM_LevelArguments(const uint8_t* record)
{
    return reinterpret_cast<const ScriptValue*>(record + sizeof(VMCallRecord));
}

// Size of a string entry: the string's holder, a pointer.
constexpr uint32_t kVMStringEntrySize = sizeof(void*);

// Stack entry size of types 0 to 6 (7, the debugger's strings, is a string
// entry too); 0 for every other code.
inline uint32_t VM_TypeSize(uint32_t type)
{
    static constexpr uint8_t kSizes[16] = {8, 4, 4, 8, 4, 16, kVMStringEntrySize, kVMStringEntrySize, 0, 0,
                                           0, 0, 0, 0, 0, 0};
    return kSizes[type & 0xF];
}

// Tag bytes of the stack units: an entry's first unit holds its type code
// (a debugger string is tagged as a string), the rest of it kTagInside; a
// call record's units hold kTagRecord.
constexpr uint8_t kTagInside = 0xFE;
constexpr uint8_t kTagRecord = 0xFD;
// A with-block's state words (pointer-sized); the array form's instance
// block is tagged apart, so whatever ends a level early frees it.
constexpr uint8_t kTagWith = 0xFC;
constexpr uint8_t kTagWithBlock = 0xFB;

struct VMFrame
{
    VMFrame* child = nullptr;
    VMFrame* parent = nullptr;
    uint8_t* stack = nullptr; // the value stack's block
    // The level's owners, laid out as a call record keeps them
    // (VMCallRecord::callerSelf on), so that a call and a return copy them
    // as one block.
    CInstance* self = nullptr;
    CInstance* other = nullptr;
    // The current level's code object, whose whole bytecode buffer the
    // level runs (VM_LevelBytes); its name, source and line table are read
    // from it where needed.
    const CCode* levelCode = nullptr;
    // The level's locals object; null until the level first uses it (see
    // VM_Locals), when it is made with VM_LevelSlotCount slots. Set only
    // through VM_SetLocals, which keeps localSlots beside it.
    ZxObjectBase* locals = nullptr;
    // The locals' slot block, which the fast forms read a local from in one
    // load rather than two; null while there are no locals.
    ScriptValue* localSlots = nullptr;
    bool localsGiven = false;
    int32_t bottomLocalsSlotCount = 0; // a called level's count is its code's
    uint8_t* record = nullptr;         // the current call level's record; the level's entries lie below it
    int32_t stackSize = 0;
    int32_t pc = 0;
    int32_t depth = 0;
    // The depth its levels stop short of: the bound of runs and levels
    // nested in each other (kVMMaxNesting) less those the run lies inside.
    int32_t depthBound = INT32_MAX;
    int32_t current = 0;
    bool stopped = false; // ended early: no further instruction, no further call level
    // The array the bottom level's arguments were copied from when they are
    // to be written back at the end; null when they are not.
    ScriptValue* argumentOwner = nullptr;
    // The tag bytes, addressed by (entry address >> 2) from this bias.
    uintptr_t tagBias = 0;
    // The code edits when the run began: the fast forms its records keep
    // are trusted only while no edit has come since, and the block can still
    // grow (VM_KeptStepsStand).
    uint32_t stepsEdits = 0;
    // The error report's frame of the built-in the run is calling: a run
    // calls one at a time, so one frame, entered at each call, serves all.
    // Made as the run begins, over the chain every call of the run finds
    // (CallFrame_EnterAgain).
    CallFrame builtInCall{g_CallFrameTop, nullptr, -1};
};

// The bytes the current level runs and their length, the end its pc runs
// to: its code object's whole buffer, read from there rather than kept
// beside it, so that a call and a return switch the code object alone.
inline const uint8_t* VM_LevelBytes(const VMFrame* frame)
{
    return frame->levelCode->bytecode->data;
}

inline int32_t VM_LevelEnd(const VMFrame* frame)
{
    return frame->levelCode->bytecode->size;
}

// The stack block grows by a step at a time, up to a bound that ends a
// runaway run instead of taking all memory (VM_EnsureRoom): far beyond what
// any game's scripts need, well inside what the memory manager's 32-bit
// sizes carry.
constexpr int32_t kVMStackGrowthStep = 16384;
constexpr int32_t kVMMaxStackSize = 256 * kVMStackGrowthStep;

// Whether the run's block can still grow by a step. At the bound, a push
// that finds no room ends the run as an overflow, so a form that leaves out
// a push's room check would run on where the pushes it stands for stop:
// such a run takes no forms.
inline bool VM_StackCanGrow(const VMFrame* frame)
{
    return frame->stackSize <= kVMMaxStackSize - kVMStackGrowthStep;
}

inline const char* VM_CodeName(const CCode* code)
{
    return code != nullptr && code->name != nullptr ? code->name : "";
}

// The slots the current level's locals object is made with: the bottom
// level's as its run was given, a called level's as its code says.
[[gnu::always_inline]] inline int32_t VM_LevelSlotCount(const VMFrame* frame)
{
    return frame->depth == 0 ? frame->bottomLocalsSlotCount
                             : static_cast<int32_t>(frame->levelCode->localsCount);
}

// Makes `locals` the level's locals. A locals object's slot block stays
// where it is from its take to its release: only a take grows it, and the
// object model grows the blocks of objects it has just made and of element
// stores, never of locals. So the block is read once here for every later
// access of a local.
[[gnu::always_inline]] inline void VM_SetLocals(VMFrame* frame, ZxObjectBase* locals)
{
    frame->locals = locals;
    frame->localSlots = locals != nullptr ? locals->slots : nullptr;
}

// The name of the code the run's current level runs.
inline const char* VM_LevelName(const VMFrame* frame)
{
    return VM_CodeName(frame->levelCode);
}

template <typename T> struct PointerList;

// Process-wide state of the interpreter. The current call level's arguments
// are the core's g_ArgumentValues and g_ArgumentCount, which the argument
// built-in variables read.
struct VMContext
{
    VMFrame* currentFrame = nullptr; // VM_CurrentFrame: the innermost run
    uint32_t branchCount = 0;        // VM_BranchCount: never reset
    uint32_t codeEdits = 0;          // grows at each breakpoint word written into or taken out of code
    // Grows at each stop of a run and at each edit of code: whatever turns
    // a run from its course while a built-in it called runs, so that the
    // call reads one word after it to learn that nothing did.
    uint32_t turns = 0;
    uint32_t debugInstructionCount = 0; // the debug loop's; cleared by VM_Init
    int64_t lastDebugService = 0;       // when the debug loop last serviced the debugger (microseconds)
    // Runs in progress, and the call levels of every run but the innermost,
    // whose own levels its frame's depth counts alone against its
    // depthBound: a call and a return count one word, not two.
    int32_t nesting = 0;
    bool listing = false; // list each code before running it
    // Runs of instructions taken in one step where a code's table finds them
    // (VMJoinedSteps.h), and each instruction's common kinds taken inline;
    // off, every instruction but a branch, a script's call and its return
    // goes to its handler.
    bool fastForms = true;
    // The debugger's evaluation string table (push ".ds").
    const char* const* debugStrings = nullptr;
    uint32_t debugStringCount = 0;
    // The lists of instances no with-block holds now, kept for the next.
    PointerList<PointerList<CInstance>>* withSpares = nullptr;
    // The exception search's choice: the run that catches, its call level
    // (a distance from its block's top end) and where it resumes.
    VMFrame* catchingFrame = nullptr;
    int64_t catchingLevel = 0;
    int32_t resumePc = 0;
};
extern VMContext g_VM;

// Whether the fast forms the run's records keep still stand: no code edit
// has come since the run began, and its block can still grow. A block at
// its bound takes an edit count that has passed already (the count only
// grows), so that a return asks one thing for both.
[[gnu::always_inline]] inline bool VM_KeptStepsStand(const VMFrame* frame)
{
    return frame->stepsEdits == g_VM.codeEdits;
}

// Once the run's block is at its bound, the fast forms its records keep no
// longer stand (VM_KeptStepsStand).
inline void VM_MarkBoundReached(VMFrame* frame)
{
    if (!VM_StackCanGrow(frame)) frame->stepsEdits = g_VM.codeEdits - 1;
}

// Counts an edit of the code (a breakpoint word written into it or taken
// out): the forms found in it are out of date, and a run whose built-in's
// call saw the edit takes its course up anew.
inline void VM_CountCodeEdit()
{
    ++g_VM.codeEdits;
    ++g_VM.turns;
}

// What the tag and entry helpers need of a run: its block, the current
// level's record and the tags' bias. The dispatch loop keeps a copy in
// registers, where the stores of entries and tags cannot disturb it, and takes
// it again after anything that may move the block or change the level.
struct VMStackView
{
    uint8_t* stack;
    uint8_t* record;
    uintptr_t tagBias;
};

inline VMStackView VM_ViewOf(const VMFrame* frame)
{
    return {frame->stack, frame->record, frame->tagBias};
}

// The helpers below take either a run (VMFrame) or its view (VMStackView).

// ---- the tags ----

template <typename Run> inline uint8_t* VM_TagAt(const Run* frame, const uint8_t* entry)
{
    return reinterpret_cast<uint8_t*>(frame->tagBias + (reinterpret_cast<uintptr_t>(entry) >> 2));
}

template <typename Run>
[[gnu::always_inline]] inline void VM_SetTag(const Run* frame, const uint8_t* entry, uint8_t type,
                                             uint32_t size)
{
    uint8_t* tag = VM_TagAt(frame, entry);
    if (size == sizeof(ScriptValue))
    {
        // A whole value's four tags in one store (the bytes in memory order).
        const uint8_t units[4] = {type, kTagInside, kTagInside, kTagInside};
        std::memcpy(tag, units, sizeof units);
        return;
    }
    tag[0] = type;
    for (uint32_t unit = 1; unit < size / 4; ++unit)
        tag[unit] = kTagInside;
}

// Tag a type's entries carry: the debugger's strings are strings.
inline uint8_t VM_TagOf(uint32_t type)
{
    return type == VM_TYPE_DEBUG_STRING ? uint8_t{VM_TYPE_STRING} : static_cast<uint8_t>(type);
}

// ---- entries ----

// The block's top end: saved positions are distances from it, so that they
// survive the block's growth.
inline uint8_t* VM_StackTop(const VMFrame* frame)
{
    return frame->stack + frame->stackSize;
}

// Bytes of the current call level's entries.
template <typename Run> inline size_t VM_StackUsed(const Run* frame, const uint8_t* sp)
{
    return static_cast<size_t>(frame->record - sp);
}

inline bool VM_HoldsReference(uint8_t tag)
{
    return tag == VM_TYPE_VARIABLE || tag == VM_TYPE_STRING;
}

// Whether `size` bytes at sp can be taken as a number or bool: an entry
// starts there and no string or whole value starts inside them, so taking
// them never splits an entry that holds a reference.
template <typename Run>
[[gnu::always_inline]] inline bool VM_PlainAt(const Run* frame, const uint8_t* sp, uint32_t size)
{
    const uint8_t* tag = VM_TagAt(frame, sp);
    if (tag[0] > VM_TYPE_BOOL) return false;
    for (uint32_t unit = 1; unit < size / 4; ++unit)
        if (VM_HoldsReference(tag[unit])) return false;
    return true;
}

// Whether an entry of `type` can be taken at sp: it lies above the level's
// record, an entry holding a reference (string or whole value) was pushed
// there as one, and a number takes no part of such an entry.
template <typename Run>
[[gnu::always_inline]] inline bool VM_EntryIs(const Run* frame, const uint8_t* sp, uint32_t type)
{
    const uint32_t size = VM_TypeSize(type);
    if (size == 0 || VM_StackUsed(frame, sp) < size) return false;
    if (type == VM_TYPE_VARIABLE || type == VM_TYPE_STRING || type == VM_TYPE_DEBUG_STRING)
        return *VM_TagAt(frame, sp) == VM_TagOf(type);
    return VM_PlainAt(frame, sp, size);
}

template <typename T> inline T VM_Read(const uint8_t* at)
{
    T value;
    std::memcpy(static_cast<void*>(&value), at, sizeof value);
    return value;
}

template <typename T> inline void VM_Write(uint8_t* at, const T& value)
{
    std::memcpy(static_cast<void*>(at), static_cast<const void*>(&value), sizeof value);
}

// A whole value moves field by field. A value is mostly made in registers and
// taken again by the next instruction; one 16-byte copy would go through the
// machine stack, and a 16-byte read of two narrower stores still in flight
// stalls until they land.
// Always inlined: the dispatch loop is past the size at which the compiler
// stops inlining on its own, and a call there spills the loop's registers.
static_assert(sizeof(ScriptValue) == 16, "a whole value is a payload word, then flags and kind");
template <> [[gnu::always_inline]] inline ScriptValue VM_Read<ScriptValue>(const uint8_t* at)
{
    ScriptValue value;
    std::memcpy(&value.v64, at, sizeof value.v64);
    std::memcpy(&value.flags, at + 8, sizeof value.flags);
    std::memcpy(&value.kind, at + 12, sizeof value.kind);
    return value;
}

[[gnu::always_inline]] inline void VM_Write(uint8_t* at, const ScriptValue& value)
{
    std::memcpy(at, &value.v64, sizeof value.v64);
    std::memcpy(at + 8, &value.flags, sizeof value.flags);
    std::memcpy(at + 12, &value.kind, sizeof value.kind);
}

// The record of the level that called the one whose record lies at `record`.
inline const uint8_t* VM_CallerRecord(const uint8_t* record)
{
    return record + VM_Read<int32_t>(record + offsetof(VMCallRecord, callerRecord));
}

// An entry's address as an array names its owner: the entry may lie on a
// 4-byte boundary, and the address is only compared, never read through.
inline ScriptValue* VM_EntryAsOwner(const uint8_t* at)
{
    return reinterpret_cast<ScriptValue*>(const_cast<uint8_t*>(at));
}

// Writes a whole value made or copied on the machine stack into the entry at
// `at`: the entry takes over an array that value owns, as every later write
// through the entry names the entry's own address.
// The array is taken before the write, which the compiler cannot tell from
// a write to the value itself: a kind known at the call then leaves nothing.
[[gnu::always_inline]] inline void VM_WriteOwned(uint8_t* at, const ScriptValue& value)
{
    SharedArray* const array = value.Kind() == VALUE_KIND_ARRAY ? value.arr : nullptr;
    VM_Write(at, value);
    SharedArray_RehomeArrayOwner(array, reinterpret_cast<uintptr_t>(&value), VM_EntryAsOwner(at));
}

template <typename T, typename Run>
[[gnu::always_inline]] inline uint8_t* VM_Push(const Run* frame, uint8_t* sp, const T& value, uint32_t type)
{
    sp -= sizeof(T);
    if constexpr (std::is_same_v<T, ScriptValue>)
        VM_WriteOwned(sp, value);
    else
        VM_Write(sp, value);
    VM_SetTag(frame, sp, VM_TagOf(type), sizeof(T));
    return sp;
}
