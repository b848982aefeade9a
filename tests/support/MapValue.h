// Test helper: reads a ds_map entry by its text key.
#pragma once

#include <cstdint>

#include "core/ScriptValue.h"
#include "data/DsMap.h"

// The value the map holds under `key`, null when it holds none.
inline const ScriptValue* MapValue(int32_t map, const char* key)
{
    ScriptValue k = ScriptValue::String(key);
    const CDS_MapPair* pair = DsMap_Get(map)->Find(k);
    k.Free();
    return pair != nullptr ? &pair->value : nullptr;
}
