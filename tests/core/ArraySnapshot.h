#pragma once
// The state a store leaves in a value, for comparing two ways of storing.

#include <string>

#include "core/ScriptArray.h"
#include "core/ScriptValue.h"

// What a store leaves of a value, its array and the value sharing it: kinds,
// bits, lengths, room, owner and count.
inline std::string ArraySnapshot(const ScriptValue& value, const ScriptValue& sharer)
{
    std::string text = "kind " + std::to_string(value.kind) + " flags " + std::to_string(value.flags);
    if (value.Kind() != VALUE_KIND_ARRAY || value.arr == nullptr)
        return text + " bits " + std::to_string(value.v64);
    const SharedArray* array = value.arr;
    text += array->owner == &value ? " owned" : array->owner == &sharer ? " sharer's" : " unowned";
    text += " count " + std::to_string(array->refCount) + (sharer.arr == array ? " shared" : "");
    for (int32_t r = 0; r < array->rowCount; ++r)
    {
        const ArrayRow& row = array->rows[r];
        text += " | " + std::to_string(row.length) + "/" + std::to_string(row.capacity) + ":";
        for (int32_t c = 0; c < row.length; ++c)
        {
            const ScriptValue& e = row.items[c];
            text += " " + std::to_string(e.kind) + "," + std::to_string(e.flags) + ",";
            text += e.Kind() == VALUE_KIND_STRING ? e.GetText() : std::to_string(e.v64);
        }
    }
    return text;
}
