// The "DS.." family of built-ins and the operations by handle through which
// the rest of the runner creates and fills data structures.
#pragma once

#include <cstdint>

struct ScriptValue;
class CInstance;

// Registers the family's built-ins, in its fixed order, every record flag 1.
void InitDSFunctions();

// ds_grid_set and ds_grid_get use their bounds-checking routines (true) or
// release mode's unchecked pair (false). The runner's Code_SetReleaseMode
// passes its flag straight through: 1, the start state, means checks on.
void DsGrid_RegisterAccessors(bool boundsChecks);
void DsGrid_SetUnchecked(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void DsGrid_GetUnchecked(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// ---- lists ----
int32_t DsList_Create();
// Bad handles are reported as the built-ins report them.
void DsList_Clear(int32_t handle);
void DsList_AddInt64(int32_t handle, int64_t value);
// Appends the map handle and marks it: the list then owns the map.
void DsList_AddMap(int32_t listHandle, int32_t mapHandle);

// ---- maps (DsMap_CreateFromPairs, DsMap_Get and DsMap_Destroy: data/DsMap.h) ----
void DsMap_Clear(int32_t handle);
// ds_map_add with a string key (an existing key keeps its value).
void DsMap_AddInt(int32_t handle, const char* key, int32_t value);
void DsMap_AddReal(int32_t handle, const char* key, double value);
void DsMap_AddInt64(int32_t handle, const char* key, int64_t value);
void DsMap_AddString(int32_t handle, const char* key, const char* value);
// ds_map_add_list: the map then owns the list.
void DsMap_AddList(int32_t handle, const char* key, int32_t listHandle);
// Add without a report: false when the key exists or the map does not.
bool DsMap_PutReal(int32_t handle, const char* key, double value);
bool DsMap_PutString(int32_t handle, const char* key, const char* value);

// ---- queues, through the queue built-ins ----
int32_t DsQueue_Create();
// count pairs (real, text or null): the text's address as a pointer value
// when given, else the real. A negative handle or count below 1 does nothing.
void DsQueue_Enqueue(int32_t handle, int32_t count, ...);
void DsQueue_Dequeue(int32_t handle, ScriptValue& holder);
int32_t DsQueue_Size(int32_t handle);
void DsQueue_Clear(int32_t handle);
