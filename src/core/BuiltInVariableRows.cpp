/*
 * Adds tables of built-in variable rows and passes string holders between script values and
 * fields.
 */
#include "core/BuiltInVariableRows.h"
#include "core/SharedString.h"

void Var_AddRows(BuiltInRowTable rows)
{
    for (const BuiltInRow& row : rows)
        Variable_BuiltIn_Add(row.name, row.getter, row.setter, row.argument, row.field);
}

bool Var_OutHolderText(ScriptValue* out, const SharedString* holder)
{
    return Var_OutString(out, holder != nullptr ? holder->text : nullptr);
}

void Var_ShareHolder(SharedString** holder, const ScriptValue* in)
{
    if (in->Kind() != VALUE_KIND_STRING) return;
    SharedString* shared = in->str;
    // Counted before the old holder is released, so assigning the holder already in place cannot
    // free it.
    if (shared != nullptr) ++shared->refCount;
    SharedString_ReleaseIfAny(*holder);
    *holder = shared;
}
