/*
 * Keeps one heap-allocated link record, filled by an installed provider, and answers code table
 * lookups from it. The provider must be set before CompiledCode_Load, or the record stays all zero
 * and every lookup gives null. Slot counts go into g_UserVariables before the global object
 * exists; the link step later resolves names to ids and indexes.
 */
#include "core/CompiledCode.h"

#include "core/BuiltInFunction.h"
#include "core/UserVariable.h"

bool g_UseCompiledCode = true;
CompiledCodeLink* g_CompiledCodeLink = nullptr;

namespace
{
CompiledCodeProvider g_Provider = nullptr;
}

void CompiledCode_SetProvider(CompiledCodeProvider provider)
{
    g_Provider = provider;
}

void CompiledCode_GetLink(CompiledCodeLink* link)
{
    *link = CompiledCodeLink{};
    if (g_Provider != nullptr) g_Provider(link);
}

CompiledCodeLink* CompiledCode_Load()
{
    // Freeing first keeps a repeated load from leaking the earlier record; pointers to that record
    // dangle afterwards.
    CompiledCode_Free();
    g_CompiledCodeLink = new CompiledCodeLink{};
    CompiledCode_GetLink(g_CompiledCodeLink);
    return g_CompiledCodeLink;
}

void CompiledCode_ApplySlotCounts(const CompiledCodeLink* link)
{
    if (link == nullptr || g_GlobalObject != nullptr) return;
    // A count of zero keeps the value already there, such as the one VARI_Load stored.
    if (link->globalSlotCount > 0) g_UserVariables.globalSlotCount = link->globalSlotCount;
    if (link->instanceSlotCount > 0) g_UserVariables.instanceSlotCount = link->instanceSlotCount;
}

namespace
{

void NameSlots(const char* const* names, int count, int scope)
{
    if (names == nullptr) return;
    for (int slot = 0; slot < count; ++slot)
    {
        if (names[slot] != nullptr && names[slot][0] != '\0') Variable_RegisterName(names[slot], scope, slot);
    }
}

} // namespace

void CompiledCode_LinkStep(CompiledCodeLink* link)
{
    if (link == nullptr) return;
    for (VariableNameRecord** record = link->variableNames; record && *record; ++record)
        (*record)->id = Variable_IdByName((*record)->name);
    for (FunctionNameRecord** record = link->functionNames; record && *record; ++record)
    {
        // Stays -1 if the lookup sets nothing, so no stale index survives in the record.
        int index = -1;
        Function_Find((*record)->name, &index);
        (*record)->index = index;
    }
    // The compiled code numbers its global and instance slots itself; naming
    // them lets access by name reach the same slots.
    auto& state = g_UserVariables;
    // Without a name list, the table keeps its present size.
    int globals = link->globalSlotNames ? link->globalSlotCount : state.globalNameCount;
    int instances = link->instanceSlotNames ? link->instanceSlotCount : state.instanceNameCount;
    Variable_SizeNameTables(globals, instances);
    NameSlots(link->globalSlotNames, link->globalSlotCount, kScopeGlobal);
    NameSlots(link->instanceSlotNames, link->instanceSlotCount, kScopeInstance);
}

void CompiledCode_Free()
{
    delete g_CompiledCodeLink;
    g_CompiledCodeLink = nullptr;
}

CodeTableEntry* CompiledCode_Entry(int codeIndex)
{
    const CompiledCodeLink* link = g_CompiledCodeLink;
    // With codeCount 3, indexes 0 to 2 pass; -1 and 3 give null.
    if (link == nullptr || link->codeTable == nullptr || codeIndex < 0 || codeIndex >= link->codeCount)
        return nullptr;
    return &link->codeTable[codeIndex];
}
