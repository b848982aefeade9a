// Values written into and read back from byte buffers (saved games, the data
// structures' text form): a kind word, then a payload for reals, strings and
// arrays. Readers of outside data build arrays through the row helpers here.
#pragma once

#include <cstdint>

#include "core/ScriptValue.h"

// Arrays nested deeper than this are damaged data to a reader and are not
// followed by a writer (a cyclic array would otherwise never end).
constexpr int32_t kValueNestingLimit = 256;

// The value, holding nothing to release, becomes a new array that it owns
// with rowCount empty rows.
SharedArray* SharedArray_MakeRows(ScriptValue& value, int32_t rowCount);
// Row r of the array (made by SharedArray_MakeRows, still empty) gets length
// elements, each the real 0; answers them.
ScriptValue* SharedArray_SizeRow(SharedArray* array, int32_t row, int32_t length);

// A kind word read from outside data, made safe to store: the nested marks of
// the data structures are dropped (a read never makes a structure own one),
// and a string or array word that brought no payload becomes undefined.
uint32_t Value_SanitiseReadKind(uint32_t kindWord);
