// The element store of Array and Arguments objects: a second pooled object in
// slot 1 whose slots are the elements. Reads and writes by integral real keys
// go straight to it; other keys live in the named table under their value.
#pragma once

#include <cstdint>

#include "core/ScriptValue.h"

class ZxObjectBase;

// The element store of an object (slot 1 holding an object), else null.
ZxObjectBase* JS_ElementStoreOf(const ZxObjectBase* object);
// Writes element `index` (flags 6), growing the store; false for a negative
// index or one whose store cannot be allocated.
bool JS_ElementStoreSet(ZxObjectBase* store, int32_t index, const ScriptValue& value);
// A read by value key; true when it was served.
bool JS_GetArrayElementFast(const ScriptValue& objectValue, const ScriptValue& key, ScriptValue* out);
void JS_PutByValue(const ScriptValue& objectValue, const ScriptValue& key, const ScriptValue& value);

// `out` (holding nothing to release) becomes a new Array object with `count`
// absent elements.
void JS_NewArray(ScriptValue& out, int32_t count);
void JS_CreateArgumentsObject(ScriptValue& out, ZxObjectBase* callee, int argc, const ScriptValue* args,
                              bool strict);
