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
#include "core/ValueNumber.h"
#include "core/Variable.h"
#include "core/ZxObjectBase.h"
#include "vm/VMFastPaths.h"
#include "vm/VMFrame.h"
#include "world/Instance.h"
#include "world/Object.h"

// Bits of a variable reference.
constexpr uint32_t kVMRefIdMask = 0x0FFFFFFF;
constexpr uint32_t kVMRefNotConfigurable = 1u << 28;
constexpr uint32_t kVMRefInstanceInWord = 1u << 29;
constexpr uint32_t kVMRefAddInstanceBase = 1u << 30;
constexpr uint32_t kVMRefNoArrayIndex = 1u << 31;

// Argument `number` of the running level, when the level was given it and
// its kind passes `accepts`; null past its arguments or for any other kind.
// A number below 0 arrives here as one past every count, so that one
// comparison, made wide enough for any count, keeps both bounds. The kind
// is read straight after that check, so that once inlined no test of the
// address against null stands between them. The block is always there: a
// run places its arguments on its own stack before its first instruction
// (even none of them), each level it opens or goes back to points at its
// own arguments there, and code that points elsewhere on the way (a
// routine's script, called with no block) puts the run's block back before
// the run goes on.
template <typename Accepts>
[[gnu::always_inline]] inline const ScriptValue* VM_GivenArgumentOfKind(uint32_t number, Accepts accepts)
{
    if (int64_t{number} >= g_ArgumentCount) return nullptr;
    const ScriptValue* argument = g_ArgumentValues + size_t{number};
    return accepts(argument->Kind()) ? argument : nullptr;
}

// The same, when a copy of it is all the argument's getter would answer:
// it is no array (whose read may first take ownership of it). Null sends
// the read to the getter.
[[gnu::always_inline]] inline const ScriptValue* VM_ArgumentInPlace(uint32_t number)
{
    return VM_GivenArgumentOfKind(number, [](ValueKind kind) { return kind != VALUE_KIND_ARRAY; });
}

// The given argument `number` when it holds a real, the one kind a form
// takes in one go; null for any other kind or a number past the count.
[[gnu::always_inline]] inline const ScriptValue* VM_RealArgument(uint32_t number)
{
    return VM_GivenArgumentOfKind(number, [](ValueKind kind) { return kind == VALUE_KIND_REAL; });
}

// The same for the argument an argument row reads.
inline const ScriptValue* VM_ArgumentInPlace(const BuiltInVariable& row)
{
    return VM_ArgumentInPlace(static_cast<uint32_t>(row.argument));
}

// The number of the argument (argument0, argument1, ...) whose row push.b's
// reference bits name, the mark of a row that reads the arguments otherwise
// (kArgumentRowByIndex, kArgumentRowCount), or -1 for any other built-in
// variable or a user variable: decoded once
// when the code's forms are found. The rows are registered at start-up,
// before any code runs, and keep their places.
inline int32_t VM_ArgumentNumberOf(uint32_t bits)
{
    const auto index = static_cast<int32_t>(bits & kVMRefIdMask);
    return index < g_BuiltInVariableCount ? g_BuiltInVariables[index].argument : -1;
}

// A value a fast path may copy or overwrite bit for bit: set, and sharing
// nothing that a copy would count or a release would free.
[[gnu::always_inline]] inline bool VM_IsPlainValue(const ScriptValue& value)
{
    return value.Kind() != VALUE_KIND_UNSET && !VM_NeedsRelease(value);
}

// Slot `slot` of a scope object (the level's locals, the globals, an
// instance), when the object is made and the slot is one of its own. Every
// writer of a ZxObjectBase's slotCount (its constructor, the pool, an
// instance's own storage, the object model's element stores and slot
// setters) keeps it at 0 or above and at most its slotCapacity, whose block
// is allocated whenever the capacity is above 0: so a slot below the count
// has its block, and one unsigned comparison keeps the slot both at or
// above 0 and below the count.
[[gnu::always_inline]] inline ScriptValue* VM_ScopeSlot(const ZxObjectBase* scope, uint32_t slot)
{
    if (scope == nullptr || slot >= static_cast<uint32_t>(scope->slotCount)) return nullptr;
    return &scope->slots[slot];
}

// A local's slot as a fast form reaches it: the forms of a level run only
// once its locals are made and hold every slot its code names
// (VM_LevelForms), so the slot is there without a check.
[[gnu::always_inline]] inline ScriptValue& VM_LocalSlot(const VMFrame* frame, uint32_t slot)
{
    return frame->localSlots[slot];
}

// The slot a variable reference names (its id past the user variables),
// taken as unsigned: an id below them wraps past every count.
constexpr uint32_t VM_SlotOfReference(uint32_t referenceBits)
{
    return (referenceBits & kVMRefIdMask) - static_cast<uint32_t>(kUserVariableBase);
}

[[gnu::always_inline]] inline ScriptValue* VM_ScopeSlotAt(const ZxObjectBase* scope, uint32_t referenceBits)
{
    return VM_ScopeSlot(scope, VM_SlotOfReference(referenceBits));
}

// push.l or push.g of `slot` (null when its scope has none) holding a value
// VM_CopyableValue takes.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_PushSlotCopy(const ScriptValue* slot, uint8_t* sp, const Run* view)
{
    if (slot == nullptr || !VM_CopyableValue(*slot) || !VM_RoomFor(view, sp, sizeof(ScriptValue)))
        return nullptr;
    return VM_PushValueCopy(view, sp, *slot);
}

// The same of the slot of `scope` that the operand names.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_FastPushSlot(uint8_t* sp, const uint8_t* operand,
                                                       const ZxObjectBase* scope, const Run* view)
{
    return VM_PushSlotCopy(VM_ScopeSlotAt(scope, VM_Read<uint32_t>(operand)), sp, view);
}

// The argument that push.b with `operand` reads, when a copy of it is all the
// handler would push (see VM_ArgumentInPlace); null leaves it to the handler.
[[gnu::always_inline]] inline const ScriptValue* VM_ArgumentToPush(const uint8_t* operand)
{
    const int32_t index = static_cast<int32_t>(VM_Read<uint32_t>(operand) & kVMRefIdMask);
    if (index >= g_BuiltInVariableCount) return nullptr;
    return VM_ArgumentInPlace(g_BuiltInVariables[index]);
}

// Counts the reference a bit-for-bit copy of an argument VM_ArgumentInPlace
// answers takes: a string's copy counts one, as the copy constructor counts
// it; no other kind there shares.
[[gnu::always_inline]] inline void VM_CountArgumentCopy(const ScriptValue& argument)
{
    if (argument.Kind() == VALUE_KIND_STRING && argument.str != nullptr) ++argument.str->refCount;
}

// push.b of that argument.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_PushArgument(uint8_t* sp, const ScriptValue& argument,
                                                       const Run* view)
{
    if (!VM_RoomFor(view, sp, sizeof(ScriptValue))) return nullptr;
    VM_CountArgumentCopy(argument);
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

// The int32 entry at `at` (an element index or an instance code), stepping
// past it.
template <typename Run>
[[gnu::always_inline]] inline bool VM_TakeInt32Entry(const Run* view, uint8_t*& at, int32_t& value)
{
    if (!VM_EntryIs(view, at, VM_TYPE_INT32)) return false;
    value = VM_Read<int32_t>(at);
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

// The value a fast store takes, rebuilt from its two words (the payload,
// and the flags and kind as VM_FlagsAndKindOf reads them). The stores' rare
// paths (through the core, over a slot that holds something to let go of,
// or a text's) are handed the words, not the value's address: a value
// passed by address to a call on any path is written to memory on every
// path, and a value made in registers would then be stored and read back by
// the common one too.
[[gnu::always_inline]] inline ScriptValue VM_ValueOfWords(int64_t payload, uint64_t flagsAndKind)
{
    ScriptValue value;
    value.v64 = payload;
    VM_SetFlagsAndKind(value, flagsAndKind);
    return value;
}

// The store of such a number through the core, which grows, copies and
// records a failed index.
[[gnu::noinline]] inline void VM_SetIndexedNumber(ScriptValue& slot, int64_t payload, uint64_t flagsAndKind,
                                                  int32_t index)
{
    const ScriptValue number = VM_ValueOfWords(payload, flagsAndKind);
    ScriptValue::SetIndexed(slot, number, index);
}

// The assignment of such a number over a slot that may hold something to
// let go of.
[[gnu::noinline]] inline void VM_AssignNumber(ScriptValue& slot, int64_t payload, uint64_t flagsAndKind)
{
    const ScriptValue number = VM_ValueOfWords(payload, flagsAndKind);
    slot = number;
}

// Stores a plain number's value at `index` of a variable's slot as the
// handler stores it: in place in an element of an array the slot owns within
// the room its row has, every other store through the core. With
// `inPlaceOnly` (a global's slot, which keeps its flags as the setter keeps
// them only where the store is made in place) false, with nothing changed,
// for any other, which the handler makes.
[[gnu::always_inline]] inline bool VM_StoreElementNumber(ScriptValue& slot, const ScriptValue& value,
                                                         int32_t index, bool inPlaceOnly)
{
    if (SharedArray_StorePlainInPlace(slot, value, index))
    {
        g_ArrayIndexError.failed = false;
        return true;
    }
    if (inPlaceOnly) return false;
    g_ArrayIndexError.failed = false;
    VM_SetIndexedNumber(slot, value.v64, VM_FlagsAndKindOf(value), index);
    return true;
}

// Stores a real or a bool in a local's or an instance variable's whole slot
// as the handler stores it.
[[gnu::always_inline]] inline void VM_StoreWholeSlot(ScriptValue& slot, const ScriptValue& value)
{
    g_ArrayIndexError.failed = false;
    if ((slot.kind & VALUE_KIND_MASK) - 1u <= 2u) [[unlikely]]
    {
        VM_AssignNumber(slot, value.v64, VM_FlagsAndKindOf(value));
        return;
    }
    // A slot without a string, array or pointer to let go of takes the
    // real as the assignment gives it, without the call.
    slot.CopyWithoutOwnedMark(value);
}

// The object whose slots hold the variables of an instance code that the
// fast paths reach in the loop: the level's locals, self, other (an
// instance is its own script object) or the globals; null for every other
// code.
[[gnu::always_inline]] inline ZxObjectBase* VM_FastScopeOf(const VMFrame* frame, int32_t instance)
{
    switch (instance)
    {
    case kTargetLocal:
        return frame->locals;
    case kTargetSelf:
        return frame->self;
    case kTargetOther:
        return frame->other;
    case kTargetGlobal:
        return g_GlobalObject;
    default:
        return nullptr;
    }
}

// The instance whose variables an instance code of 0 and up reaches as
// the handler reaches them: the instance a read takes (an instance id's, or
// an object index's first), and a store's when the code is an id, which
// reaches that one instance; null when no instance qualifies, for a store
// through an object index, which reaches every instance of it, and for any
// code below 0. An object index's first is looked for among its own and its
// children's instances, in their list rather than through the core's hooks;
// where none of those is live, null leaves the instances changing to the
// object or being activated as it to the handler. Only the handlers and the
// out-of-line forms ask: the look-up is no work for the loop's frame.
[[gnu::always_inline]] inline CInstance* VM_ReferencedInstance(int32_t code, bool store)
{
    if (code < 0 || (store && code < kFirstInstanceId)) return nullptr;
    if (code < kFirstInstanceId) return Object_FirstLiveInstance(code);
    // An id, the commonest code, is looked up in the world's table directly
    // rather than through the core's hooks, by the core's rule: the
    // instance qualifies unless it is destroyed.
    CInstance* const found = g_InstanceHash.Find(static_cast<uint32_t>(code));
    return found != nullptr && !found->marked ? found : nullptr;
}

// The object whose slots hold the variables VM_ReferencedInstance reaches:
// an instance is its own script object.
[[gnu::always_inline]] inline ZxObjectBase* VM_ReferencedScope(int32_t code, bool store)
{
    return VM_ReferencedInstance(code, store);
}

// The object whose slots hold self's instance variables; null without self.
[[gnu::always_inline]] inline ZxObjectBase* VM_SelfObject(const VMFrame* frame)
{
    return frame->self;
}

// The set element at `row` and `column` (neither negative) of the array a
// value holds, when the array has an owner already (a read of an unowned
// one makes the holder its owner); null for anything else.
[[gnu::always_inline]] inline const ScriptValue* VM_CellAt(const ScriptValue& holder, int32_t row,
                                                           int32_t column)
{
    const SharedArray* array = holder.arr;
    if (holder.Kind() != VALUE_KIND_ARRAY || array == nullptr || array->owner == nullptr ||
        row >= array->rowCount || column >= array->rows[row].length)
        return nullptr;
    const ScriptValue* cell = &array->rows[row].items[column];
    // Told, not tested: a set element has an address, so the caller's test
    // of the answer is the test of the checks above alone.
    if (cell == nullptr) __builtin_unreachable();
    return cell;
}

// The same for element `index`, its row and column in one number.
[[gnu::always_inline]] inline const ScriptValue* VM_ElementAt(const ScriptValue& holder, int32_t index)
{
    if (index < 0) return nullptr;
    return VM_CellAt(holder, index / ARRAY_ROW_WIDTH, index % ARRAY_ROW_WIDTH);
}

// The variable that a push.v or pop names, when a fast path may reach it: a
// user variable's slot of a scope VM_FastScopeOf or VM_ReferencedScope
// gives, its instance code in the word or on the stack, with or without an
// element index. `at` steps past the index and the instance code.
struct VMFastVariable
{
    ScriptValue* slot = nullptr;
    int32_t instance = 0;
    int32_t index = 0;
    bool indexed = false;
};

// Which scopes a fast path reaches: the loop's (VM_FastScopeOf), or the
// instances reached by their codes (VM_ReferencedScope), which the
// handlers take at their door: a call in the loop for them would keep
// room for what lives across it in the loop's frame.
enum class VMReach
{
    kLoopScopes,
    kReferencedInstances,
    // The globals alone, a number stored into a global's element in place
    // too: the pop's handler's second try, as the loop leaves such a store
    // to it (the loop's frame keeps no room for this rarer store).
    kGlobals,
};

// The object whose slots hold the variables of `instance` that a reach
// takes.
template <VMReach kReach>
[[gnu::always_inline]] inline ZxObjectBase* VM_ScopeReached(uint32_t word, const VMFrame* frame,
                                                            int32_t instance)
{
    if constexpr (kReach == VMReach::kLoopScopes) return VM_FastScopeOf(frame, instance);
    if constexpr (kReach == VMReach::kReferencedInstances)
        return VM_ReferencedScope(instance, VM_Opcode(word) == OP_POP);
    return instance == kTargetGlobal ? g_GlobalObject : nullptr;
}

// The instance code (in the word or on the stack at `at`, stepped past) and
// the slot of a variable VM_TakeFastVariable reaches.
template <VMReach kReach = VMReach::kLoopScopes, typename Run>
[[gnu::always_inline]] inline bool VM_TakeFastScope(uint32_t word, uint32_t bits, const VMFrame* frame,
                                                    const Run* view, uint8_t*& at, VMFastVariable& variable)
{
    variable.instance = VM_Immediate16(word);
    if ((bits & kVMRefInstanceInWord) == 0 && !VM_TakeInt32Entry(view, at, variable.instance)) return false;
    // A built-in variable has no slot: the look-up of an instance by its
    // code (an object's walk, an id's table) would find it for nothing.
    if (kReach == VMReach::kReferencedInstances && (bits & kVMRefIdMask) < uint32_t{kUserVariableBase})
        return false;
    variable.slot = VM_ScopeSlotAt(VM_ScopeReached<kReach>(word, frame, variable.instance), bits);
    return variable.slot != nullptr;
}

template <VMReach kReach = VMReach::kLoopScopes, typename Run>
[[gnu::always_inline]] inline bool VM_TakeFastVariable(uint32_t word, uint32_t bits, const VMFrame* frame,
                                                       const Run* view, uint8_t*& at,
                                                       VMFastVariable& variable)
{
    if ((bits & (kVMRefNotConfigurable | kVMRefAddInstanceBase)) != 0) return false;
    variable.indexed = (bits & kVMRefNoArrayIndex) == 0;
    if (variable.indexed && !VM_TakeInt32Entry(view, at, variable.index)) return false;
    return VM_TakeFastScope<kReach>(word, bits, frame, view, at, variable);
}

// The index of a row a real names when the conversion to int32 and the
// index check pass it: its truncation lies in the row exactly when the real
// lies strictly between -1 and the row length.
[[gnu::always_inline]] inline bool VM_CheckedRealIndex(double real, int32_t& index)
{
    // The truncation answers INT32_MIN for NaN and for a real outside the
    // int32 range, so one unsigned comparison of its answer stands for the
    // conversion's range and the check.
    const int32_t truncated = Number_TruncatedInt32(real);
    if (static_cast<uint32_t>(truncated) >= uint32_t{kVMArrayRowLength}) return false;
    index = truncated;
    return true;
}

// The element index a whole value names when the conversion to int32 and
// the index check pass it: a real whose truncation lies in a row.
[[gnu::always_inline]] inline bool VM_CheckedIndexOf(const ScriptValue& value, int32_t& index)
{
    return value.Kind() == VALUE_KIND_REAL && VM_CheckedRealIndex(value.real, index);
}

// The index a form reads from a whole local holding a real, its constant
// offset added as the add's fast path adds it, when the conversion to int32
// and the index check pass it; false for any other kind.
[[gnu::always_inline]] inline bool VM_OffsetIndexOf(const ScriptValue& local, int16_t offset, int32_t& index)
{
    return local.Kind() == VALUE_KIND_REAL &&
           VM_CheckedRealIndex(local.real + static_cast<double>(offset), index);
}

// The row and the instance of a push.v or pop that names a built-in
// variable of self or other plainly: the instance code in the word, no
// index, no instance base added, the configurable flag left alone. No row
// for any other reference, or without the instance.
struct VMPlainBuiltIn
{
    const BuiltInVariable* row = nullptr;
    CInstance* instance = nullptr;
    int32_t code = 0;
};

[[gnu::always_inline]] inline VMPlainBuiltIn VM_PlainBuiltInOf(uint32_t word, uint32_t bits,
                                                               const VMFrame* frame)
{
    constexpr uint32_t kShapeBits =
        kVMRefNoArrayIndex | kVMRefAddInstanceBase | kVMRefInstanceInWord | kVMRefNotConfigurable;
    if ((bits & kShapeBits) != (kVMRefNoArrayIndex | kVMRefInstanceInWord)) return {};
    const auto id = static_cast<VariableId>(bits & kVMRefIdMask);
    const int32_t code = VM_Immediate16(word);
    CInstance* const instance = code == kTargetSelf    ? frame->self
                                : code == kTargetOther ? frame->other
                                                       : nullptr;
    if (id >= g_BuiltInVariableCount || instance == nullptr) return {};
    return {&g_BuiltInVariables[id], instance, code};
}

// Pushes the real that a row reads whole from a field of `instance`, an
// instance, as its getter reads it; null where the row's getter must run.
// Reading a field runs nothing that could change the run.
template <typename Run>
[[gnu::always_inline]] inline uint8_t*
VM_PushInstanceField(const BuiltInField& field, const CInstance* instance, uint8_t* at, const Run* view)
{
    if (!VM_RoomFor(view, at, sizeof(ScriptValue))) return nullptr;
    double value = 0;
    if (field.member != nullptr)
        value = instance->*field.member;
    else if (field.intMember != nullptr)
        value = instance->*field.intMember;
    else
        return nullptr;
    return VM_Push(view, at, ScriptValue::Real(value), VM_TYPE_VARIABLE);
}

// The same of a plain built-in's instance, when it is one (code run by the
// object model can have another script object as self).
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_PushFieldOf(uint32_t word, const VMPlainBuiltIn& plain, uint8_t* at,
                                                      const Run* view)
{
    if (VM_Type1(word) != VM_TYPE_VARIABLE || !ZxObjectBase_IsInstance(plain.instance)) return nullptr;
    return VM_PushInstanceField(plain.row->field, plain.instance, at, view);
}

// push.v of a plain built-in of self or other that is a field, read in
// place (VM_PushFieldOf); null leaves every other read to the getter.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_PushBuiltInField(uint32_t word, uint32_t bits, uint8_t* sp,
                                                           const VMFrame* frame, const Run* view)
{
    const VMPlainBuiltIn plain = VM_PlainBuiltInOf(word, bits, frame);
    return plain.row != nullptr ? VM_PushFieldOf(word, plain, sp, view) : nullptr;
}

// Whether a pop into a plain built-in is one its setter may take past the
// handler: the object model's checks of the value, deletes and
// declarations stay the handler's.
[[gnu::always_inline]] inline bool VM_StoresBuiltInPlainly(uint32_t word, const VMPlainBuiltIn& plain)
{
    const uint32_t first = VM_Type1(word);
    return plain.row != nullptr && plain.row->settable &&
           (first == VM_TYPE_VARIABLE || first == VM_TYPE_INT32) && VM_Type2(word) <= VM_TYPE_STRING &&
           !g_UserVariables.objectModelActive;
}

// Whether a row's setter stores a number past the setter's call: written
// into its float field, or through its number store, neither of which runs
// anything that could change the run or report.
[[gnu::always_inline]] inline bool VM_StoresNumbersInPlace(const BuiltInField& field)
{
    return field.storedPlainly || field.numberStore != nullptr;
}

// Stores a number in a field of `instance` as the setter of a row that
// VM_StoresNumbersInPlace stores it.
[[gnu::always_inline]] inline void VM_StoreNumberInField(const BuiltInField& field, CInstance* instance,
                                                         double value)
{
    if (field.storedPlainly)
        instance->*field.member = static_cast<float>(value);
    else
        field.numberStore(instance, value);
}

// pop of a number into a plain built-in that VM_StoresBuiltInPlainly takes
// and that VM_StoresNumbersInPlace, stored as its setter stores it; null
// leaves every other store to the setter. With the instance code in the
// word and no index, nothing but the value lies on the stack.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_StoreBuiltInField(uint32_t word, const VMPlainBuiltIn& plain,
                                                            uint8_t* sp, const Run* view)
{
    const BuiltInField& field = plain.row->field;
    VMNumberEntry number;
    if (!VM_StoresNumbersInPlace(field) || !ZxObjectBase_IsInstance(plain.instance) ||
        !VM_ReadNumberEntry<VMWholeNumbers::kReals>(view, sp, VM_Type2(word), number))
        return nullptr;
    VM_StoreNumberInField(field, plain.instance, number.value);
    return sp + number.size;
}

// The row of built-in `id` when push.v or pop (`word`, T1 a whole value)
// of it through an instance code may take its field past the getter or
// setter (VM_PushInstanceField, VM_StoreNumberInField); null for any other.
// Asked before the instance's look-up: most rows have no field to take.
[[gnu::always_inline]] inline const BuiltInVariable* VM_RowWithField(uint32_t word, uint32_t id)
{
    if (id >= static_cast<uint32_t>(g_BuiltInVariableCount) || VM_Type1(word) != VM_TYPE_VARIABLE)
        return nullptr;
    const BuiltInVariable& row = g_BuiltInVariables[id];
    const bool hasField = VM_Opcode(word) == OP_POP
                              ? VM_StoresNumbersInPlace(row.field) && !g_UserVariables.objectModelActive
                              : row.field.member != nullptr || row.field.intMember != nullptr;
    return hasField ? &row : nullptr;
}

// pop (its value under the instance code) of a number into a field of
// `instance`, which VM_RowWithField's `row` has, as its setter stores it;
// null, nothing changed, for any other value.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_StoreReachedField(uint32_t word, const BuiltInVariable& row,
                                                            CInstance* instance, uint8_t* at, const Run* view)
{
    VMNumberEntry number;
    if (!VM_ReadNumberEntry<VMWholeNumbers::kReals>(view, at, VM_Type2(word), number)) return nullptr;
    VM_StoreNumberInField(row.field, instance, number.value);
    return at + number.size;
}

// push.v or pop (its value under the instance code) of built-in `id` of the
// instance `code` reaches (VM_ReferencedInstance), with `at` past the code:
// a field read in place (VM_PushInstanceField), or a number stored as its
// setter stores it without the setter's call (VM_StoreReachedField). The
// instances codes reach are instances, so neither asks again. Null leaves
// the access to the row's getter or setter.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_ReachedBuiltInField(uint32_t word, uint32_t id, int32_t code,
                                                              uint8_t* at, const Run* view)
{
    const bool store = VM_Opcode(word) == OP_POP;
    const BuiltInVariable* row = VM_RowWithField(word, id);
    CInstance* const instance = row != nullptr ? VM_ReferencedInstance(code, store) : nullptr;
    if (instance == nullptr) return nullptr;
    return store ? VM_StoreReachedField(word, *row, instance, at, view)
                 : VM_PushInstanceField(row->field, instance, at, view);
}

// Pushes the copy of the value a push.v reads, a variable's whole or one
// element, with `at` past the reference's words; null when there is none
// or it holds a value VM_CopyableValue does not take.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_PushReadValue(const ScriptValue* value, uint8_t* at,
                                                        const Run* view)
{
    if (value == nullptr || !VM_CopyableValue(*value) || !VM_RoomFor(view, at, sizeof(ScriptValue)))
        return nullptr;
    g_ArrayIndexError.failed = false;
    return VM_PushValueCopy(view, at, *value);
}

// push.v of `argument[index]` of instance `code` (`at` past the access's
// entries, the index checked to lie in a row): the copy of the running
// level's argument, when the level was given it and VM_CopyableValue takes
// it, which is all the row's getter would read for self or other. Null
// leaves every other read, and the report of an argument not given, to the
// getter.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_PushArgumentElement(int32_t code, int32_t index, uint8_t* at,
                                                              const Run* view)
{
    if (code != kTargetSelf && code != kTargetOther) return nullptr;
    const ScriptValue* argument =
        VM_GivenArgumentOfKind(static_cast<uint32_t>(index), [](ValueKind) { return true; });
    return VM_PushReadValue(argument, at, view);
}

// The same for a variable, whole or one element.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_PushFastVariable(const VMFastVariable& variable, uint8_t* at,
                                                           const Run* view)
{
    return VM_PushReadValue(variable.indexed ? VM_ElementAt(*variable.slot, variable.index) : variable.slot,
                            at, view);
}

// push.v of such a variable, whole or one element, holding a value that
// VM_CopyableValue takes: the copy the handler's read would push.
template <VMReach kReach = VMReach::kLoopScopes, typename Run>
[[gnu::always_inline]] inline uint8_t* VM_FastPushVariable(uint32_t word, uint8_t* sp, const uint8_t* operand,
                                                           const VMFrame* frame, const Run* view)
{
    if ((word & kVMOperandFollows) == 0 || VM_Type1(word) != VM_TYPE_VARIABLE) return nullptr;
    uint8_t* at = sp;
    VMFastVariable variable;
    if (!VM_TakeFastVariable<kReach>(word, VM_Read<uint32_t>(operand), frame, view, at, variable))
        return nullptr;
    return VM_PushFastVariable(variable, at, view);
}

// Gives `to`, which holds nothing to release, the bits of `from`: the
// assignment would first call out to look for something to free.
[[gnu::always_inline]] inline void VM_TakeBits(ScriptValue& to, const ScriptValue& from)
{
    to.v64 = from.v64;
    VM_SetFlagsAndKind(to, VM_FlagsAndKindOf(from));
}

// The same for the bits of a copy of `from`, the owned mark dropped, as a
// push of it makes them.
[[gnu::always_inline]] inline void VM_TakeCopyBits(ScriptValue& to, const ScriptValue& from)
{
    to.v64 = from.v64;
    VM_SetFlagsAndKind(to, VM_CopiedFlagsAndKindOf(from));
}

// The value a bool entry (a comparison's truth) is stored as: a bool
// without flags whose payload is the entry's int32, as the handler reads it.
[[gnu::always_inline]] inline ScriptValue VM_TruthValue(int32_t truth)
{
    ScriptValue value;
    value.real = truth;
    value.kind = VALUE_KIND_BOOL;
    return value;
}

// The value a pop stores, taken off the entry of the pop's value type at
// `at` into `value`, which holds nothing: a number as a real, a bool entry
// as VM_TruthValue, a whole value only when it holds a real, a string or a
// bool, flags and all, and a string entry (push.s's) as a string value
// without flags, as the handler reads it (the string's reference then moves
// with it).
template <typename Run>
[[gnu::always_inline]] inline bool VM_TakeValueToStore(uint32_t word, uint8_t*& at, const Run* view,
                                                       ScriptValue& value)
{
    // The whole value at `at` when it holds `kind`, its bits and flags taken.
    const auto takeWhole = [&](ValueKind kind) __attribute__((always_inline))
    {
        if (!VM_EntryIs(view, at, VM_TYPE_VARIABLE) || VM_Read<ScriptValue>(at).Kind() != kind) return false;
        VM_TakeBits(value, VM_Read<ScriptValue>(at));
        at += sizeof(ScriptValue);
        return true;
    };
    if (VM_Type2(word) == VM_TYPE_VARIABLE && takeWhole(VALUE_KIND_STRING)) return true;
    if (VM_Type2(word) == VM_TYPE_STRING)
    {
        if (!VM_EntryIs(view, at, VM_TYPE_STRING)) return false;
        value.str = VM_Read<SharedString*>(at);
        value.kind = VALUE_KIND_STRING;
        at += kVMStringEntrySize;
        return true;
    }
    // A whole value holding a stored truth is a number entry too, copied as
    // a real is.
    VMNumberEntry number;
    if (VM_ReadNumberEntry(view, at, VM_Type2(word), number))
    {
        VM_TakeBits(value, number.variable ? VM_Read<ScriptValue>(at) : ScriptValue::Real(number.value));
        at += number.size;
        return true;
    }
    // Bool entries are asked only once no number is there: they cost a
    // number's store nothing. A bool entry is written field by field into `value`, which holds
    // nothing and so no flags, with no value of its own made for it: the
    // loop's frame would keep room for one at every place this is inlined.
    if (VM_Type2(word) != VM_TYPE_BOOL || !VM_EntryIs(view, at, VM_TYPE_BOOL)) return false;
    value.real = VM_Read<int32_t>(at);
    value.kind = VALUE_KIND_BOOL;
    at += 4;
    return true;
}

// Stores a number in a global's whole slot that holds a plain value: the
// slot keeps its flags, as the setter keeps them for a variable already set.
[[gnu::always_inline]] inline void VM_StoreGlobalNumber(ScriptValue& slot, const ScriptValue& value)
{
    g_ArrayIndexError.failed = false;
    slot.v64 = value.v64;
    slot.kind = value.kind;
}

// The element at `index` of the array a variable's slot holds, when the
// slot owns the array and the element lies within its row's length; null
// for anything else.
[[gnu::always_inline]] inline ScriptValue* VM_OwnElementAt(ScriptValue& slot, int32_t index)
{
    const ScriptValue* element = VM_ElementAt(slot, index);
    return element != nullptr && slot.arr->owner == &slot ? const_cast<ScriptValue*>(element) : nullptr;
}

// The element at `index` of the array a variable's slot owns, when it lies
// within its row's length and holds a real; null for anything else. The
// index is taken unsigned, so that a negative one lies past every row.
[[gnu::always_inline]] inline ScriptValue* VM_OwnRealElement(ScriptValue& slot, uint32_t index)
{
    SharedArray* array = slot.arr;
    if (slot.Kind() != VALUE_KIND_ARRAY || array == nullptr || array->owner != &slot) return nullptr;
    constexpr auto kRowWidth = static_cast<uint32_t>(ARRAY_ROW_WIDTH);
    // Both below 2^31 however large the index, so compared signed.
    const uint32_t row = index / kRowWidth;
    const uint32_t column = index - row * kRowWidth;
    if (static_cast<int32_t>(row) >= array->rowCount) return nullptr;
    const ArrayRow& cells = array->rows[row];
    if (static_cast<int32_t>(column) >= cells.length) return nullptr;
    ScriptValue* element = &cells.items[column];
    return element->Kind() == VALUE_KIND_REAL ? element : nullptr;
}

// The tags of an element's address as a compiler leaves it: the index on
// top, the instance code under it, each an int32 (tags in memory order).
constexpr uint16_t kVMElementAddressTags = VM_TYPE_INT32 | (VM_TYPE_INT32 << 8);

// The element an in-place update's address at `address` names, its
// reference's bits `bits`, when the update may read or write it where it
// lies: the index and the instance code int32 entries of the running level,
// the scope one the loop reaches (VM_FastScopeOf), and the element one
// VM_OwnRealElement answers. Null for anything else, which the update's
// general way takes and reports.
template <typename Run>
[[gnu::always_inline]] inline ScriptValue* VM_OwnRealElementAtAddress(uint32_t bits, const VMFrame* frame,
                                                                      const Run* view, const uint8_t* address)
{
    constexpr uint32_t kAddressShape =
        kVMRefNoArrayIndex | kVMRefInstanceInWord | kVMRefNotConfigurable | kVMRefAddInstanceBase;
    if ((bits & kAddressShape) != 0 || VM_StackUsed(view, address) < 2 * sizeof(int32_t) ||
        VM_Read<uint16_t>(VM_TagAt(view, address)) != kVMElementAddressTags)
        return nullptr;
    ScriptValue* slot = VM_ScopeSlotAt(VM_FastScopeOf(frame, VM_Read<int32_t>(address + 4)), bits);
    return slot != nullptr ? VM_OwnRealElement(*slot, VM_Read<uint32_t>(address)) : nullptr;
}

// Stores a taken text (its words, see VM_ValueOfWords) at `index` of the
// array a variable's slot holds as the handler's copy into the element and
// its release of the taken text leave it: the text's reference moves into
// the element, in place as a number goes (SharedArray_StorePlainInPlace) or
// over an element holding a text, whose reference goes. False, with nothing
// changed, for every other store, which the handler makes. Out of line: the
// number stores that loops make are the ones kept small.
[[gnu::noinline]] inline bool VM_StoreTextElement(ScriptValue& slot, int64_t payload, uint64_t flagsAndKind,
                                                  int32_t index)
{
    const ScriptValue text = VM_ValueOfWords(payload, flagsAndKind);
    if (SharedArray_StorePlainInPlace(slot, text, index)) return true;
    ScriptValue* element = VM_OwnElementAt(slot, index);
    if (element == nullptr || element->Kind() != VALUE_KIND_STRING) return false;
    SharedString* replaced = element->str;
    element->CopyWithoutOwnedMark(text);
    SharedString_ReleaseIfAny(replaced);
    return true;
}

// Lets go of what a slot holds where that is nothing or a text that others
// share, the slot's words then to be overwritten: false, nothing changed,
// where the release may free something, which the full assignment makes.
[[gnu::always_inline]] inline bool VM_LetGoOfSharedContent(const ScriptValue& slot)
{
    if (!slot.MayNeedRelease()) return true;
    SharedString* const held = slot.str;
    if (slot.Kind() != VALUE_KIND_STRING || held == nullptr || held->refCount <= 1) return false;
    --held->refCount;
    return true;
}

// Stores a taken text (its words) in a variable's whole slot as the
// handler's assignment and its release of the taken text leave it: the
// taken reference moves into the slot, so where the slot held nothing to
// free its words alone change.
[[gnu::noinline]] inline void VM_StoreTextInSlot(ScriptValue& slot, int64_t payload, uint64_t flagsAndKind)
{
    const ScriptValue text = VM_ValueOfWords(payload, flagsAndKind);
    if (VM_LetGoOfSharedContent(slot))
    {
        slot.CopyWithoutOwnedMark(text);
        return;
    }
    slot = text;
    SharedString_ReleaseIfAny(text.str);
}

// Stores a taken value in the variable as the handler's write, and its
// release of the taken value, leave it; false, with nothing changed, for a
// store the handler is left to make: a global's element (but a number in
// place, reached as kGlobals), or a global whose slot or value is not a
// plain number, a text into an element that VM_StoreTextElement leaves.
template <VMReach kReach = VMReach::kLoopScopes>
[[gnu::always_inline]] inline bool VM_StoreFastVariable(const VMFastVariable& variable,
                                                        const ScriptValue& value)
{
    constexpr bool kGlobalElements = kReach == VMReach::kGlobals;
    const bool text = value.Kind() == VALUE_KIND_STRING;
    if (variable.instance == kTargetGlobal && (text || !variable.indexed || !kGlobalElements))
    {
        if (variable.indexed || text || !VM_IsPlainValue(*variable.slot)) return false;
        VM_StoreGlobalNumber(*variable.slot, value);
        return true;
    }
    if (text)
    {
        if (variable.indexed)
        {
            if (!VM_StoreTextElement(*variable.slot, value.v64, VM_FlagsAndKindOf(value), variable.index))
                return false;
        }
        else
        {
            VM_StoreTextInSlot(*variable.slot, value.v64, VM_FlagsAndKindOf(value));
        }
        g_ArrayIndexError.failed = false;
        return true;
    }
    if (variable.indexed)
        return VM_StoreElementNumber(*variable.slot, value, variable.index, kGlobalElements);
    VM_StoreWholeSlot(*variable.slot, value);
    return true;
}

// pop (T1 a whole value) of the value under the reference's words, `at`
// past them, into the variable.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_PopFastVariable(uint32_t word, const VMFastVariable& variable,
                                                          uint8_t* at, const Run* view)
{
    ScriptValue value;
    if (!VM_TakeValueToStore(word, at, view, value) || !VM_StoreFastVariable(variable, value)) return nullptr;
    return at;
}

// pop of a number, a bool, or a whole value holding a real or a string, into a
// variable VM_TakeFastVariable reaches, its reference's bits `bits`.
template <VMReach kReach = VMReach::kLoopScopes, typename Run>
[[gnu::always_inline]] inline uint8_t* VM_FastPopVariableOf(uint32_t word, uint32_t bits, uint8_t* sp,
                                                            const VMFrame* frame, const Run* view)
{
    const uint32_t type = VM_Type1(word);
    // The value lies over the reference's words when the first type is
    // int32, under them otherwise.
    const bool valueFirst = type == VM_TYPE_INT32;
    uint8_t* at = sp;
    ScriptValue value;
    VMFastVariable variable;
    if (valueFirst && !VM_TakeValueToStore(word, at, view, value)) return nullptr;
    if (!VM_TakeFastVariable<kReach>(word, bits, frame, view, at, variable)) return nullptr;
    if (!valueFirst && !VM_TakeValueToStore(word, at, view, value)) return nullptr;
    return VM_StoreFastVariable<kReach>(variable, value) ? at : nullptr;
}

// The same of the pop with `operand`, its reference's bits.
template <VMReach kReach = VMReach::kLoopScopes, typename Run>
[[gnu::always_inline]] inline uint8_t* VM_FastPopVariable(uint32_t word, uint8_t* sp, const uint8_t* operand,
                                                          const VMFrame* frame, const Run* view)
{
    const uint32_t type = VM_Type1(word);
    if ((word & kVMOperandFollows) == 0 || (type != VM_TYPE_INT32 && type != VM_TYPE_VARIABLE))
        return nullptr;
    return VM_FastPopVariableOf<kReach>(word, VM_Read<uint32_t>(operand), sp, frame, view);
}
