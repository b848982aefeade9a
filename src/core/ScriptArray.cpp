// Script arrays: reference-counted, copy-on-write rows of 32000 columns, and
// element access for reading and writing.

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/Error.h"
#include "core/ScriptArray.h"
#include "core/ScriptValue.h"
#include "core/ValueInternal.h"

using namespace value_detail;

ArrayIndexError g_ArrayIndexError = {false, 0, 0, 0, 0};

namespace
{

// Handed out instead of a missing element, so that compiled code never reads
// or writes through null; whatever is written to it is discarded at the next
// handout.
ScriptValue g_DiscardElement;

ScriptValue& DiscardElement()
{
    g_DiscardElement.Clear();
    return g_DiscardElement;
}

void RecordIndexError(const SharedArray* array, int32_t row, int32_t column)
{
    g_ArrayIndexError.failed = true;
    g_ArrayIndexError.row = row;
    g_ArrayIndexError.column = column;
    g_ArrayIndexError.rowCount = array != nullptr ? array->rowCount : 0;
    g_ArrayIndexError.rowLength =
        (array != nullptr && row >= 0 && row < array->rowCount) ? array->rows[row].length : -1;
}

// Rows grow to exactly the count asked for; new elements read as real 0.
void GrowRows(SharedArray* array, int32_t rowCount, int line)
{
    if (rowCount <= array->rowCount) return;
    array->rows = static_cast<ArrayRow*>(
        GrowBlock(array->rows, sizeof(ArrayRow) * size_t(rowCount), "Code_Main", line));
    array->rowCount = rowCount;
}

// A row's block grows to the next power of two of the length asked for: a
// row filled one element at a time is then moved a logarithmic number of
// times instead of once per element. The manager zeroes what a block grows
// by, and nothing writes past a row's length, so the room beyond the length
// reads as real 0 when the length later takes it in.
[[gnu::noinline]] void GrowRowBlock(ArrayRow& row, int32_t length, int line)
{
    const auto wanted = static_cast<uint32_t>(length);
    const uint32_t capacity = std::max(std::min(std::bit_ceil(wanted), uint32_t{ARRAY_ROW_WIDTH}), wanted);
    const auto before = reinterpret_cast<uintptr_t>(row.items);
    row.items =
        static_cast<ScriptValue*>(GrowBlock(row.items, sizeof(ScriptValue) * capacity, "Code_Main", line));
    SharedArray_RehomeOwners(row.items, row.length, before);
    row.capacity = static_cast<int32_t>(capacity);
}

// A row's length grows to exactly the length asked for; its block only when
// the room it has is not enough.
void GrowRow(ArrayRow& row, int32_t length, int line)
{
    if (length <= row.length) return;
    if (length > row.capacity) GrowRowBlock(row, length, line);
    row.length = length;
}

// The element at (row, column) when it exists.
ScriptValue* FindElement(const SharedArray* array, int32_t row, int32_t column)
{
    if (array == nullptr || row < 0 || row >= array->rowCount) return nullptr;
    const ArrayRow& r = array->rows[row];
    if (column < 0 || column >= r.length) return nullptr;
    return &r.items[column];
}

// A holder that is neither the owner nor the only one takes its own copy.
[[gnu::noinline]] void TakeOwnCopy(ScriptValue& value)
{
    --value.arr->refCount;
    value.arr = SharedArray_Copy(value.arr, &value);
}

// The owner rule: the owner, or the holder of the only reference, writes in
// place; any other holder first takes its own copy.
void MakeWritable(ScriptValue& value)
{
    SharedArray* array = value.arr;
    if (array->owner != &value && array->refCount != 1) TakeOwnCopy(value);
    if (value.arr->owner == nullptr) value.arr->owner = &value;
}

void TakeOwnershipIfNone(ScriptValue& value)
{
    if (value.arr != nullptr && value.arr->owner == nullptr) value.arr->owner = &value;
}

bool IsArray(const ScriptValue& value)
{
    return value.Kind() == VALUE_KIND_ARRAY;
}

} // namespace

// ---- shared arrays ----

SharedArray* SharedArray_New(ScriptValue* owner)
{
    auto* array = static_cast<SharedArray*>(AllocBlock(sizeof(SharedArray), "Code_Main", 398));
    array->refCount = 1;
    array->owner = owner;
    return array;
}

SharedArray* SharedArray_Copy(const SharedArray* source, ScriptValue* newOwner)
{
    SharedArray* copy = SharedArray_New(newOwner);
    copy->rowCount = source->rowCount;
    if (source->rowCount > 0)
    {
        copy->rows =
            static_cast<ArrayRow*>(AllocBlock(sizeof(ArrayRow) * size_t(source->rowCount), "Code_Main", 461));
    }
    for (int32_t r = 0; r < source->rowCount; ++r)
    {
        const ArrayRow& from = source->rows[r];
        if (from.length <= 0) continue;
        ArrayRow& to = copy->rows[r];
        to.items = static_cast<ScriptValue*>(
            AllocBlock(sizeof(ScriptValue) * size_t(from.length), "Code_Main", 476));
        to.length = from.length;
        for (int32_t c = 0; c < from.length; ++c)
            to.items[c] = from.items[c];
    }
    return copy;
}

void SharedArray_SetElement(ScriptValue& arrayValue, const ScriptValue& source, int32_t index)
{
    SharedArray* array = arrayValue.arr;
    if (!IsArray(arrayValue) || array == nullptr) return;
    // Growing may move the element that `source` refers to: hold a copy.
    ScriptValue stored(source);
    int32_t row, column;
    SplitIndex(index, row, column);
    if (row >= array->rowCount) GrowRows(array, row + 1, 654);
    if (row < 0 || column < 0)
    {
        RecordIndexError(array, row, column);
        stored.Clear();
        return;
    }
    GrowRow(array->rows[row], column + 1, 667);
    ScriptValue& element = array->rows[row].items[column];
    element.Clear();
    element = std::move(stored);
}

// ---- element access ----

ScriptValue& ScriptValue::operator[](int32_t index)
{
    if (!IsArray(*this) || arr == nullptr)
    {
        Error_Raise("trying to index variable that is not an array");
        return *this;
    }
    int32_t row, column;
    SplitIndex(index, row, column);
    TakeOwnershipIfNone(*this);
    if (row < 0 || row >= arr->rowCount)
    {
        Error_Raise("first index out of bounds request %d maximum size is %d", row, arr->rowCount);
        return DiscardElement();
    }
    ArrayRow& r = arr->rows[row];
    if (column < 0 || column >= r.length)
    {
        Error_Raise("second index out of bounds request %d,%d maximum size is %d", row, column, r.length);
        return DiscardElement();
    }
    return r.items[column];
}

ScriptValue& ScriptValue::ElementForWrite(int32_t index)
{
    int32_t row, column;
    SplitIndex(index, row, column);
    if (IsArray(*this) && arr != nullptr)
    {
        MakeWritable(*this);
    }
    else
    {
        if (OwnsMemory()) Free();
        flags = 0;
        kind = VALUE_KIND_ARRAY;
        arr = SharedArray_New(this);
    }
    if (row >= arr->rowCount) GrowRows(arr, row + 1, 780);
    if (row < 0 || column < 0)
    {
        RecordIndexError(arr, row, column);
        return DiscardElement();
    }
    GrowRow(arr->rows[row], column + 1, 793);
    return arr->rows[row].items[column];
}

bool ScriptValue::GetIndexed(ScriptValue& destination, ScriptValue& source, int32_t index)
{
    if (!IsArray(source))
    {
        if (index != ARRAY_INDEX_NONE) Error_Raise("trying to index a variable which is not an array");
        destination = source;
        return true;
    }
    TakeOwnershipIfNone(source);
    if (index == ARRAY_INDEX_NONE)
    {
        destination = source;
        return true;
    }
    int32_t row, column;
    SplitIndex(index, row, column);
    if (const ScriptValue* element = FindElement(source.arr, row, column))
    {
        destination = *element;
        return true;
    }
    RecordIndexError(source.arr, row, column);
    destination.SetReal(0.0);
    return false;
}

void ScriptValue::SetIndexed(ScriptValue& destination, const ScriptValue& source, int32_t index)
{
    if (index == ARRAY_INDEX_NONE)
    {
        // Assigning an unowned array over an array: the source keeps it.
        if (IsArray(destination) && IsArray(source) && source.arr != nullptr && source.arr->owner == nullptr)
        {
            source.arr->owner = const_cast<ScriptValue*>(&source);
        }
        destination = source;
        return;
    }
    if (!IsArray(destination))
    {
        if (destination.OwnsMemory()) destination.Free();
        destination.kind = VALUE_KIND_ARRAY;
        destination.arr = nullptr;
    }
    if (destination.arr == nullptr)
    {
        destination.arr = SharedArray_New(&destination);
    }
    else
    {
        MakeWritable(destination);
    }
    SharedArray_SetElement(destination, source, index);
}

void ScriptValue::MakeRealArray(int32_t count, const double* values)
{
    kind = VALUE_KIND_ARRAY;
    arr = SharedArray_New(this);
    arr->rows = static_cast<ArrayRow*>(AllocBlock(sizeof(ArrayRow), "MemoryManager", 70));
    arr->rowCount = 1;
    if (count <= 0) return;
    ArrayRow& row = arr->rows[0];
    row.items =
        static_cast<ScriptValue*>(AllocBlock(sizeof(ScriptValue) * size_t(count), "MemoryManager", 70));
    row.length = count;
    for (int32_t i = 0; i < count; ++i)
        row.items[i].real = values[i];
}

void ScriptValue::MakeRealArray(std::initializer_list<double> values)
{
    MakeRealArray(static_cast<int32_t>(values.size()), values.begin());
}
