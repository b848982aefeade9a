// The stack instructions that need no variables: push of constants, push.i,
// the move form of pop, dup, popz and the break codes.

#include <cstring>

#include "core/Code.h"
#include "core/Error.h"
#include "core/ScriptArray.h"
#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "objmodel/JsException.h"
#include "vm/DebugLink.h"
#include "vm/VMExec.h"
#include "vm/VMFastPaths.h"
#include "vm/VMHandlers.h"

namespace
{

uint8_t* PushText(VMFrame* frame, uint8_t* sp, const char* text)
{
    SharedString* holder = text != nullptr && text[0] != '\0' ? new SharedString(text) : nullptr;
    return VM_Push(frame, sp, holder, VM_TYPE_STRING);
}

const char* TableText(uint32_t index)
{
    return index < g_Code.strings.size() ? g_Code.strings[index] : nullptr;
}

const char* DebugTableText(uint32_t index)
{
    return index < g_VM.debugStringCount ? g_VM.debugStrings[index] : nullptr;
}

// Moves bytes and their tags: [from, from + size) to `to`.
void MoveEntries(VMFrame* frame, uint8_t* to, const uint8_t* from, size_t size)
{
    std::memmove(to, from, size);
    std::memmove(VM_TagAt(frame, to), VM_TagAt(frame, from), size / 4);
}

// Whether the unit at `at` starts an entry (or the level's record), so that a
// block of whole entries ends there.
bool EntryBoundary(const VMFrame* frame, const uint8_t* at)
{
    return *VM_TagAt(frame, at) != kTagInside;
}

// The most a rotation lifts: the 15 whole values of dup's swap form, which
// is more than any single entry pop's move form takes.
constexpr size_t kMaxRotatedUnits = 15 * sizeof(ScriptValue) / 4;

// The most whole values a rotation moves: the lifted units and the most a
// pop's move form passes, 127 units.
constexpr size_t kMaxRotatedValues = (kMaxRotatedUnits + 127) / 4;

// The arrays that whole values of a rotation own by their addresses, each
// with the address its value lands at. All are found before anything moves:
// a value's new address may be another's old one, so an owner set while the
// others are still being looked at would be taken for theirs.
class RotatedOwners
{
  public:
    RotatedOwners(const VMFrame* frame, uint8_t* sp, size_t size, size_t depth)
    {
        const size_t moved = size + depth;
        for (size_t at = 0; at + sizeof(ScriptValue) <= moved; at += 4)
        {
            if (*VM_TagAt(frame, sp + at) != VM_TYPE_VARIABLE) continue;
            const ScriptValue value = VM_Read<ScriptValue>(sp + at);
            if (value.Kind() != VALUE_KIND_ARRAY || value.arr == nullptr ||
                value.arr->owner != VM_EntryAsOwner(sp + at))
                continue;
            uint8_t* const landsAt = at < size ? sp + at + depth : sp + at - size;
            owned_[count_++] = {value.arr, VM_EntryAsOwner(landsAt)};
        }
    }
    // Each array found is owned at its value's new address.
    void Rehome() const
    {
        for (size_t i = 0; i < count_; ++i)
            owned_[i].array->owner = owned_[i].owner;
    }

  private:
    struct Owned
    {
        SharedArray* array;
        ScriptValue* owner;
    };
    Owned owned_[kMaxRotatedValues];
    size_t count_ = 0;
};

// The top `size` bytes move `depth` bytes deeper; the bytes they pass move
// up. Both are a few 4-byte units with their tags, moved a unit at a time:
// calls to copy them would cost more than the copies.
void RotateUnits(VMFrame* frame, uint8_t* sp, size_t size, size_t depth)
{
    const size_t lifted = size / 4;
    const size_t passed = depth / 4;
    uint8_t* tag = VM_TagAt(frame, sp);
    uint32_t topUnits[kMaxRotatedUnits];
    uint8_t topTags[kMaxRotatedUnits];
    for (size_t i = 0; i < lifted; ++i)
    {
        topUnits[i] = VM_Read<uint32_t>(sp + 4 * i);
        topTags[i] = tag[i];
    }
    for (size_t i = 0; i < passed; ++i)
    {
        VM_Write(sp + 4 * i, VM_Read<uint32_t>(sp + size + 4 * i));
        tag[i] = tag[lifted + i];
    }
    for (size_t i = 0; i < lifted; ++i)
    {
        VM_Write(sp + depth + 4 * i, topUnits[i]);
        tag[passed + i] = topTags[i];
    }
}

// The same where whole values may move: each goes on owning what it owned.
[[gnu::noinline]] void RotateValues(VMFrame* frame, uint8_t* sp, size_t size, size_t depth)
{
    const RotatedOwners owners(frame, sp, size, depth);
    RotateUnits(frame, sp, size, depth);
    owners.Rehome();
}

// The rotation of RotateUnits, arrays kept with their owners. A text or a
// number moved past another, the usual move, leaves no room for a value.
void RotateDown(VMFrame* frame, uint8_t* sp, size_t size, size_t depth)
{
    if (size + depth >= sizeof(ScriptValue))
        RotateValues(frame, sp, size, depth);
    else
        RotateUnits(frame, sp, size, depth);
}

uint8_t* PopMove(uint32_t word, uint8_t* sp, VMFrame* frame)
{
    const size_t size = VM_TypeSize(VM_Type2(word));
    const int32_t depth = static_cast<int8_t>(word & 0xFF) * 4;
    if (depth < 0)
    {
        VM_Error(frame, "Pop :: Execution Error - Instruction malformed");
        return sp;
    }
    if (size == 0 || depth == 0) return sp;
    const size_t moved = size + static_cast<size_t>(depth);
    // Only an entry of the named type moves: a with-block's state words keep
    // their order, so popenv never takes one word for another.
    if (!VM_EntryIs(frame, sp, VM_Type2(word)) || VM_StackUsed(frame, sp) < moved ||
        !EntryBoundary(frame, sp + size) || !EntryBoundary(frame, sp + moved))
        return VM_MissingEntries(frame, sp, "DoPop");
    RotateDown(frame, sp, size, static_cast<size_t>(depth));
    return sp;
}

// A copy of an entry takes its own reference to what the entry holds.
void ShareEntry(uint8_t* entry, uint32_t type)
{
    if (type == VM_TYPE_VARIABLE)
    {
        const ScriptValue original = VM_Read<ScriptValue>(entry);
        const ScriptValue copy(original);
        VM_WriteOwned(entry, copy);
    }
    else if (type == VM_TYPE_STRING)
    {
        auto* holder = VM_Read<SharedString*>(entry);
        if (holder != nullptr) ++holder->refCount;
    }
}

uint8_t* DupSwap(uint32_t word, uint8_t* sp, VMFrame* frame)
{
    const uint32_t type = VM_Type1(word);
    if (type <= VM_TYPE_BOOL || type == VM_TYPE_STRING)
    {
        VM_StopRun(frame);
        Error_Raise("Argument type %d currently unhandled by DoDup swap mode", static_cast<int>(type));
        return sp;
    }
    if (type != VM_TYPE_VARIABLE) return sp;
    const size_t top = (word >> 4) & 0xF;
    const size_t next = word & 0xF;
    if (!VM_HoldsEntries(frame, sp, type, top + next)) return VM_MissingEntries(frame, sp, "DoDup");
    RotateDown(frame, sp, top * sizeof(ScriptValue), next * sizeof(ScriptValue));
    return sp;
}

} // namespace

bool VM_HoldsEntries(const VMFrame* frame, const uint8_t* sp, uint32_t type, size_t count)
{
    if (count == 0) return true;
    const size_t size = VM_TypeSize(type);
    if (size == 0 || VM_StackUsed(frame, sp) < size * count) return false;
    // Every entry lies above the record once the last does; an entry holding
    // a reference is then known by its first tag alone.
    if (!VM_HoldsReference(VM_TagOf(type)))
    {
        for (size_t i = 0; i < count; ++i)
            if (!VM_PlainAt(frame, sp + i * size, static_cast<uint32_t>(size))) return false;
        return true;
    }
    const uint8_t tag = VM_TagOf(type);
    for (size_t i = 0; i < count; ++i)
        if (*VM_TagAt(frame, sp + i * size) != tag) return false;
    return true;
}

uint8_t* DoPush(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame)
{
    if (uint8_t* pushed = VM_PushNumber(word, sp, operand, frame)) return VM_GrowStack(pushed, frame);
    switch (VM_Type1(word))
    {
    case VM_TYPE_INT64:
        sp = VM_Push(frame, sp, VM_Read<int64_t>(operand), VM_TYPE_INT64);
        break;
    case VM_TYPE_FLOAT:
    case VM_TYPE_BOOL:
        sp = VM_Push(frame, sp, VM_Read<int32_t>(operand), VM_Type1(word));
        break;
    case VM_TYPE_STRING:
        sp = PushText(frame, sp, TableText(VM_Read<uint32_t>(operand)));
        break;
    case VM_TYPE_DEBUG_STRING:
        sp = PushText(frame, sp, DebugTableText(VM_Read<uint32_t>(operand)));
        break;
    case VM_TYPE_VARIABLE:
        return DoPushVariable(word, sp, operand, frame);
    default:
        return sp;
    }
    return VM_GrowStack(sp, frame);
}

uint8_t* DoPushImmediate(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame)
{
    return VM_GrowStack(VM_PushNumber(word, sp, operand, frame), frame);
}

uint8_t* DoPop(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame)
{
    const uint32_t type = VM_Type1(word);
    if (type == VM_TYPE_IMMEDIATE) return PopMove(word, sp, frame);
    if (type == VM_TYPE_INT32 || type == VM_TYPE_VARIABLE) return DoPopVariable(word, sp, operand, frame);
    VM_Error(frame, "Pop :: Execution Error - Instruction malformed");
    return sp;
}

uint8_t* DoDup(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    if ((word & 0x7F00) != 0) return DupSwap(word, sp, frame);
    const uint32_t type = VM_Type1(word);
    if (uint8_t* fast = VM_FastDup(word, sp, frame)) return fast;
    const size_t size = VM_TypeSize(type == VM_TYPE_DEBUG_STRING ? VM_TYPE_STRING : type);
    if (size == 0 || type > VM_TYPE_STRING) return sp;
    const bool single = (word & 0x8000) != 0;
    const size_t count = single ? 1 : (word & 0x7FFF) + 1;
    const size_t depth = single ? (word & 0x7FFF) : 0;
    if (!VM_HoldsEntries(frame, sp, type, depth + count)) return VM_MissingEntries(frame, sp, "DoDup");
    const size_t offset = depth * size;
    // A stack that cannot grow has stopped the run, which releases the
    // entries where they lie.
    uint8_t* moved = VM_EnsureRoom(sp, frame, count * size);
    if (moved == nullptr) return sp;
    sp = moved;
    const uint8_t* source = sp + offset;
    uint8_t* copy = sp - count * size;
    MoveEntries(frame, copy, source, count * size);
    for (size_t i = 0; i < count; ++i)
        ShareEntry(copy + i * size, type);
    return copy;
}

uint8_t* DoPopz(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    if ((word >> 24) == 0xFF) return VM_DoBreak(word, sp, frame);
    const uint32_t type = VM_Type1(word);
    const uint32_t size = VM_TypeSize(type);
    if (size == 0 || type > VM_TYPE_STRING) return sp;
    if (!VM_EntryIs(frame, sp, type)) return VM_MissingEntries(frame, sp, "DoPopz");
    if (type == VM_TYPE_VARIABLE && VM_Read<ScriptValue>(sp).Kind() == VALUE_KIND_UNSET)
    {
        sp += size;
        JS_ThrowReferenceError("DoPopNull : Could not find variable");
        if (!JS_ExceptionUnwinding()) VM_StopRun(frame);
        return sp;
    }
    VM_ReleaseEntry(sp, type);
    return sp + size;
}

uint8_t* VM_DoBreak(uint32_t word, uint8_t* sp, VMFrame* frame)
{
    const uint32_t code = word & 0xFFFF;
    if (code == kVMArrayCheckCode)
    {
        if (VM_StackUsed(frame, sp) < 4) return VM_MissingEntries(frame, sp, "DoBreak");
        const int32_t index = VM_Read<int32_t>(sp);
        if (index < 0)
            VM_Error(frame, "Array index must be +'ve");
        else if (index >= kVMArrayRowLength)
            VM_Error(frame, "Array index must be < %d", kVMArrayRowLength);
    }
    // A breakpoint (code 0) hands over to the debugger, which keeps the words
    // its breakpoints replaced; without a link there is nobody to hand over
    // to, and every other code does nothing.
    if (code == 0 && Debug_IsConnected()) return Debug_HandleBreakpoint(sp, frame);
    return sp;
}
