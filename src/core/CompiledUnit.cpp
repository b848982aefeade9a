#include "core/CompiledUnit.h"

const ScriptValue& Argument(int argc, ScriptValue** args, int k)
{
    static const ScriptValue undefined;
    if (k < 0 || k >= argc || args == nullptr || args[k] == nullptr) return undefined;
    return *args[k];
}

ScriptValue& ObjectSlot(ZxObjectBase* object, int n)
{
    if (object != nullptr && object->slots != nullptr && n >= 0 && n < object->slotCount)
        return object->slots[n];
    // Writes to a slot the object does not have are dropped; reads see undefined.
    static ScriptValue discard;
    discard.Clear();
    return discard;
}
