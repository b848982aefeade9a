#pragma once
// Opening and leaving the call levels of a run, inlined both in the call and
// return handlers and in the dispatch loop, which takes a bytecode script's
// call and its return of a whole value without leaving the loop.
//
// A level's record lies on the run's value stack directly below its
// arguments and keeps the caller's state; the frame switches to the callee's
// code.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "core/BuiltInFunction.h"
#include "core/Code.h"
#include "core/ProfilerSection.h"
#include "core/RunnerOptions.h"
#include "core/Script.h"
#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "core/ZxObjectBase.h"
#include "vm/VMExec.h"
#include "vm/VMFrame.h"
#include "vm/VMHandlers.h"
#include "vm/VMJoinedSteps.h"

constexpr uint32_t kVMValueSize = sizeof(ScriptValue);

inline uint8_t* VM_ArgumentsEnd(uint8_t* args, int32_t argc)
{
    return args + size_t{static_cast<uint32_t>(argc)} * kVMValueSize;
}

// The record of a call level, in place: every record lies on a value's
// alignment (see VM_AlignArguments), and returns read its fields where they are.
inline VMCallRecord* VM_RecordAt(uint8_t* record)
{
    return std::launder(reinterpret_cast<VMCallRecord*>(record));
}

// Writes a record's byte fields, which lie together, in one store rather
// than one each: whether the caller's locals were given, what the level
// began that its end must undo, and the bytes its arguments moved.
inline void VM_WriteLevelBytes(uint8_t* record, bool callerLocalsGiven, uint8_t rare, uint8_t argumentShift)
{
    constexpr size_t kFirst = offsetof(VMCallRecord, callerLocalsGiven);
    static_assert(
        offsetof(VMCallRecord, rare) == kFirst + 1 && offsetof(VMCallRecord, argumentShift) == kFirst + 2 &&
            offsetof(VMCallRecord, callerRecord) == kFirst + 4 && std::endian::native == std::endian::little,
        "the byte fields and their padding fill one word, the first byte lowest");
    const uint32_t bytes = uint32_t{callerLocalsGiven} | uint32_t{rare} << 8 | uint32_t{argumentShift} << 16;
    VM_Write(record + kFirst, bytes);
}

// Copies the frame's owners, self to locals, into the record at `record`
// as the one block both lay them out as: two wide loads and stores, where
// field by field the compiler pairs each with its other neighbour.
[[gnu::always_inline]] inline void VM_KeepOwners(const VMFrame* frame, uint8_t* record)
{
    constexpr size_t kBytes = offsetof(VMFrame, localSlots) - offsetof(VMFrame, self);
    static_assert(kBytes == offsetof(VMCallRecord, tryRecord) - offsetof(VMCallRecord, callerSelf) &&
                      offsetof(VMFrame, locals) - offsetof(VMFrame, self) ==
                          offsetof(VMCallRecord, callerLocals) - offsetof(VMCallRecord, callerSelf),
                  "the frame lays its owners out as a record keeps them");
    std::memcpy(record + offsetof(VMCallRecord, callerSelf), &frame->self, kBytes);
}

constexpr int64_t kVMArgumentAlignShift = 4;
// Room a new level needs below its arguments: its record and the word its
// arguments may move down by.
constexpr size_t kVMLevelRoom = sizeof(VMCallRecord) + kVMArgumentAlignShift;

// Script code reads its arguments in place through g_ArgumentValues, and the
// call's record lies directly below them: both need a value's alignment. A
// block on a 4-byte boundary (with no arguments, the stack pointer) moves
// down one word, and the word it leaves behind holds nothing to release.
// Answers the bytes moved.
template <typename Run>
[[gnu::always_inline]] inline int64_t VM_AlignArguments(const Run* frame, uint8_t* args, int32_t argc)
{
    if (reinterpret_cast<uintptr_t>(args) % alignof(ScriptValue) == 0) [[likely]]
        return 0;
    uint8_t* to = args - kVMArgumentAlignShift;
    // Value by value from the lowest: each lands one word below where it
    // was, over nothing that is still to be read. A value's four tags move
    // with it, and so does an array it owns.
    for (int32_t i = 0; i < argc; ++i)
    {
        const size_t at = size_t{static_cast<uint32_t>(i)} * kVMValueSize;
        VM_Write(to + at, VM_Read<ScriptValue>(args + at));
        VM_Write(VM_TagAt(frame, to + at), VM_Read<uint32_t>(VM_TagAt(frame, args + at)));
    }
    VM_RehomeValues(to, args, argc);
    const size_t bytes = size_t{static_cast<uint32_t>(argc)} * kVMValueSize;
    VM_SetTag(frame, to + bytes, VM_TYPE_INT32, kVMArgumentAlignShift);
    return kVMArgumentAlignShift;
}

// Where a run goes on after a level switch: the level's code, its length,
// the position in it and, when known, its fast forms (VMJoinedSteps.h). The
// dispatch loop takes it in registers instead of reading back what the
// switch has just stored in the frame.
struct VMResume
{
    const uint8_t* code;
    int32_t end;
    int32_t pc;
    const VMJoinedStep* steps; // null: to be looked up
};

// Opens a call level for `code` above the `argc` arguments at `args`, with
// kVMLevelRoom bytes free below them: the record keeps the caller's state
// (its code object, its fast forms given in `resume`, resuming at `returnPc`)
// and the frame switches to the callee, all but its pc: the dispatch loop
// keeps that in a register, and stores it before anything reads it. `view`
// is the run's stack view. Answers the new stack pointer, the record, and in
// `resume` where the callee starts, with its forms when they stand.
template <typename Run>
[[gnu::always_inline]] inline uint8_t*
VM_OpenLevel(VMFrame* frame, const Run* view, CCode* code, int32_t argc, uint8_t* args, int32_t returnPc,
             ZxObjectBase* locals, ZxObjectBase* thisObject, VMResume& resume)
{
    // Read before the record's byte stores, which the compiler cannot tell
    // from stores to the code object.
    const VMBuffer* const buffer = code->bytecode;
    const uint32_t startOffset = code->startOffset;
    const int64_t shift = VM_AlignArguments(view, args, argc);
    args -= shift;

    uint8_t* at = args - sizeof(VMCallRecord);
    // Field by field, the try records left unwritten: the level begins with
    // none, which its clear kLevelTries says.
    auto* record = new (at) VMCallRecord;
    record->callerSteps = resume.steps;
    VM_KeepOwners(frame, at);
    record->returnPc = returnPc;
    record->callerRecord = static_cast<int32_t>(view->record - at);
    record->callerArgCount = g_ArgumentCount;
    // A profiler section is marked as it opens.
    VM_WriteLevelBytes(at, frame->localsGiven, 0, static_cast<uint8_t>(shift));
    std::fill_n(VM_TagAt(view, at), sizeof(VMCallRecord) / 4, kTagRecord);

    // The depth and the record are stored here, apart from the code object
    // that lies beside the owners in the frame: stored together, the
    // compiler packs neighbours into vector stores, which take more
    // instructions.
    ++frame->depth;
    frame->record = at;
    g_ArgumentValues = reinterpret_cast<ScriptValue*>(args);
    g_ArgumentCount = argc;
    // The callee's forms are taken from its buffer, read above already,
    // rather than looked up again through the frame. A run without forms
    // drops them as it switches level (and a handler's call never takes
    // them), so whether forms are on is not asked here. Only a start on an
    // instruction's boundary has them, which one test of the offset tells:
    // one past INT32_MAX is taken as INT32_MAX, which is on none.
    constexpr uint32_t kOutsideOrUnaligned = 0x80000000u | 3u;
    auto start = static_cast<int32_t>(startOffset);
    const VMJoinedTable* table = nullptr;
    if ((startOffset & kOutsideOrUnaligned) == 0) [[likely]]
        table = VM_StandingTable(buffer, buffer->data, buffer->size);
    else
        start = static_cast<int32_t>(std::min<uint32_t>(startOffset, INT32_MAX));
    resume = {buffer->data, buffer->size, start, nullptr};
    frame->levelCode = code;
    // A level given neither locals nor a this object makes its own locals
    // when it first uses them, or here when its forms name any.
    if (locals == nullptr && thisObject == nullptr)
    {
        frame->localsGiven = false;
        if (table != nullptr)
            resume.steps = VM_OwnLevelForms(frame, table, static_cast<int32_t>(code->localsCount));
        else
            VM_SetLocals(frame, nullptr);
    }
    else
    {
        VM_UseLocals(frame, locals, thisObject);
        if (table != nullptr) resume.steps = VM_LevelForms(frame, table);
    }
    if (g_ProfilingActive) [[unlikely]]
    {
        record->rare = kLevelProfiled;
        Profiler_PushSection(PROFILE_CODE, static_cast<uint32_t>(code->index));
    }
    return at;
}

// Whether the `count` entries from sp are whole values, as VM_HoldsEntries
// answers for them, without the call. A value's first tag comes every four
// tags; the usual few are read at fixed places rather than in a loop.
// Whether the usual few lie above the level's record needs no test of its
// own: the first of their places at or past the record lies inside it,
// where every tag is kTagRecord, and so does every place read.
template <typename Run>
[[gnu::always_inline]] inline bool VM_HoldsValues(const Run* view, const uint8_t* sp, int32_t count)
{
    static_assert(sizeof(VMCallRecord) >= 3 * kVMValueSize, "the places read past the record lie inside it");
    constexpr uint32_t kStep = kVMValueSize / 4;
    const size_t bytes = size_t{static_cast<uint32_t>(count)} * kVMValueSize;
    const uint8_t* tag = VM_TagAt(view, sp);
    switch (count)
    {
    case 3:
        if (tag[2 * kStep] != VM_TYPE_VARIABLE) return false;
        [[fallthrough]];
    case 2:
        if (tag[kStep] != VM_TYPE_VARIABLE) return false;
        [[fallthrough]];
    case 1:
        return tag[0] == VM_TYPE_VARIABLE;
    case 0:
        return true;
    default:
        if (VM_StackUsed(view, sp) < bytes) return false;
        for (const uint8_t* const end = tag + bytes / 4; tag < end; tag += kStep)
            if (*tag != VM_TYPE_VARIABLE) return false;
        return true;
    }
}

// A call (opcode 25) of script number `number` with the `argc` whole values
// at `sp` for arguments, taken as DoCall takes it, resuming at `returnPc` in
// the current level's code with the forms `resume` gives (where the callee's
// start is answered); null leaves any other call, and any call that would
// log, report or grow the block, to DoCall. Arguments a form has just
// written as whole values (`written`) are not asked after again, nor is the
// room for the level: the form wrote them only where it found room for
// them and the level.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_TakeScriptCallOf(int32_t number, int32_t argc, uint8_t* sp,
                                                           VMFrame* frame, const Run* view, int32_t returnPc,
                                                           VMResume& resume, bool written = false)
{
    if (!written && (!VM_HoldsValues(view, sp, argc) || !VM_RoomFor(view, sp, kVMLevelRoom))) return nullptr;
    CScript* script = Script_Data(number);
    if (script == nullptr) return nullptr;
    CCode* code = script->code;
    if (code == nullptr || code->bytecode == nullptr || g_RunnerOptions.trace ||
        frame->depth >= frame->depthBound)
        return nullptr;
    // The record lies at least the margin above the block's bottom: nothing to grow.
    return VM_OpenLevel(frame, view, code, argc, sp, returnPc, nullptr, nullptr, resume);
}

// The same for the call instruction `word`: null for any call but a
// script's by its index.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_TakeScriptCall(uint32_t word, uint8_t* sp, const uint8_t* operand,
                                                         VMFrame* frame, const Run* view, int32_t returnPc,
                                                         VMResume& resume)
{
    if ((word & kVMCallByIndexMask) != kVMCallByIndex) return nullptr;
    const int32_t index = VM_Read<int32_t>(operand);
    if (index < kFunctionIndexScriptBase || index >= kFunctionIndexScriptExecute) return nullptr;
    return VM_TakeScriptCallOf(index - kFunctionIndexScriptBase, static_cast<int32_t>(word & 0xFFFF), sp,
                               frame, view, returnPc, resume);
}

// The entry of `size` bytes (4, 8 or 16) kept aside while a level's stack is
// released. It is read as entries are written, a whole value field by field
// and the tags of a smaller entry in one word, so that each read takes its
// bytes straight from the store that wrote them instead of waiting for
// several to land, and nothing of it goes through memory where the size is
// known. Only a whole value is 16 bytes, and its tags are always the same:
// they are written, not kept.
class VMReturned
{
  public:
    template <typename Run>
    [[gnu::always_inline]] VMReturned(const Run* frame, const uint8_t* at, uint32_t size) : size_(size)
    {
        const uint8_t* tags = VM_TagAt(frame, at);
        if (size == kVMValueSize)
            ReadWhole(at);
        else if (size == 8)
            payload_ = VM_Read<uint64_t>(at);
        else if (size == 4)
            payload_ = VM_Read<uint32_t>(at);
        if (size == 8)
            tags_ = VM_Read<uint16_t>(tags);
        else if (size == 4)
            tags_ = tags[0];
    }

    // A copy of a whole value taken straight from where it lies, never
    // pushed: the owned mark dropped, as a value's copy drops it, so that
    // the value and its copy never both free what it points to; the caller
    // counts any reference the copy takes.
    [[gnu::always_inline]] explicit VMReturned(const ScriptValue& value) : size_(kVMValueSize)
    {
        ReadWhole(reinterpret_cast<const uint8_t*>(&value));
        flags_ &= ~uint32_t{VALUE_FLAG_OWNED};
    }

    template <typename Run> [[gnu::always_inline]] void Put(const Run* frame, uint8_t* at) const
    {
        uint8_t* tags = VM_TagAt(frame, at);
        if (size_ == kVMValueSize)
        {
            VM_Write(at + 8, flags_);
            VM_Write(at + 12, kind_);
            VM_SetTag(frame, at, VM_TYPE_VARIABLE, kVMValueSize);
        }
        if (size_ >= 8)
            VM_Write(at, payload_);
        else if (size_ == 4)
            VM_Write(at, static_cast<uint32_t>(payload_));
        if (size_ == 8)
            VM_Write(tags, static_cast<uint16_t>(tags_));
        else if (size_ == 4)
            tags[0] = static_cast<uint8_t>(tags_);
    }

    // After Put at `at`: an array that the whole value's entry at `from`
    // owned is owned by the entry at `at`.
    [[gnu::always_inline]] void KeepOwner(const uint8_t* from, uint8_t* at) const
    {
        if (size_ != kVMValueSize || (kind_ & VALUE_KIND_MASK) != VALUE_KIND_ARRAY) [[likely]]
            return;
        SharedArray_RehomeArrayOwner(reinterpret_cast<SharedArray*>(static_cast<uintptr_t>(payload_)),
                                     reinterpret_cast<uintptr_t>(from), VM_EntryAsOwner(at));
    }

    uint32_t Size() const { return size_; }

  private:
    [[gnu::always_inline]] void ReadWhole(const uint8_t* at)
    {
        payload_ = VM_Read<uint64_t>(at);
        flags_ = VM_Read<uint32_t>(at + 8);
        kind_ = VM_Read<uint32_t>(at + 12);
    }

    uint64_t payload_ = 0;
    uint32_t flags_ = 0;
    uint32_t kind_ = 0;
    uint32_t tags_ = 0; // a smaller entry's tag bytes in order
    uint32_t size_;
};

// Releases the entries in [from, to) as VM_ReleaseEntries does. The whole
// values that hold nothing to release, what arguments and leftover entries
// mostly are, are stepped over without a call; the rest goes to
// VM_ReleaseEntries from the first entry that needs it, so that the loop
// itself keeps everything in registers.
template <typename Run>
[[gnu::always_inline]] inline void VM_ReleaseRange(VMFrame* frame, const Run* view, uint8_t* from,
                                                   const uint8_t* to)
{
    while (from < to && to - from >= static_cast<ptrdiff_t>(kVMValueSize) &&
           *VM_TagAt(view, from) == VM_TYPE_VARIABLE && !VM_NeedsRelease(VM_Read<ScriptValue>(from)))
        from += kVMValueSize;
    if (from < to) [[unlikely]]
        VM_ReleaseEntries(frame, from, to);
}

// Releases a whole value, its bytes at `at`, as an entry of the stack: an
// array it owns by that address is left without an owner.
void VM_ReleaseArgument(const uint8_t* at);

// Releases the whole value at `at`. A real, what an argument mostly is,
// holds nothing, and a text that something else still holds, what a text
// argument mostly is, only loses this reference.
[[gnu::always_inline]] inline void VM_ReleaseArgumentAt(const uint8_t* at)
{
    const uint32_t kind = VM_Read<uint32_t>(at + 12) & VALUE_KIND_MASK;
    if (kind == VALUE_KIND_REAL) return;
    auto* text = kind == VALUE_KIND_STRING ? VM_Read<SharedString*>(at) : nullptr;
    if (text != nullptr && text->refCount > 1)
        --text->refCount;
    else
        VM_ReleaseArgument(at);
}

// Releases a level's `count` arguments, whole values from `args` on, as
// VM_ReleaseRange would, but value by value without reading their tags:
// every call checks that its arguments are whole values before it opens the
// level, and nothing the callee does retags them (its own entries lie below
// its record, and a write to an argument writes a value in place).
// Arguments are mostly reals, whose kind is 0: their kinds are gathered
// first, each of the usual few tested once for whether it is there,
// so that a level of reals is passed by one test.
[[gnu::always_inline]] inline void VM_ReleaseLevelArguments(const uint8_t* args, int32_t count)
{
    const auto kindAt = [args](int32_t k)
    { return VM_Read<ScriptValue>(args + size_t{static_cast<uint32_t>(k)} * kVMValueSize).kind; };
    uint32_t kinds = 0;
    if (count > 0)
    {
        kinds = kindAt(0);
        if (count > 1)
        {
            kinds |= kindAt(1);
            if (count > 2)
            {
                kinds |= kindAt(2);
                for (int32_t k = 3; k < count; ++k)
                    kinds |= kindAt(k);
            }
        }
    }
    static_assert(VALUE_KIND_REAL == 0, "reals gather to no kind");
    if ((kinds & VALUE_KIND_MASK) == VALUE_KIND_REAL) [[likely]]
        return;
    for (int32_t k = 0; k < count; ++k)
        VM_ReleaseArgumentAt(args + size_t{static_cast<uint32_t>(k)} * kVMValueSize);
}

// Leaves the current level, `kept` going back to the caller in place of the
// arguments and every entry from `sp` to the level's record released.
// `view` is the run's stack view, whose record moves to the caller's. The
// frame's pc is left as VM_OpenLevel leaves it. Answers the new stack
// pointer, and in `resume` where the caller goes on. With kLocalsInPlace
// the level's locals are given back in place rather than by a call: only
// one return in the dispatch loop can have that copy, as a second grows the
// loop's stack frame.
template <typename Run, bool kLocalsInPlace = false>
[[gnu::always_inline]] inline uint8_t* VM_CloseLevelWith(VMFrame* frame, Run* view, uint8_t* sp,
                                                         const VMReturned& kept, VMResume& resume)
{
    uint8_t* const recordAt = view->record;
    VM_ReleaseRange(frame, view, sp, recordAt);
    const VMCallRecord& record = *VM_RecordAt(recordAt);
    if (record.rare != 0) [[unlikely]]
        VM_EndRareLevel(recordAt);
    --frame->depth;
    if constexpr (kLocalsInPlace)
        VM_ReleaseLevelLocalsInPlace(frame);
    else if (frame->locals != nullptr && !frame->localsGiven)
        VM_ReleaseLevelLocals(frame);
    uint8_t* const callerAt = recordAt + record.callerRecord;
    frame->record = callerAt;
    view->record = callerAt;
    frame->self = record.callerSelf;
    frame->other = record.callerOther;
    frame->levelCode = record.callerCode;
    VM_SetLocals(frame, record.callerLocals);
    frame->localsGiven = record.callerLocalsGiven;
    // The caller's forms stand while no code edit has come since the run
    // began and its block can still grow; else they are looked up again. A
    // run without forms drops them as it switches level.
    const bool stepsStand = VM_KeptStepsStand(frame);
    const VMBuffer* const callerBuffer = record.callerCode->bytecode;
    resume = {callerBuffer->data, callerBuffer->size, record.returnPc,
              stepsStand ? record.callerSteps : nullptr};

    // The level's arguments, which g_ArgumentValues names, lie directly above
    // its record.
    uint8_t* const args = reinterpret_cast<uint8_t*>(VM_LevelArguments(recordAt));
    const int32_t argc = g_ArgumentCount;
    uint8_t* const argsEnd = VM_ArgumentsEnd(args, argc);
    VM_ReleaseLevelArguments(args, argc);
    g_ArgumentValues = VM_LevelArguments(callerAt);
    g_ArgumentCount = record.callerArgCount;

    uint8_t* result = argsEnd + record.argumentShift - kept.Size();
    kept.Put(view, result);
    return result;
}

// The same with the `size` bytes at `returned` going back; inlined where the
// size is known. Every return of a value comes here, and so gives the
// level's locals back in place.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_CloseLevel(VMFrame* frame, Run* view, uint8_t* sp,
                                                     const uint8_t* returned, uint32_t size, VMResume& resume)
{
    size = std::min<uint32_t>(size, kVMValueSize);
    const VMReturned kept(view, returned, size);
    if (size != 0) sp = const_cast<uint8_t*>(returned) + size;
    uint8_t* const result = VM_CloseLevelWith<Run, true>(frame, view, sp, kept, resume);
    kept.KeepOwner(returned, result);
    return result;
}
