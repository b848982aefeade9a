#pragma once
// The variable accesses that loops and calls spend their time on, taken in a
// few machine instructions: a local read by push.l or stored by pop when the
// value shares nothing (no string, array or owned pointer), and an argument
// the script was given read by push.b. Each answers the new stack pointer, or
// null to leave the instruction to its handler, which takes every other shape
// and reports every fault; either way the stack and the variable end the same.

#include <cstdint>

#include "core/Script.h"
#include "core/ScriptArray.h"
#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "core/UserVariable.h"
#include "core/Variable.h"
#include "core/ZxObjectBase.h"
#include "vm/VMFastPaths.h"
#include "vm/VMFrame.h"
#include "world/Instance.h"

// Bits of a variable reference.
constexpr uint32_t kVMRefIdMask = 0x0FFFFFFF;
constexpr uint32_t kVMRefNotConfigurable = 1u << 28;
constexpr uint32_t kVMRefInstanceInWord = 1u << 29;
constexpr uint32_t kVMRefAddInstanceBase = 1u << 30;
constexpr uint32_t kVMRefNoArrayIndex = 1u << 31;

// The argument an argument row reads, when a copy of it is all its getter
// would answer: the script was given it and it is no array (whose read may
// first take ownership of it). Null sends the read to the getter.
inline const ScriptValue* VM_ArgumentInPlace(const BuiltInVariable& row)
{
    if (row.argument < 0 || row.argument >= g_ArgumentCount || g_ArgumentValues == nullptr) return nullptr;
    const ScriptValue* argument = &g_ArgumentValues[row.argument];
    return argument->Kind() == VALUE_KIND_ARRAY ? nullptr : argument;
}

// A value a fast path may copy or overwrite bit for bit: set, and sharing
// nothing that a copy would count or a release would free.
inline bool VM_IsPlainValue(const ScriptValue& value)
{
    return value.Kind() != VALUE_KIND_UNSET && !value.NeedsRelease();
}

// The slot of a scope object (the level's locals, the globals) that a
// variable reference names, when the object is made and the slot is one of
// its own.
inline ScriptValue* VM_ScopeSlotAt(const ZxObjectBase* scope, uint32_t referenceBits)
{
    const int64_t slot = int64_t{referenceBits & kVMRefIdMask} - kUserVariableBase;
    if (scope == nullptr || scope->slots == nullptr || slot < 0 || slot >= scope->slotCount) return nullptr;
    return &scope->slots[slot];
}

inline ScriptValue* VM_LocalSlotAt(const VMFrame* frame, uint32_t referenceBits)
{
    return VM_ScopeSlotAt(frame->locals, referenceBits);
}

// Pushes the bits of a value's copy, the owned mark dropped, as the copy
// constructor makes it, each field going straight from the value to the
// entry; the caller counts any reference the copy takes.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_PushCopyBits(const Run* view, uint8_t* sp, const ScriptValue& value)
{
    sp -= sizeof(ScriptValue);
    VM_Write(sp, value.v64);
    VM_Write(sp + 8, value.flags & ~uint32_t{VALUE_FLAG_OWNED});
    VM_Write(sp + 12, value.kind);
    VM_SetTag(view, sp, VM_TYPE_VARIABLE, sizeof(ScriptValue));
    return sp;
}

// push.l or push.g of a slot of `scope` that holds a plain value.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_FastPushSlot(uint8_t* sp, const uint8_t* operand,
                                                       const ZxObjectBase* scope, const Run* view)
{
    const ScriptValue* slot = VM_ScopeSlotAt(scope, VM_Read<uint32_t>(operand));
    if (slot == nullptr || !VM_IsPlainValue(*slot) || !VM_RoomFor(view, sp, sizeof(ScriptValue)))
        return nullptr;
    return VM_PushCopyBits(view, sp, *slot);
}

// The argument that push.b with `operand` reads, when a copy of it is all the
// handler would push (see VM_ArgumentInPlace); null leaves it to the handler.
[[gnu::always_inline]] inline const ScriptValue* VM_ArgumentToPush(const uint8_t* operand)
{
    const int32_t index = static_cast<int32_t>(VM_Read<uint32_t>(operand) & kVMRefIdMask);
    if (index >= g_BuiltInVariableCount) return nullptr;
    return VM_ArgumentInPlace(g_BuiltInVariables[index]);
}

// push.b of that argument.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_PushArgument(uint8_t* sp, const ScriptValue& argument,
                                                       const Run* view)
{
    if (!VM_RoomFor(view, sp, sizeof(ScriptValue))) return nullptr;
    // A string's copy counts a reference to it, as the copy constructor
    // counts it; no other kind here shares.
    if (argument.Kind() == VALUE_KIND_STRING && argument.str != nullptr) ++argument.str->refCount;
    return VM_PushCopyBits(view, sp, argument);
}

// push.b of an argument the script was given, not an array.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_FastPushArgument(uint8_t* sp, const uint8_t* operand,
                                                           const Run* view)
{
    const ScriptValue* argument = VM_ArgumentToPush(operand);
    return argument != nullptr ? VM_PushArgument(sp, *argument, view) : nullptr;
}

// An argument pushed by push.b and at once taken, through a push of an
// int32 constant after it, as the left operand (T2 a whole value) of that
// constant's classic arithmetic or comparison, a shape found once for the
// code (VMJoinedSteps.h): apart, the two push the argument's copy and the
// constant, which the third reads back. Only a real is taken in one go, its
// copy never stored, and only with the room the two pushes' fast paths need,
// so that the stack ends as theirs would; every other argument goes the
// separate way.
template <typename Run>
[[gnu::always_inline]] inline bool VM_RealArgumentTaken(const uint8_t* sp, const ScriptValue& argument,
                                                        const Run* view)
{
    return argument.Kind() == VALUE_KIND_REAL && VM_RoomFor(view, sp, sizeof(ScriptValue) + 8);
}

// The int32 entry at `at` as an element index, stepping past it.
template <typename Run>
[[gnu::always_inline]] inline bool VM_TakeElementIndex(const Run* view, uint8_t*& at, int32_t& index)
{
    if (!VM_EntryIs(view, at, VM_TYPE_INT32)) return false;
    index = VM_Read<int32_t>(at);
    at += 4;
    return true;
}

// Whether reference bits name their variable by the instruction word alone:
// no instance entry and no configurable mark to clear.
inline bool VM_IsReferenceInWord(uint32_t bits)
{
    constexpr uint32_t kReferenceShape = kVMRefNotConfigurable | kVMRefInstanceInWord | kVMRefAddInstanceBase;
    return (bits & kReferenceShape) == kVMRefInstanceInWord;
}

// Whether a pop word and its reference bits name a variable of `target` by
// the word alone. An element index lies under the value when the first type
// is int32, over it otherwise.
inline bool VM_IsPopOf(int32_t target, uint32_t word, uint32_t bits)
{
    const uint32_t type = VM_Type1(word);
    return (type == VM_TYPE_INT32 || type == VM_TYPE_VARIABLE) && (word & kVMOperandFollows) != 0 &&
           VM_Immediate16(word) == target && VM_IsReferenceInWord(bits);
}

inline bool VM_IsLocalPop(uint32_t word, uint32_t bits)
{
    return VM_IsPopOf(kTargetLocal, word, bits);
}

// Stores a plain number's value at `index` of a local's slot as the handler
// stores it: in place in an element of an array the slot owns within the
// room its row has, every other store through the core, which grows,
// copies and records a failed index.
[[gnu::always_inline]] inline void VM_StoreLocalElement(ScriptValue& slot, const ScriptValue& value,
                                                        int32_t index)
{
    g_ArrayIndexError.failed = false;
    if (!SharedArray_StorePlainInPlace(slot, value, index)) ScriptValue::SetIndexed(slot, value, index);
}

// Stores a real in a local's or an instance variable's whole slot as the
// handler stores it.
[[gnu::always_inline]] inline void VM_StoreWholeSlot(ScriptValue& slot, const ScriptValue& value)
{
    g_ArrayIndexError.failed = false;
    if ((slot.kind & VALUE_KIND_MASK) - 1u > 2u)
    {
        // A slot without a string, array or pointer to let go of takes the
        // real as the assignment gives it, without the call.
        slot.v64 = value.v64;
        slot.flags = value.flags & ~uint32_t{VALUE_FLAG_OWNED};
        slot.kind = value.kind;
    }
    else
    {
        slot = value;
    }
}

// pop of a number entry, or a whole value holding a real, into a made local's
// slot of the shape above, whole or one element of it.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_FastPopLocal(uint32_t word, uint8_t* sp, const uint8_t* operand,
                                                       const VMFrame* frame, const Run* view)
{
    const uint32_t type = VM_Type1(word);
    if ((word & kVMOperandFollows) == 0) return nullptr;
    const uint32_t bits = VM_Read<uint32_t>(operand);
    if (!VM_IsLocalPop(word, bits)) return nullptr;
    ScriptValue* slot = VM_LocalSlotAt(frame, bits);
    if (slot == nullptr) return nullptr;
    const bool indexed = (bits & kVMRefNoArrayIndex) == 0;
    const bool valueFirst = type == VM_TYPE_INT32;
    uint8_t* at = sp;
    int32_t index = 0;
    if (indexed && !valueFirst && !VM_TakeElementIndex(view, at, index)) return nullptr;
    // A whole value is taken only when it holds a real, which it stores as
    // it is, flags and all.
    VMNumberEntry number;
    if (!VM_ReadNumberEntry(view, at, VM_Type2(word), number)) return nullptr;
    const ScriptValue value = number.variable ? VM_Read<ScriptValue>(at) : ScriptValue::Real(number.value);
    at += number.size;
    if (indexed && valueFirst && !VM_TakeElementIndex(view, at, index)) return nullptr;
    if (indexed)
        VM_StoreLocalElement(*slot, value, index);
    else
        VM_StoreWholeSlot(*slot, value);
    return at;
}

// The object whose slots hold self's instance variables; null without self.
// An instance is its own script object: the slots are reached without the
// core's hook, which answers the instance itself.
inline ZxObjectBase* VM_SelfObject(const VMFrame* frame)
{
    return frame->self;
}

// push.v of self's instance variable, whole, holding a plain value: the copy
// the handler's read would push.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_FastPushSelf(uint32_t word, uint8_t* sp, const uint8_t* operand,
                                                       const VMFrame* frame, const Run* view)
{
    if ((word & kVMOperandFollows) == 0 || VM_Immediate16(word) != kTargetSelf) return nullptr;
    const uint32_t bits = VM_Read<uint32_t>(operand);
    if (!VM_IsReferenceInWord(bits) || (bits & kVMRefNoArrayIndex) == 0) return nullptr;
    return VM_FastPushSlot(sp, operand, VM_SelfObject(frame), view);
}

// The number a pop of a whole variable stores, taken off the top entry of the
// pop's value type: a number as a real, a whole value only when it holds a
// real, flags and all.
template <typename Run>
[[gnu::always_inline]] inline bool VM_TakeNumberToStore(uint32_t word, uint8_t*& at, const Run* view,
                                                        ScriptValue& value)
{
    VMNumberEntry number;
    if (!VM_ReadNumberEntry(view, at, VM_Type2(word), number)) return false;
    value = number.variable ? VM_Read<ScriptValue>(at) : ScriptValue::Real(number.value);
    at += number.size;
    return true;
}

// The slot a whole pop into a variable of `target` names, when the word
// alone names it and `scope` has it among its slots.
inline ScriptValue* VM_WholePopSlot(int32_t target, uint32_t word, const uint8_t* operand,
                                    const ZxObjectBase* scope)
{
    if ((word & kVMOperandFollows) == 0) return nullptr;
    const uint32_t bits = VM_Read<uint32_t>(operand);
    if (!VM_IsPopOf(target, word, bits) || (bits & kVMRefNoArrayIndex) == 0) return nullptr;
    return VM_ScopeSlotAt(scope, bits);
}

// Stores a number in a global's whole slot that holds a plain value: the
// slot keeps its flags, as the setter keeps them for a variable already set.
[[gnu::always_inline]] inline void VM_StoreGlobalNumber(ScriptValue& slot, const ScriptValue& value)
{
    g_ArrayIndexError.failed = false;
    slot.v64 = value.v64;
    slot.kind = value.kind;
}

// pop of a number into a global's whole slot that holds a plain value.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_FastPopGlobal(uint32_t word, uint8_t* sp, const uint8_t* operand,
                                                        const Run* view)
{
    ScriptValue* slot = VM_WholePopSlot(kTargetGlobal, word, operand, g_GlobalObject);
    ScriptValue value;
    if (slot == nullptr || !VM_IsPlainValue(*slot) || !VM_TakeNumberToStore(word, sp, view, value))
        return nullptr;
    VM_StoreGlobalNumber(*slot, value);
    return sp;
}

// pop of a number into self's instance variable, whole.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_FastPopSelf(uint32_t word, uint8_t* sp, const uint8_t* operand,
                                                      const VMFrame* frame, const Run* view)
{
    ScriptValue* slot = VM_WholePopSlot(kTargetSelf, word, operand, VM_SelfObject(frame));
    ScriptValue value;
    if (slot == nullptr || !VM_TakeNumberToStore(word, sp, view, value)) return nullptr;
    VM_StoreWholeSlot(*slot, value);
    return sp;
}

// pop into a local, a global or self's instance variable by the shapes above.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_FastPopVariable(uint32_t word, uint8_t* sp, const uint8_t* operand,
                                                          const VMFrame* frame, const Run* view)
{
    switch (VM_Immediate16(word))
    {
    case kTargetLocal:
        return VM_FastPopLocal(word, sp, operand, frame, view);
    case kTargetGlobal:
        return VM_FastPopGlobal(word, sp, operand, view);
    case kTargetSelf:
        return VM_FastPopSelf(word, sp, operand, frame, view);
    default:
        return nullptr;
    }
}
