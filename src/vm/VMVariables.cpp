// The instructions that move values between variables and the value stack:
// push.l, push.g, push.b, push ".v" and pop into a variable. Every access goes
// through the core's variable routines, so bytecode and compiled code see the
// same slots.

#include <climits>
#include <cstdio>

#include "core/CompiledUnit.h"
#include "core/InstanceHooks.h"
#include "core/Script.h"
#include "core/ScriptArray.h"
#include "core/ScriptValue.h"
#include "core/UserVariable.h"
#include "core/Variable.h"
#include "core/VariableList.h"
#include "core/ZxObjectBase.h"
#include "objmodel/JsConvert.h"
#include "objmodel/JsElements.h"
#include "objmodel/JsException.h"
#include "objmodel/JsObject.h"
#include "vm/VMBuiltInCall.h"
#include "vm/VMExec.h"
#include "vm/VMFormat.h"
#include "vm/VMHandlers.h"
#include "vm/VMVariableFastPaths.h"
#include "world/Instance.h"

namespace
{

// The no-index marker of every plain variable access.
constexpr int32_t kNoIndex = INT32_MIN;

// The two fields of an argument reference's id.
constexpr int32_t ArgumentScopeDepth(VariableId id)
{
    return (id >> 8) & 0xFF;
}
constexpr int32_t ArgumentSlotIndex(VariableId id)
{
    return id & 0xFF;
}

// Instance codes of the scopes and the object model's property targets.
constexpr int32_t kCodeLocalSlot = -8;
constexpr int32_t kCodeProperty = -9;
constexpr int32_t kCodeKeyedProperty = -10;
constexpr int32_t kCodeScopeChain = -11;
constexpr int32_t kCodeScopes = -12;
constexpr int32_t kCodeArgument = -13;
constexpr int32_t kCodeUnset = -14;

struct VariableRef
{
    int32_t instance = 0;
    VariableId id = -1;
    int32_t arrayIndex = kNoIndex;
    bool notConfigurable = false;
    // The object (and key) values of the property targets, taken off the
    // stack below the instance code: each owns what its entry owned, and
    // lets it go with the reference.
    ScriptValue object = ScriptValue::Unset();
    ScriptValue key = ScriptValue::Unset();
};

// Takes the whole value of the entry at `at` into `taken`, which goes on
// owning an array the entry owned by its address: the entry is gone once
// the reference is taken, and the address is the next entry's.
void TakeEntryValue(const uint8_t* at, ScriptValue& taken)
{
    taken = VM_Read<ScriptValue>(at);
    SharedArray_RehomeOwner(taken, reinterpret_cast<uintptr_t>(at), &taken);
}

// Takes the reference's instance code and array index off the stack (the
// index on top); false when they are not there.
bool TakeReference(VMFrame* frame, uint8_t*& at, uint32_t word, const uint8_t* operand, VariableRef& ref)
{
    ref.instance = VM_Immediate16(word);
    if ((word & kVMOperandFollows) == 0) return true;
    const uint32_t bits = VM_Read<uint32_t>(operand);
    ref.id = static_cast<VariableId>(bits & kVMRefIdMask);
    ref.notConfigurable = (bits & kVMRefNotConfigurable) != 0;
    if ((bits & kVMRefNoArrayIndex) == 0)
    {
        if (!VM_EntryIs(frame, at, VM_TYPE_INT32)) return false;
        ref.arrayIndex = VM_Read<int32_t>(at);
        at += 4;
    }
    if ((bits & kVMRefInstanceInWord) == 0)
    {
        if (!VM_EntryIs(frame, at, VM_TYPE_INT32)) return false;
        ref.instance = VM_Read<int32_t>(at);
        at += 4;
    }
    if ((bits & kVMRefAddInstanceBase) != 0) ref.instance += kFirstInstanceId;
    if (ref.instance == kCodeProperty || ref.instance == kCodeKeyedProperty)
    {
        if (!VM_EntryIs(frame, at, VM_TYPE_VARIABLE)) return false;
        TakeEntryValue(at, ref.object);
        at += sizeof(ScriptValue);
    }
    if (ref.instance == kCodeKeyedProperty)
    {
        if (!VM_EntryIs(frame, at, VM_TYPE_VARIABLE)) return false;
        TakeEntryValue(at, ref.key);
        at += sizeof(ScriptValue);
    }
    return true;
}

// Releases the object and key values a reference took off the stack.
void ReleaseTaken(VariableRef& ref)
{
    ref.object.Free();
    ref.key.Free();
}

int ScopeOfCode(int32_t instance)
{
    if (instance == kTargetGlobal) return kScopeGlobal;
    if (instance == kTargetLocal || instance == kCodeLocalSlot || instance == kCodeScopes) return kScopeLocal;
    return kScopeInstance;
}

const char* NameOf(const VMFrame* frame, int32_t instance, VariableId id)
{
    return Variable_NameById(VM_LevelName(frame), ScopeOfCode(instance), id);
}

// Whether the reports name self's object: only an instance has one.
bool NamesSelfObject(const VMFrame* frame, int32_t instance)
{
    return instance == kTargetSelf && ZxObjectBase_IsInstance(frame->self);
}

const char* ObjectNameOf(const VMFrame* frame, int32_t instance)
{
    const InstanceHooks& hooks = Instances_Hooks();
    if (NamesSelfObject(frame, instance)) return hooks.objectName(hooks.objectIndexOf(frame->self));
    return Variable_TargetObjectName(instance);
}

// The slot of a user id in a scope object; null beyond its slots.
ScriptValue* SlotOf(ZxObjectBase* object, VariableId id)
{
    const int64_t slot = int64_t{id} - kUserVariableBase;
    if (object == nullptr || object->slots == nullptr || slot < 0 || slot >= object->slotCount)
        return nullptr;
    return &object->slots[slot];
}

// An argument of an enclosing function: the outer link is followed (id bits
// 8-15) times from the locals; that scope's slot 0 holds its Arguments
// object, whose element (id bits 0-7) is the argument. Null when any step
// of the way is missing.
ScriptValue* ArgumentSlotOf(VMFrame* frame, VariableId id)
{
    ZxObjectBase* scope = VM_Locals(frame);
    for (int32_t depth = ArgumentScopeDepth(id); scope != nullptr && depth > 0; --depth)
        scope = scope->outer;
    if (scope == nullptr || scope->slotCount < 1 || scope->slots[0].Kind() != VALUE_KIND_OBJECT ||
        scope->slots[0].obj == nullptr)
        return nullptr;
    ZxObjectBase* store = JS_ElementStoreOf(scope->slots[0].obj);
    const int32_t slot = ArgumentSlotIndex(id);
    if (store == nullptr || slot >= store->slotCount) return nullptr;
    return &store->slots[slot];
}

// A built-in variable is read whatever the instance; a user variable needs one.
bool ReadOfInstance(CInstance* instance, const VariableRef& ref, ScriptValue* out)
{
    if (instance == nullptr && ref.id >= kBuiltInVariableLimit)
    {
        g_NoInstanceFound = true;
        return false;
    }
    return Variable_GetValue(instance, ref.id, ref.arrayIndex, out);
}

bool ReadOfScope(ZxObjectBase* scope, const VariableRef& ref, ScriptValue* out)
{
    if (ScriptValue* slot = SlotOf(scope, ref.id))
        return ScriptValue::GetIndexed(*out, *slot, ref.arrayIndex);
    return scope->properties->GetValue(ref.id, ref.arrayIndex, out);
}

bool ReadGlobal(const VariableRef& ref, ScriptValue* out)
{
    return g_GlobalObject != nullptr && Variable_GetGlobal(ref.id, ref.arrayIndex, out);
}

// The object a property target names: an object as it is, a pointer when it
// holds an object the runner made, anything else through ToObject; null after
// throwing when there is none.
ZxObjectBase* TargetObject(VMFrame* frame, const VariableRef& ref, UnitValue& converted)
{
    const ValueKind kind = ref.object.Kind();
    if (kind == VALUE_KIND_UNSET || kind == VALUE_KIND_UNDEFINED)
    {
        char message[256];
        std::snprintf(message, sizeof message, "Variable %s.%s(%d, %d) cannot be resolved.",
                      Variable_TargetObjectName(ref.instance), NameOf(frame, ref.instance, ref.id), ref.id,
                      ref.arrayIndex);
        if (kind == VALUE_KIND_UNSET)
            JS_ThrowReferenceError(message);
        else
            JS_ThrowTypeError(message);
        return nullptr;
    }
    if (kind == VALUE_KIND_OBJECT) return ref.object.obj;
    if (kind == VALUE_KIND_POINTER)
    {
        if (ZxObjectBase* object = ZxObjectBase_AtAddress(ref.object.ptr)) return object;
    }
    if (F_JS_ToObject(&converted, ref.object) != 0 || converted.Kind() != VALUE_KIND_OBJECT)
    {
        JS_ThrowTypeError("unable to convert to object");
        return nullptr;
    }
    return converted.obj;
}

// The property of -9 by the variable's name, else its slot along the
// prototype chain; of -10 by the key (array elements by index).
bool ReadProperty(VMFrame* frame, const VariableRef& ref, ScriptValue* out)
{
    UnitValue converted;
    ZxObjectBase* object = TargetObject(frame, ref, converted);
    if (object == nullptr) return true;
    if (ref.instance == kCodeProperty)
    {
        JS_Get(object, out, NameOf(frame, ref.instance, ref.id));
        for (ZxObjectBase* at = object; at != nullptr && out->Kind() == VALUE_KIND_UNSET;
             at = JS_PrototypeOf(at))
            if (ScriptValue* slot = SlotOf(at, ref.id)) *out = *slot;
    }
    else if (JS_HasClass(object, "Array"))
    {
        if (!JS_GetArrayElementFast(ref.object, ref.key, out)) return false;
    }
    else
    {
        UnitValue name;
        if (F_JS_ToString(&name, ref.key) != 0) return true;
        JS_Get(object, out, name.GetText() != nullptr ? name.GetText() : "");
    }
    if (out->Kind() == VALUE_KIND_UNSET) *out = ScriptValue::Undefined();
    return true;
}

// [[Put]] of a property target, or its delete.
bool WriteProperty(VMFrame* frame, const VariableRef& ref, const ScriptValue& value, bool isDelete)
{
    if (isDelete && ref.object.Kind() == VALUE_KIND_UNSET)
    {
        JS_ThrowReferenceError("Cannot find variable to delete");
        return true;
    }
    UnitValue converted;
    ZxObjectBase* object = TargetObject(frame, ref, converted);
    if (object == nullptr) return true;
    UnitValue name;
    if (ref.instance == kCodeProperty)
    {
        name = UnitValue(NameOf(frame, ref.instance, ref.id));
    }
    else if (F_JS_ToString(&name, ref.key) != 0)
    {
        JS_ThrowTypeError("could not convert array-style access key to a string");
        return true;
    }
    const char* text = name.GetText() != nullptr ? name.GetText() : "";
    if (!isDelete)
    {
        JS_Put(object, value, text, false);
        return true;
    }
    UnitValue deleted;
    auto remove = reinterpret_cast<JsDeleteRoutine>(JS_FindInternalRoutine(object, js_names::kDelete));
    (remove != nullptr ? remove : JS_DefaultDelete)(object, &deleted, text, false);
    return true;
}

// The read of push ".v"; false when it failed.
bool ReadVariable(VMFrame* frame, const VariableRef& ref, ScriptValue* out)
{
    switch (ref.instance)
    {
    case kTargetSelf:
        return ReadOfInstance(frame->self, ref, out);
    case kTargetOther:
        return ReadOfInstance(frame->other, ref, out);
    case kTargetNoone:
        g_NoInstanceFound = true;
        return false;
    case kTargetGlobal:
        return ReadGlobal(ref, out);
    case kTargetSelfAlt:
        if (Variable_GlobalIsDeclared(ref.id)) return ReadGlobal(ref, out);
        return ReadOfInstance(frame->self, ref, out);
    case kTargetLocal:
        return ReadOfScope(VM_Locals(frame), ref, out);
    case kCodeLocalSlot:
        if (ScriptValue* slot = SlotOf(VM_Locals(frame), ref.id))
            return ScriptValue::GetIndexed(*out, *slot, ref.arrayIndex);
        return ReadOfInstance(frame->self, ref, out);
    case kCodeScopeChain:
        return Variable_GetScoped(ref.id, ref.arrayIndex, out);
    case kCodeScopes:
        for (ZxObjectBase* scope = VM_Locals(frame); scope != nullptr; scope = scope->outer)
        {
            if (ReadOfScope(scope, ref, out) && out->Kind() != VALUE_KIND_UNSET) return true;
            out->Free();
            *out = ScriptValue::Unset();
        }
        return true;
    case kCodeArgument:
        if (ScriptValue* slot = ArgumentSlotOf(frame, ref.id))
            return ScriptValue::GetIndexed(*out, *slot, ref.arrayIndex);
        return false;
    case kCodeUnset:
        return true;
    default:
        break;
    }
    if (ref.instance == kCodeProperty || ref.instance == kCodeKeyedProperty)
        return ReadProperty(frame, ref, out);
    if (ref.instance >= 0 || ref.instance == kTargetAll)
        return Variable_GetBuiltInOf(ref.instance, ref.id, ref.arrayIndex, out);
    return false;
}

void ReportFailedRead(VMFrame* frame, const VariableRef& ref)
{
    const char* name = NameOf(frame, ref.instance, ref.id);
    if (g_ArrayIndexError.failed)
    {
        const ArrayIndexError& e = g_ArrayIndexError;
        VM_Error(frame,
                 "Push :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)",
                 e.row, e.column, e.rowCount, e.rowLength, ref.instance, name, ref.id, ref.arrayIndex);
    }
    else if (g_NoInstanceFound)
    {
        VM_Error(frame, "Unable to find any instance for object index '%d' name '%s'", ref.instance,
                 Variable_TargetObjectName(ref.instance));
    }
    else
    {
        const InstanceHooks& hooks = Instances_Hooks();
        const int32_t shown =
            NamesSelfObject(frame, ref.instance) ? hooks.objectIndexOf(frame->self) : ref.instance;
        VM_Error(frame, "Push :: Execution Error - Variable Get %d.%s(%d, %d)", shown, name, ref.id,
                 ref.arrayIndex);
    }
}

// ---- pop ----

// The value pop stores, taken off the stack by the second type: numbers as
// reals, a bool as a bool value, a string entry's reference as a string
// value, a variable entry whole. False for a type pop cannot take.
bool TakeValue(VMFrame* frame, uint8_t*& at, uint32_t type, ScriptValue& value)
{
    if (type > VM_TYPE_STRING) return false;
    if (!VM_EntryIs(frame, at, type)) return false;
    at = const_cast<uint8_t*>(VM_ReadImmediate(&value, type, at));
    return true;
}

bool WriteOfInstance(CInstance* instance, const VariableRef& ref, const ScriptValue& value)
{
    if (instance == nullptr && ref.id >= kBuiltInVariableLimit) return false;
    return Variable_SetValue(instance, ref.id, ref.arrayIndex, &value);
}

bool WriteOfScope(ZxObjectBase* scope, const VariableRef& ref, const ScriptValue& value)
{
    if (ScriptValue* slot = SlotOf(scope, ref.id))
        ScriptValue::SetIndexed(*slot, value, ref.arrayIndex);
    else
        scope->PropertiesToWrite().SetValue(ref.id, ref.arrayIndex, &value);
    return true;
}

bool WriteGlobal(const VariableRef& ref, const ScriptValue& value)
{
    return g_GlobalObject != nullptr && Variable_SetGlobal(ref.id, ref.arrayIndex, &value);
}

// Whether the scope holds a set value under the id.
bool ScopeHolds(ZxObjectBase* scope, const VariableRef& ref)
{
    if (ScriptValue* slot = SlotOf(scope, ref.id)) return slot->Kind() != VALUE_KIND_UNSET;
    CVariableNode* node = scope->properties->FindById(ref.id);
    return node != nullptr && node->value.Kind() != VALUE_KIND_UNSET;
}

enum class WriteOutcome
{
    Stored,
    Failed,
    InvalidTarget,
    NoArgumentScope,
};

WriteOutcome WriteVariable(VMFrame* frame, const VariableRef& ref, const ScriptValue& value, bool declare)
{
    bool stored = false;
    switch (ref.instance)
    {
    case kTargetSelf:
        stored = WriteOfInstance(frame->self, ref, value);
        break;
    case kTargetOther:
        stored = WriteOfInstance(frame->other, ref, value);
        break;
    case kTargetGlobal:
        stored = WriteGlobal(ref, value);
        break;
    case kTargetSelfAlt:
        stored = Variable_GlobalIsDeclared(ref.id) ? WriteGlobal(ref, value)
                                                   : WriteOfInstance(frame->self, ref, value);
        break;
    case kTargetLocal:
    case kCodeLocalSlot:
        stored = WriteOfScope(VM_Locals(frame), ref, value);
        break;
    case kCodeScopeChain:
        stored = Variable_SetScoped(ref.id, ref.arrayIndex, &value);
        break;
    case kCodeProperty:
    case kCodeKeyedProperty:
        stored = WriteProperty(frame, ref, value, false);
        break;
    case kCodeScopes:
        if (declare)
        {
            if (ScriptValue* slot = SlotOf(VM_Locals(frame), ref.id);
                slot != nullptr && ref.id != kUserVariableBase)
                *slot = ScriptValue::Undefined();
            return WriteOutcome::Stored;
        }
        for (ZxObjectBase* scope = VM_Locals(frame); scope != nullptr && !stored; scope = scope->outer)
            if (ScopeHolds(scope, ref)) stored = WriteOfScope(scope, ref, value);
        break;
    case kCodeArgument:
    {
        ScriptValue* slot = ArgumentSlotOf(frame, ref.id);
        if (slot == nullptr) return WriteOutcome::NoArgumentScope;
        ScriptValue::SetIndexed(*slot, value, ref.arrayIndex);
        return WriteOutcome::Stored;
    }
    default:
        if (ref.instance < 0) return WriteOutcome::InvalidTarget;
        stored = Variable_SetBuiltInOf(ref.instance, ref.id, ref.arrayIndex, &value);
        break;
    }
    return stored ? WriteOutcome::Stored : WriteOutcome::Failed;
}

void ReportFailedWrite(VMFrame* frame, const VariableRef& ref, WriteOutcome outcome)
{
    const char* name = NameOf(frame, ref.instance, ref.id);
    if (outcome == WriteOutcome::InvalidTarget)
    {
        VM_Error(frame, "Pop :: Execution Error - Variable references invalid object (%d).%s", ref.instance,
                 name);
    }
    else if (outcome == WriteOutcome::NoArgumentScope)
    {
        VM_Error(frame, "Unable to find any instance for argument scope '%d / %d'", ArgumentSlotIndex(ref.id),
                 ArgumentScopeDepth(ref.id));
    }
    else if (g_ArrayIndexError.failed)
    {
        const ArrayIndexError& e = g_ArrayIndexError;
        VM_Error(frame, "Pop :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)",
                 e.row, e.column, e.rowCount, e.rowLength, ref.instance, name, ref.id, ref.arrayIndex);
    }
    else
    {
        VM_Error(frame, "Pop :: Execution Error - Variable set failed %s - read only variable?", name);
    }
}

// A delete of a local leaves it in place and answers whether it held undefined.
uint8_t* DeleteLocal(VMFrame* frame, uint8_t* sp, const VariableRef& ref)
{
    UnitValue current;
    ReadOfScope(VM_Locals(frame), ref, &current);
    const bool holdsUndefined = current.Kind() == VALUE_KIND_UNDEFINED;
    return VM_GrowStack(VM_Push(frame, sp, ScriptValue::Bool(holdsUndefined), VM_TYPE_VARIABLE), frame);
}

// A copy of a scope object's slot as a new whole-value entry; unset reports
// that the variable was read before it was set.
uint8_t* PushSlot(uint8_t* sp, const uint8_t* operand, VMFrame* frame, ZxObjectBase* object, int scope,
                  const char* what)
{
    const VariableId id = static_cast<VariableId>(VM_Read<uint32_t>(operand) & kVMRefIdMask);
    ScriptValue value = ScriptValue::Unset();
    // A stray id beyond the slots reads as a variable never set.
    if (ScriptValue* slot = SlotOf(object, id)) value = *slot;
    sp = VM_GrowStack(VM_Push(frame, sp, value, VM_TYPE_VARIABLE), frame);
    if (value.Kind() == VALUE_KIND_UNSET)
        VM_Error(frame, "%s variable %s(%d, %d) not set before reading it.", what,
                 Variable_NameById(VM_LevelName(frame), scope, id), id, kNoIndex);
    return sp;
}

} // namespace

uint8_t* DoPushLocal(uint32_t, uint8_t* sp, const uint8_t* operand, VMFrame* frame)
{
    return PushSlot(sp, operand, frame, VM_Locals(frame), kScopeLocal, "local");
}

uint8_t* DoPushGlobal(uint32_t, uint8_t* sp, const uint8_t* operand, VMFrame* frame)
{
    return PushSlot(sp, operand, frame, g_GlobalObject, kScopeGlobal, "global");
}

uint8_t* DoPushBuiltin(uint32_t, uint8_t* sp, const uint8_t* operand, VMFrame* frame)
{
    const int32_t index = static_cast<int32_t>(VM_Read<uint32_t>(operand) & kVMRefIdMask);
    ScriptValue value = ScriptValue::Real(0.0);
    if (index >= g_BuiltInVariableCount)
    {
        VM_Error(frame, "DoPushBuiltin :: variable index is out of range %d max is %d", index,
                 g_BuiltInVariableCount);
        return VM_GrowStack(VM_Push(frame, sp, value, VM_TYPE_VARIABLE), frame);
    }
    const BuiltInVariable& row = g_BuiltInVariables[index];
    if (const ScriptValue* argument = VM_ArgumentInPlace(row))
        return VM_GrowStack(VM_Push(frame, sp, ScriptValue(*argument), VM_TYPE_VARIABLE), frame);
    // The read has no instance: a variable of an instance refuses it, and the
    // entry keeps the real 0 it starts with.
    g_ArrayIndexError.failed = false;
    g_NoInstanceFound = false;
    const bool read = row.getter(nullptr, kNoIndex, &value);
    sp = VM_GrowStack(VM_Push(frame, sp, value, VM_TYPE_VARIABLE), frame);
    if (!read) ReportFailedRead(frame, VariableRef{kTargetNoone, index, kNoIndex});
    return sp;
}

// ---- built-in variables of instances ----

namespace
{

// The reference of a plain built-in, as a failed store reports it.
VariableRef ReferenceOf(const VMPlainBuiltIn& plain)
{
    return VariableRef{plain.code, static_cast<VariableId>(plain.row - g_BuiltInVariables), kNoIndex};
}

// push.v of the built-in `plain` names, through its getter.
VMVariableTaken PushBuiltIn(uint32_t word, const VMPlainBuiltIn& plain, uint8_t* sp, VMFrame* frame)
{
    if (plain.row == nullptr || VM_Type1(word) != VM_TYPE_VARIABLE ||
        !VM_RoomFor(frame, sp, sizeof(ScriptValue)))
        return {};
    const int32_t resumeAt = frame->pc;
    const uint32_t turns = g_VM.turns;
    g_ArrayIndexError.failed = false;
    g_NoInstanceFound = false;
    ScriptValue value = ScriptValue::Unset();
    // A getter only reads: where it fails or leaves nothing, the handler
    // reads again and reports what it finds.
    if (!plain.row->getter(plain.instance, kNoIndex, &value) || value.Kind() == VALUE_KIND_UNSET)
    {
        value.Free();
        return {};
    }
    sp = VM_Push(frame, sp, value, VM_TYPE_VARIABLE);
    return {sp, VM_RunsAsItWas(frame, resumeAt, turns)};
}

// pop of the value at `sp` into the built-in `plain` names, one that
// VM_StoresBuiltInPlainly takes, through its setter. Out of line: the number
// stored in place, the common store, then needs no room for the setter's
// value and its report.
[[gnu::noinline]] VMVariableTaken PopBuiltInThroughSetter(uint32_t word, const VMPlainBuiltIn& plain,
                                                          uint8_t* sp, VMFrame* frame)
{
    const uint32_t valueType = VM_Type2(word);
    uint8_t* at = sp;
    // The numbers, truths and texts a game stores are taken as the stores'
    // fast paths take them, anything else as the handler takes it.
    ScriptValue value = ScriptValue::Undefined();
    if (!VM_TakeValueToStore(word, at, frame, value) && !TakeValue(frame, at, valueType, value)) return {};
    const int32_t resumeAt = frame->pc;
    const uint32_t turns = g_VM.turns;
    g_ArrayIndexError.failed = false;
    const bool stored = plain.row->setter(plain.instance, kNoIndex, &value);
    VM_ReleaseTaken(value, sp);
    if (!stored)
    {
        ReportFailedWrite(frame, ReferenceOf(plain), WriteOutcome::Failed);
        return {at, false};
    }
    return {at, VM_RunsAsItWas(frame, resumeAt, turns)};
}

// pop of the value at `sp` into the built-in `plain` names: a number into a
// row that stores numbers in place as its setter stores it
// (VM_StoreBuiltInField), anything else through its setter.
[[gnu::always_inline]] inline VMVariableTaken PopBuiltIn(uint32_t word, const VMPlainBuiltIn& plain,
                                                         uint8_t* sp, VMFrame* frame)
{
    if (!VM_StoresBuiltInPlainly(word, plain)) return {};
    if (uint8_t* stored = VM_StoreBuiltInField(word, plain, sp, frame)) return {stored, true};
    return PopBuiltInThroughSetter(word, plain, sp, frame);
}

} // namespace

VMVariableTaken VM_PushBuiltInOfInstance(uint32_t word, uint32_t bits, uint8_t* sp, VMFrame* frame)
{
    if (uint8_t* pushed = VM_PushBuiltInField(word, bits, sp, frame, frame)) return {pushed, true};
    return PushBuiltIn(word, VM_PlainBuiltInOf(word, bits, frame), sp, frame);
}

// With the instance code in the word and no index, nothing but the value
// lies on the stack, whichever way round the word names them.
VMVariableTaken VM_PopBuiltInOfInstance(uint32_t word, uint32_t bits, uint8_t* sp, VMFrame* frame)
{
    return PopBuiltIn(word, VM_PlainBuiltInOf(word, bits, frame), sp, frame);
}

VMVariableTaken VM_ReachedBuiltIn(uint32_t word, uint32_t id, int32_t code, uint8_t* at, VMFrame* frame)
{
    const bool store = VM_Opcode(word) == OP_POP;
    CInstance* const instance = VM_ReferencedInstance(code, store);
    if (instance == nullptr || id >= static_cast<uint32_t>(g_BuiltInVariableCount)) return {};
    const VMPlainBuiltIn plain{&g_BuiltInVariables[id], instance, code};
    return store ? PopBuiltIn(word, plain, at, frame) : PushBuiltIn(word, plain, at, frame);
}

namespace
{

// push.v or pop of a whole built-in of the instance its code reaches, in the
// word or on the stack (VM_ReferencedInstance), the configurable flag and
// the instance base left alone: a float field in place, anything else
// through the row's getter or setter as for self's; null leaves it to the
// handler.
uint8_t* ReachedBuiltInAt(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame)
{
    constexpr uint32_t kShapeBits = kVMRefNoArrayIndex | kVMRefNotConfigurable | kVMRefAddInstanceBase;
    const uint32_t bits = VM_Read<uint32_t>(operand);
    const uint32_t id = bits & kVMRefIdMask;
    int32_t code = VM_Immediate16(word);
    if ((bits & kShapeBits) != kVMRefNoArrayIndex || id >= static_cast<uint32_t>(kBuiltInVariableLimit) ||
        ((bits & kVMRefInstanceInWord) == 0 &&
         (VM_Type1(word) != VM_TYPE_VARIABLE || !VM_TakeInt32Entry(frame, sp, code))))
        return nullptr;
    if (uint8_t* done = VM_ReachedBuiltInField(word, id, code, sp, frame)) return done;
    // Inside the handler, whose caller looks again at where the run stands.
    return VM_ReachedBuiltIn(word, id, code, sp, frame).sp;
}

} // namespace

uint8_t* DoPushVariable(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame)
{
    if (g_VM.fastForms)
    {
        if (uint8_t* done =
                VM_FastPushVariable<VMReach::kReferencedInstances>(word, sp, operand, frame, frame))
            return done;
        if (uint8_t* done = ReachedBuiltInAt(word, sp, operand, frame)) return done;
    }
    VariableRef ref;
    if (!TakeReference(frame, sp, word, operand, ref)) return VM_MissingEntries(frame, sp, "Push");
    ScriptValue value = ScriptValue::Unset();
    g_ArrayIndexError.failed = false;
    g_NoInstanceFound = false;
    const bool found = ReadVariable(frame, ref, &value);
    ReleaseTaken(ref);
    sp = VM_GrowStack(VM_Push(frame, sp, value, VM_TYPE_VARIABLE), frame);
    if (JS_ExceptionUnwinding()) return sp;
    if (value.Kind() == VALUE_KIND_UNSET && !g_UserVariables.objectModelActive)
        VM_Error(frame, "Variable %s.%s(%d, %d) not set before reading it.",
                 ObjectNameOf(frame, ref.instance), NameOf(frame, ref.instance, ref.id), ref.id,
                 ref.arrayIndex);
    else if (!found)
        ReportFailedRead(frame, ref);
    return sp;
}

uint8_t* DoPopVariable(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame)
{
    if (g_VM.fastForms)
    {
        if (uint8_t* done =
                VM_FastPopVariable<VMReach::kReferencedInstances>(word, sp, operand, frame, frame))
            return done;
        if (uint8_t* done = VM_FastPopVariable<VMReach::kGlobals>(word, sp, operand, frame, frame))
            return done;
        if (uint8_t* done = ReachedBuiltInAt(word, sp, operand, frame)) return done;
    }
    const uint32_t valueType = VM_Type2(word);
    const bool valueFirst = VM_Type1(word) == VM_TYPE_INT32;
    const bool isDelete = valueType == VM_TYPE_DELETE;
    ScriptValue value = ScriptValue::Undefined();
    uint8_t* at = sp;
    VariableRef ref;
    const bool declare = valueType == VM_TYPE_UNDEFINED && VM_Immediate16(word) == kCodeScopes;
    const bool takesValue = !isDelete && !declare;
    if (takesValue && valueType > VM_TYPE_STRING)
    {
        VM_Error(frame, "Pop :: Execution Engine");
        return sp;
    }
    const uint8_t* valueAt = at;
    if (valueFirst && takesValue && !TakeValue(frame, at, valueType, value))
        return VM_MissingEntries(frame, sp, "Pop");
    if (!TakeReference(frame, at, word, operand, ref)) return VM_MissingEntries(frame, sp, "Pop");
    if (!valueFirst) valueAt = at;
    if (!valueFirst && takesValue && !TakeValue(frame, at, valueType, value))
        return VM_MissingEntries(frame, sp, "Pop");
    sp = at;
    // The object and key values came off the stack with the reference.
    struct ReleaseOnReturn
    {
        VariableRef& taken;
        ~ReleaseOnReturn() { ReleaseTaken(taken); }
    } release{ref};
    if (ref.notConfigurable) value.flags &= ~VALUE_FLAG_CONFIGURABLE;
    if (g_UserVariables.objectModelActive && takesValue && value.Kind() == VALUE_KIND_UNSET)
    {
        char message[256];
        std::snprintf(message, sizeof message, "Attempting to set variable %s to an invalid value",
                      NameOf(frame, ref.instance, ref.id));
        JS_ThrowReferenceError(message);
        return sp;
    }
    if (isDelete)
    {
        if (ref.instance == kTargetLocal) return DeleteLocal(frame, sp, ref);
        if (ref.instance == kCodeScopeChain) Variable_DeleteScoped(ref.id, ref.arrayIndex);
        if (ref.instance == kCodeProperty || ref.instance == kCodeKeyedProperty)
            WriteProperty(frame, ref, value, true);
        return sp;
    }
    g_ArrayIndexError.failed = false;
    const WriteOutcome outcome = WriteVariable(frame, ref, value, declare);
    VM_ReleaseTaken(value, valueAt);
    if (outcome != WriteOutcome::Stored) ReportFailedWrite(frame, ref, outcome);
    return sp;
}

VMVariableTaken VM_PushBuiltInWithoutInstance(uint32_t bits, uint8_t* sp, VMFrame* frame)
{
    const auto index = static_cast<int32_t>(bits & kVMRefIdMask);
    if (index >= g_BuiltInVariableCount || !VM_RoomFor(frame, sp, sizeof(ScriptValue))) return {};
    const BuiltInVariable& row = g_BuiltInVariables[index];
    if (VM_ArgumentInPlace(row) != nullptr) return {};
    const int32_t resumeAt = frame->pc;
    const uint32_t turns = g_VM.turns;
    g_ArrayIndexError.failed = false;
    g_NoInstanceFound = false;
    ScriptValue value = ScriptValue::Real(0.0);
    // As above, a read that fails is the handler's to make again and report.
    if (!row.getter(nullptr, kNoIndex, &value))
    {
        value.Free();
        return {};
    }
    sp = VM_Push(frame, sp, value, VM_TYPE_VARIABLE);
    return {sp, VM_RunsAsItWas(frame, resumeAt, turns)};
}
