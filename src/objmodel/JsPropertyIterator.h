// The property iterator behind for-in: an object's instance-variable slots
// (all of an instance's, an ordinary object's from slot 2), then its elements,
// then its named table (64 buckets), and, when asked, the same over each
// prototype, skipping names an own property shadows.
#pragma once

#include <cstdint>
#include <memory>

#include "core/ScriptValue.h"
#include "core/VariableList.h"

class ZxObjectBase;

class JS_PropertyIterator
{
  public:
    // Visits properties whose flags share a bit with `mask` (0: all).
    JS_PropertyIterator(ZxObjectBase* object, uint32_t mask);
    ~JS_PropertyIterator();
    JS_PropertyIterator(const JS_PropertyIterator&) = delete;
    JS_PropertyIterator& operator=(const JS_PropertyIterator&) = delete;

    // The next candidate, qualifying or not; false when the object's own
    // properties are exhausted. `name` and `value` are replaced.
    bool Step(ScriptValue* name, ScriptValue* value);
    // The next qualifying name (a string, or the value key as stored).
    bool Next(ScriptValue* name);

    bool walkPrototypes = false;

  private:
    enum Phase
    {
        kSlots,
        kElements,
        kTable,
        kDone,
    };
    void LeaveSlots();
    bool Qualifies(const ScriptValue& name, const ScriptValue& value);

    ZxObjectBase* object_;
    int phase_ = kSlots;
    int32_t index_;
    uint32_t mask_;
    ZxObjectBase* startObject_ = nullptr; // set on iterators made for prototypes
    CVariableList::Iterator cursor_;
    std::unique_ptr<JS_PropertyIterator> child_;
    bool prototypesDone_ = false;
};
