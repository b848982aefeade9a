/*
 * Lists an object's properties one at a time as a small state machine: a phase says which store is
 * being read, and an index or a table cursor says where. Step moves through the stores without
 * judging what it finds, and Next calls it until Qualifies accepts a name. When the object runs
 * out, Next may hand over to a child iterator built for the prototype, which does the same in
 * turn. The object is held by plain pointer, so it must outlive the iterator.
 */
#include "objmodel/JsPropertyIterator.h"

#include <cstdio>
#include <cstring>

#include "core/CompiledUnit.h"
#include "core/UserVariable.h"
#include "objmodel/JsElements.h"
#include "objmodel/JsObject.h"

namespace
{

bool IsInternalName(const char* text)
{
    return std::strlen(text) >= 3 && text[0] == '[' && text[1] == '[';
}

// An ordinary object keeps its companion and element store in slots 0 and 1;
// every slot of an instance is one of its variables.
bool SlotsAreAllVariables(const ZxObjectBase* object)
{
    return object->objectClass == kObjectClassInstance;
}

} // namespace

JS_PropertyIterator::JS_PropertyIterator(ZxObjectBase* object, uint32_t mask)
    : object_(object), index_(SlotsAreAllVariables(object) ? 0 : 2), mask_(mask),
      cursor_(object->properties->Begin())
{
    // With no slots there is no element store to visit either, so the table comes next. An
    // ordinary object with exactly two slots starts at index 2, is already past its slots, and
    // goes on to its elements.
    if (object->slotCount == 0)
        phase_ = kTable;
    else if (index_ >= object->slotCount)
        LeaveSlots();
}

JS_PropertyIterator::~JS_PropertyIterator() = default;

void JS_PropertyIterator::LeaveSlots()
{
    // The element store sits in slot 1, so an object needs at least two slots to have this phase.
    phase_ = object_->slotCount > 1 && !SlotsAreAllVariables(object_) ? kElements : kTable;
    index_ = 0;
}

bool JS_PropertyIterator::Step(ScriptValue* name, ScriptValue* value)
{
    if (phase_ == kSlots)
    {
        name->SetString(Variable_NameById(nullptr, kScopeInstance, kUserVariableBase + index_));
        *value = object_->slots[index_];
        // Every variable of an instance is listed, whether the object model
        // or the classic way (which leaves the written value's flags) wrote it.
        if (SlotsAreAllVariables(object_)) value->flags |= VALUE_FLAG_ENUMERABLE;
        if (++index_ >= object_->slotCount) LeaveSlots();
        return true;
    }
    if (phase_ == kElements)
    {
        const ZxObjectBase* store = JS_ElementStoreOf(object_);
        if (store == nullptr || index_ >= store->slotCount)
        {
            phase_ = kTable;
            return Step(name, value);
        }
        char text[16];
        std::snprintf(text, sizeof text, "%d", index_);
        name->SetString(text);
        *value = store->slots[index_];
        if (++index_ >= store->slotCount) phase_ = kTable;
        return true;
    }
    if (phase_ == kTable)
    {
        if (cursor_.node == nullptr)
        {
            phase_ = kDone;
            return false;
        }
        *name = cursor_.node->key;
        *value = cursor_.node->value;
        cursor_.Next();
        return true;
    }
    return false;
}

bool JS_PropertyIterator::Qualifies(const ScriptValue& name, const ScriptValue& value)
{
    const char* text = name.GetText();
    if (text != nullptr && IsInternalName(text)) return false;
    if (mask_ != 0 && (value.flags & mask_) == 0) return false;
    if (value.Kind() == VALUE_KIND_UNSET) return false;
    if (startObject_ == nullptr || text == nullptr) return true;
    UnitValue seen;
    UnitValue own;
    // A prototype's name is passed on only when the first object resolves it to the same bits and
    // kind as this prototype does.
    JS_GetProperty(startObject_, &seen, text);
    JS_GetProperty(object_, &own, text);
    return seen.v64 == own.v64 && seen.kind == own.kind;
}

bool JS_PropertyIterator::Next(ScriptValue* name)
{
    UnitValue value;
    while (Step(name, &value))
    {
        if (Qualifies(*name, value)) return true;
        name->Free();
    }
    if (!walkPrototypes || prototypesDone_) return false;
    if (child_ == nullptr)
    {
        ZxObjectBase* prototype = JS_PrototypeOf(object_);
        if (prototype == nullptr)
        {
            prototypesDone_ = true;
            return false;
        }
        child_ = std::make_unique<JS_PropertyIterator>(prototype, mask_);
        child_->walkPrototypes = true;
        // The first object is handed down the whole chain, so a name found two prototypes up is
        // still checked against where the walk began.
        child_->startObject_ = startObject_ != nullptr ? startObject_ : object_;
    }
    if (child_->Next(name)) return true;
    child_.reset();
    prototypesDone_ = true;
    return false;
}
