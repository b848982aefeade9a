#pragma once
// What the families of built-in variable rows share: the row and its tables,
// and the conventions by which a setter narrows the assigned value into its
// field. Each family keeps its rows in ordered tables at the bottom of its
// file, in the folder that has what the rows read; the start-up list adds the
// tables in the system's fixed order.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <utility>

#include "core/ScriptValue.h"
#include "core/Variable.h"
#include "core/ZxObjectBase.h"

// One row of a registration table.
struct BuiltInRow
{
    const char* name;
    BuiltInGetter getter;
    BuiltInSetter setter; // null: read-only
    int8_t argument = -1; // the script argument the row reads whole, if any
    BuiltInField field{};
};
// An ordered run of rows of one family.
using BuiltInRowTable = std::span<const BuiltInRow>;
// Adds the rows of a table in order.
void Var_AddRows(BuiltInRowTable rows);

// ---- rows of one instance ----

namespace var_rows
{
template <BuiltInGetter Get> bool GetOfInstance(CInstance* self, int arrayIndex, ScriptValue* out)
{
    return ZxObjectBase_IsInstance(self) && Get(self, arrayIndex, out);
}
template <BuiltInSetter Set> bool SetOfInstance(CInstance* self, int arrayIndex, const ScriptValue* in)
{
    return ZxObjectBase_IsInstance(self) && Set(self, arrayIndex, in);
}
// A read-only row stays without a setter.
template <BuiltInSetter Set> inline constexpr BuiltInSetter kSetterOfInstance = SetOfInstance<Set>;
template <> inline constexpr BuiltInSetter kSetterOfInstance<nullptr> = nullptr;
template <const auto& Rows, size_t... I>
constexpr std::array<BuiltInRow, sizeof...(I)> OfInstance(std::index_sequence<I...>)
{
    return {BuiltInRow{Rows[I].name, GetOfInstance<Rows[I].getter>, kSetterOfInstance<Rows[I].setter>,
                       Rows[I].argument, Rows[I].field}...};
}
} // namespace var_rows

// The rows of a table of variables that belong to an instance, each getter
// and setter answering false, touching nothing, when given no instance or a
// script object that is not one: bytecode reads built-in variables with no
// instance (push.b), and the object model runs code with its own objects as
// self.
template <const auto& Rows>
inline constexpr std::array
    kVarInstanceRows = var_rows::OfInstance<Rows>(std::make_index_sequence<std::size(Rows)>{});

// ---- setter conventions ----

// The assigned value as a number. Reals are taken as they are; other kinds
// go through the converters' number rules, so a string never reads as its
// holder's address.
inline double Var_Real(const ScriptValue* in)
{
    return in->Kind() == VALUE_KIND_REAL ? in->real : Value_ToNumber(*in);
}

// Round to nearest, ties to even, into 32 bits; NaN and values out of range
// give INT32_MIN, as the processor's conversion does.
inline int32_t Var_Round(double value)
{
    double rounded = std::nearbyint(value);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) return INT32_MIN;
    return static_cast<int32_t>(rounded);
}
// The same after narrowing the real to float.
inline int32_t Var_RoundFloat(double value)
{
    return Var_Round(static_cast<float>(value));
}
// flag (non-zero): true unless the float-rounded value is 0 (so -1 is true).
inline bool Var_FlagNonZero(double value)
{
    return Var_RoundFloat(value) != 0;
}
// flag (above 0.5): true when the rounded value is 1 or more.
inline bool Var_FlagAbove(double value)
{
    return Var_Round(value) > 0;
}

// ---- getter helpers ----
inline bool Var_OutReal(ScriptValue* out, double value)
{
    out->SetReal(value);
    return true;
}
// A string value with a copy of the text (null: a holder without text).
inline bool Var_OutString(ScriptValue* out, const char* text)
{
    out->SetString(text);
    return true;
}
// A string value that reads the holder's text; a holder without text (or
// none) gives a holder without text.
bool Var_OutHolderText(ScriptValue* out, const SharedString* holder);
// Takes an assigned string's holder into *holder: one reference is added,
// the previous holder's is dropped. Other kinds leave it unchanged.
void Var_ShareHolder(SharedString** holder, const ScriptValue* in);

// Background and view rows: the slot named by the array index, 0 outside 0..7.
inline int Var_Slot(int arrayIndex)
{
    return arrayIndex >= 0 && arrayIndex <= 7 ? arrayIndex : 0;
}
