// Shared by the ds_* built-in families: their registration tables and the
// small answer helpers every family uses.
#pragma once

#include <cstdint>

#include "core/BuiltInFunction.h"
#include "core/ScriptValue.h"

struct DsFunctionEntry {
    const char* name;
    BuiltInRoutine routine;
    int32_t argumentCount;  // -1: any number
};

struct DsFunctionFamily {
    const DsFunctionEntry* entries;
    int32_t count;
};

// One table per family, each in the order the family registers.
extern const DsFunctionFamily g_DsGeneralFamily;
extern const DsFunctionFamily g_DsStackFamily;
extern const DsFunctionFamily g_DsQueueFamily;
extern const DsFunctionFamily g_DsListFamily;
extern const DsFunctionFamily g_DsMapFamily;
extern const DsFunctionFamily g_DsPriorityFamily;
extern const DsFunctionFamily g_DsGridFamily;

#define DS_FAMILY(table) DsFunctionFamily{table, static_cast<int32_t>(sizeof(table) / sizeof(table[0]))}

// A built-in routine of this family, every parameter possibly unused.
#define DS_ROUTINE(name)                                                                              \
    static void name([[maybe_unused]] ScriptValue& result, [[maybe_unused]] CInstance* self,          \
                     [[maybe_unused]] CInstance* other, [[maybe_unused]] int argc,                   \
                     [[maybe_unused]] ScriptValue* args)

// A stored list element, map value or key handed to a script: a copy with the
// upper byte of its kind word cleared, so no nested mark leaves the structure.
inline void Ds_CopyOut(ScriptValue& result, const ScriptValue& stored)
{
    result = stored;
    result.kind &= VALUE_KIND_MASK;
}

// A copy of a stack, queue, priority or grid slot, kind word whole; nothing
// to hand back makes the result undefined.
inline void Ds_AnswerSlot(ScriptValue& result, const ScriptValue* slot)
{
    if (slot != nullptr) result = *slot;
    else result.Clear();
}

// A text form made by a WriteText as the string result; the text is freed.
void Ds_AnswerText(ScriptValue& result, char* text);

// The optional legacy flag of the read built-ins: read only when exactly
// three arguments are passed, as a whole number above 0.
bool Ds_LegacyArg(int argc, ScriptValue* args);

// The handle of the few built-ins that take the real payload of an argument
// rounded to the nearest integer, without conversion or type check.
int32_t Ds_RoundedHandle(const ScriptValue& argument);
