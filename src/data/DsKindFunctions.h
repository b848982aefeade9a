// What the ds_* built-in families share: the built-ins every kind has
// (create, destroy, clear, copy, size, empty, write, read) as one template over
// the kind, the few rules in which the kinds differ, the small answer helpers,
// and each family's registrar.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "core/ValueNumber.h"
#include "data/DsHandles.h"
#include "data/DsStorage.h"

// Ds_CopyOut's copy in place (below) alone, answering whether it made it:
// false, nothing touched, for the copies that take the full assignment.
[[gnu::always_inline]] inline bool Ds_CopyOutInPlace(ScriptValue& result, const ScriptValue& stored)
{
    const uint32_t kind = stored.kind & VALUE_KIND_MASK;
    if (result.MayNeedRelease() || kind == VALUE_KIND_ARRAY) [[unlikely]]
        return false;
    if (kind == VALUE_KIND_STRING && stored.str != nullptr) ++stored.str->refCount;
    result.CopyWithoutOwnedMark(stored);
    result.kind = kind;
    return true;
}

// A stored list element, map value or key handed to a script: a copy with the
// upper byte of its kind word cleared, so no nested mark leaves the structure.
// An answer that holds nothing yet, what every call hands in, takes the
// bits in place (a text's holder gaining its reference), without a call;
// an array, which learns its owner, and anything over a string, an array
// or a pointer (owned or not: one test for the three) take the full
// assignment.
[[gnu::always_inline]] inline void Ds_CopyOut(ScriptValue& result, const ScriptValue& stored)
{
    if (Ds_CopyOutInPlace(result, stored)) [[likely]]
        return;
    result = stored;
    result.kind &= VALUE_KIND_MASK;
}

// A built-in's real answer, as `result = ScriptValue::Real(value)` makes it:
// over an answer that holds nothing, what every call hands in, its 16 bytes
// stored in place, without the move's call.
[[gnu::always_inline]] inline void Ds_AnswerReal(ScriptValue& result, double value)
{
    if (result.MayNeedRelease()) [[unlikely]]
    {
        result = ScriptValue::Real(value);
        return;
    }
    result.real = value;
    result.flags = 0;
    result.kind = VALUE_KIND_REAL;
}

// A copy of a stack, queue, priority or grid slot, kind word whole; nothing
// to hand back makes the result undefined.
inline void Ds_AnswerSlot(ScriptValue& result, const ScriptValue* slot)
{
    if (slot != nullptr)
        result = *slot;
    else
        result.Clear();
}

// A text form made by a WriteText as the string result; the text is freed.
void Ds_AnswerText(ScriptValue& result, char* text);

// The optional legacy flag of the read built-ins: read only when exactly
// three arguments are passed, as a whole number above 0.
bool Ds_LegacyArg(int argc, ScriptValue* args);

// The handle of the few built-ins that take the real payload of an argument
// rounded to the nearest integer, without conversion or type check. Inline:
// a whole number, what a handle nearly always is, needs no rounding, and
// ds_map_find_value, the map read every `map[? key]` makes, reads one.
inline int32_t Ds_RoundedHandle(const ScriptValue& argument)
{
    const double x = argument.real;
    const int32_t whole = Ds_TruncToIndex(x);
    if (static_cast<double>(whole) == x) [[likely]]
        return whole;
    return Ds_RoundToIndex(x);
}

// How a built-in reads a handle argument.
enum class DsHandleArg : uint8_t
{
    Converted,      // converted to a whole number, type-checked
    Rounded,        // Ds_RoundedHandle: no conversion, no type check
    CheckedRounded, // type-checked as Converted, then Ds_RoundedHandle
};
// Inline: the form is known where it is called, so the common converted read
// is ZXGI32's few instructions, which every ds built-in pays on each call.
inline int32_t Ds_HandleArg(const ScriptValue* args, int n, DsHandleArg form)
{
    switch (form)
    {
    case DsHandleArg::Converted:
        break;
    case DsHandleArg::Rounded:
        return Ds_RoundedHandle(args[n]);
    case DsHandleArg::CheckedRounded:
        ZXGI32(args, n);
        return Ds_RoundedHandle(args[n]);
    }
    return ZXGI32(args, n);
}

// Where a kind's shared built-ins depart from the common form.
struct DsKindRules
{
    DsHandleArg copySource = DsHandleArg::Converted;
    DsHandleArg writeHandle = DsHandleArg::Converted;
    DsHandleArg readHandle = DsHandleArg::Converted;
    // A list or map may have gone with the structure that owned it, so
    // destroying a handle handed out before is no error: only a handle never
    // handed out reports.
    bool destroyReportsOnlyUnknown = false;
    // The read built-in's legacy flag is a truth value rather than a whole
    // number above 0.
    bool legacyIsTruth = false;
};

template <typename T> inline constexpr DsKindRules kDsKindRules{};
template <> inline constexpr DsKindRules kDsKindRules<CDS_Queue>{.copySource = DsHandleArg::Rounded};
template <> inline constexpr DsKindRules kDsKindRules<CDS_List>{.destroyReportsOnlyUnknown = true};
template <>
inline constexpr DsKindRules kDsKindRules<CDS_Map>{.readHandle = DsHandleArg::CheckedRounded,
                                                   .destroyReportsOnlyUnknown = true};
template <>
inline constexpr DsKindRules kDsKindRules<CDS_Priority>{.writeHandle = DsHandleArg::Rounded,
                                                        .legacyIsTruth = true};

// The handle table of a kind.
template <typename T> DsHandleTable<T>& Ds_TableOf()
{
    if constexpr (std::is_same_v<T, CDS_Stack>)
        return g_Ds.stacks;
    else if constexpr (std::is_same_v<T, CDS_Queue>)
        return g_Ds.queues;
    else if constexpr (std::is_same_v<T, CDS_List>)
        return g_Ds.lists;
    else if constexpr (std::is_same_v<T, CDS_Map>)
        return g_Ds.maps;
    else if constexpr (std::is_same_v<T, CDS_Priority>)
        return g_Ds.priorities;
    else
        return g_Ds.grids;
}

// The structure a create built-in makes. Maps and grids take their sizes from
// the arguments; their family files define those two.
template <typename T> T* Ds_NewFromArgs(int, ScriptValue*)
{
    return new T();
}
template <> CDS_Map* Ds_NewFromArgs<CDS_Map>(int argc, ScriptValue* args);
template <> CDS_Grid* Ds_NewFromArgs<CDS_Grid>(int argc, ScriptValue* args);

// The structure that the first argument names; a handle naming none reports.
// Always inlined: nearly every ds built-in reads its structure here on each
// call, and the handle's read is a few instructions.
template <typename T>
[[gnu::always_inline]] inline T* Ds_KindArg(const ScriptValue* args,
                                            DsHandleArg form = DsHandleArg::Converted)
{
    return Ds_Lookup(Ds_TableOf<T>(), Ds_HandleArg(args, 0, form));
}

// The structure that the first argument names when it is a real that
// names one, found with no call: no conversion to make, no report to give.
// Null for anything else, which the built-in's full way then takes, so
// that a built-in's common call makes no call of its own and keeps no
// registers for one.
template <typename T> [[gnu::always_inline]] inline T* Ds_QuickKindArg(const ScriptValue* args)
{
    if (args[0].Kind() != VALUE_KIND_REAL) return nullptr;
    return Ds_TableOf<T>().Get(Number_TruncatedInt32(args[0].real));
}

template <typename T>
void F_DsCreate(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    T* structure = Ds_NewFromArgs<T>(argc, args);
    result = ScriptValue::Real(Ds_TableOf<T>().Add(structure));
}

template <typename T> void F_DsDestroy(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    DsHandleTable<T>& table = Ds_TableOf<T>();
    const int32_t handle = ZXGI32(args, 0);
    if constexpr (kDsKindRules<T>.destroyReportsOnlyUnknown)
    {
        if (handle < 0 || handle >= table.count)
            Ds_ReportMissing();
        else
            table.Destroy(handle);
    }
    else
    {
        if (!table.Destroy(handle)) Ds_ReportMissing();
    }
}

template <typename T> void F_DsClear(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (T* structure = Ds_KindArg<T>(args)) structure->Clear();
}

template <typename T> void F_DsCopy(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t destination = ZXGI32(args, 0);
    Ds_Copy(Ds_TableOf<T>(), destination, Ds_HandleArg(args, 1, kDsKindRules<T>.copySource));
}

template <typename T> [[gnu::noinline]] void Ds_AnswerSize(ScriptValue& result, ScriptValue* args)
{
    if (T* structure = Ds_KindArg<T>(args)) result.SetReal(structure->Size());
}

template <typename T> void F_DsSize(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    T* structure = Ds_QuickKindArg<T>(args);
    if (structure != nullptr && !result.MayNeedRelease()) [[likely]]
        return result.SetReal(structure->Size());
    Ds_AnswerSize<T>(result, args);
}

template <typename T> void F_DsEmpty(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (T* structure = Ds_KindArg<T>(args)) result.SetReal(structure->Empty() ? 1.0 : 0.0);
}

template <typename T> void F_DsWrite(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    T* structure = Ds_KindArg<T>(args, kDsKindRules<T>.writeHandle);
    if (structure != nullptr) Ds_AnswerText(result, structure->WriteText());
}

// A string without text (an object) reads nothing.
template <typename T> void F_DsRead(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    T* structure = Ds_KindArg<T>(args, kDsKindRules<T>.readHandle);
    if (structure == nullptr) return;
    const char* text = ZXGS(args, 1);
    const bool legacy =
        kDsKindRules<T>.legacyIsTruth ? (argc == 3 && ZXGB(args, 2)) : Ds_LegacyArg(argc, args);
    if (text != nullptr) structure->ReadText(text, legacy);
}

// Each family's table, registered by InitDSFunctions in the family's order.
void InitFunctions_DsStack();
void InitFunctions_DsQueue();
void InitFunctions_DsList();
void InitFunctions_DsMap();
void InitFunctions_DsPriority();
void InitFunctions_DsGrid();
