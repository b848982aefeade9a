// Storing one element of a data structure in place, by its position: what a
// debugger's edit of a structure comes down to. Each answers true when the
// handle exists and the position lies inside the structure, and only then
// stores (the former value released, the new one copied in).
#pragma once

#include <cstdint>

struct ScriptValue;

bool DsList_SetElement(int32_t index, int32_t element, const ScriptValue& value);
// Entry `element` in the map's iteration order.
bool DsMap_SetElement(int32_t index, int32_t element, const ScriptValue& value);
// Counted from the top.
bool DsStack_SetElement(int32_t index, int32_t element, const ScriptValue& value);
// Counted from the head.
bool DsQueue_SetElement(int32_t index, int32_t element, const ScriptValue& value);
// The value (not the priority) of entry `element` in storage order.
bool DsPriority_SetElement(int32_t index, int32_t element, const ScriptValue& value);
bool DsGrid_SetElement(int32_t index, int32_t x, int32_t y, const ScriptValue& value);
