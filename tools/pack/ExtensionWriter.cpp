/*
 * Writes extension packages as nested offset tables: a package lists its files, a file lists its
 * functions, and each level goes through ResourceList. WriteSlots handles the two levels whose
 * entries may be empty and hands the record writer only filled ones. The returned writer owns the
 * packages, so it can run after the caller's list is gone.
 */
#include "tools/pack/ExtensionWriter.h"

namespace pack
{

namespace
{

template <class T, class F>
void WriteSlots(ContainerWriter& w, const std::vector<std::optional<T>>& slots, F write)
{
    w.ResourceList(
        slots.size(), [&](size_t i) { return slots[i].has_value(); }, [&](size_t i) { write(*slots[i]); });
}

void WriteFunction(ContainerWriter& w, const ExtensionFunction& function)
{
    w.OptionalString(function.name);
    w.U32(function.id);
    w.U32(function.callKind);
    w.U32(function.resultKind);
    w.OptionalString(function.externalName);
    w.U32(static_cast<uint32_t>(function.argumentKinds.size()));
    for (uint32_t kind : function.argumentKinds)
        w.U32(kind);
}

void WriteFile(ContainerWriter& w, const ExtensionFile& file)
{
    w.OptionalString(file.fileName);
    w.OptionalString(file.finalisationFunction);
    w.OptionalString(file.initialisationFunction);
    w.U32(file.kind);
    // Functions have no empty slots, so each one gets an offset and keeps its index in the list.
    w.ResourceList(
        file.functions.size(), [](size_t) { return true; },
        [&](size_t i) { WriteFunction(w, file.functions[i]); });
}

void WritePackage(ContainerWriter& w, const ExtensionPackage& package)
{
    w.OptionalString(package.name);
    w.OptionalString(package.textA);
    w.OptionalString(package.textB);
    WriteSlots(w, package.files, [&](const ExtensionFile& file) { WriteFile(w, file); });
}

} // namespace

ChunkBodyWriter ExtensionChunk(std::vector<std::optional<ExtensionPackage>> packages)
{
    return [packages = std::move(packages)](ContainerWriter& w)
    { WriteSlots(w, packages, [&](const ExtensionPackage& package) { WritePackage(w, package); }); };
}

} // namespace pack
