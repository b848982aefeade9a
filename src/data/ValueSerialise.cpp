// The byte form of one value in a buffer, fixed because saved games store
// every variable in it: kind (4-byte signed), then a double for a real, a
// NUL-terminated text for a string, and for an array its row count and, per
// row, the length and the elements in this same form.

#include "data/ValueSerialise.h"

#include "core/MemoryManager.h"
#include "core/ScriptArray.h"
#include "core/SharedString.h"
#include "data/Buffer.h"

namespace
{

constexpr uint32_t kNestedMarks = 0xc0000000u;

void WriteValue(const ScriptValue& value, IBuffer* buffer, int depth)
{
    uint32_t kind = value.kind;
    // Past the nesting limit (only a cyclic array gets there) the element is
    // written as undefined, so the form stays readable.
    if (kind == VALUE_KIND_ARRAY && depth >= kValueNestingLimit) kind = VALUE_KIND_UNDEFINED;
    buffer->Write(eBuffer_S32, ScriptValue::Real(static_cast<int32_t>(kind)));
    switch (kind)
    {
    case VALUE_KIND_REAL:
        buffer->Write(eBuffer_F64, ScriptValue::Real(value.real));
        break;
    case VALUE_KIND_STRING:
        buffer->WriteString(value.str ? value.str->text : nullptr);
        break;
    case VALUE_KIND_ARRAY:
    {
        const SharedArray* array = value.arr;
        int32_t rows = array ? array->rowCount : 0;
        buffer->Write(eBuffer_S32, ScriptValue::Real(rows));
        for (int32_t r = 0; r < rows; ++r)
        {
            const ArrayRow& row = array->rows[r];
            buffer->Write(eBuffer_S32, ScriptValue::Real(row.length));
            for (int32_t c = 0; c < row.length; ++c)
                WriteValue(row.items[c], buffer, depth + 1);
        }
        break;
    }
    default:
        break;
    }
}

int32_t ReadInt(IBuffer* buffer)
{
    ScriptValue item;
    buffer->Read(eBuffer_S32, item);
    int32_t n = item.kind == VALUE_KIND_REAL ? static_cast<int32_t>(item.real) : 0;
    item.Clear();
    return n;
}

// A count that the bytes could not hold (each value takes at least its 4-byte
// kind) marks damaged data. Every count a read accepts is taken from one
// budget, the bytes the buffer holds: the position of a wrap buffer never runs
// out, so there the bytes after it say nothing, and nested arrays could
// otherwise claim memory without end.
bool CountFits(IBuffer* buffer, int32_t count, int64_t& budget)
{
    int64_t left = budget;
    if (buffer->GetKind() != eBuffer_Wrap)
    {
        int64_t afterPosition = static_cast<int64_t>(buffer->GetSize()) - buffer->GetPosition();
        if (afterPosition < left) left = afterPosition > 0 ? afterPosition : 0;
    }
    if (count < 0 || static_cast<int64_t>(count) * 4 > left) return false;
    budget -= static_cast<int64_t>(count) * 4;
    return true;
}

// Damaged data ends the read: the position goes to the end, so that what
// follows reads as failed reads.
void GiveUp(IBuffer* buffer)
{
    buffer->Seek(0, buffer->GetSize());
}

void ReadValue(ScriptValue& value, IBuffer* buffer, int depth, int64_t& budget)
{
    uint32_t kind = static_cast<uint32_t>(ReadInt(buffer));
    switch (kind)
    {
    case VALUE_KIND_REAL:
    {
        ScriptValue item;
        buffer->Read(eBuffer_F64, item);
        value.kind = VALUE_KIND_REAL;
        value.real = item.kind == VALUE_KIND_REAL ? item.real : 0.0;
        return;
    }
    case VALUE_KIND_STRING:
    {
        char* text = buffer->ReadString();
        value.SetString(text);
        MemoryManager::Free(text);
        return;
    }
    case VALUE_KIND_ARRAY:
    {
        int32_t rows = ReadInt(buffer);
        if (depth >= kValueNestingLimit || !CountFits(buffer, rows, budget))
        {
            GiveUp(buffer);
            rows = 0;
        }
        SharedArray* array = SharedArray_MakeRows(value, rows);
        for (int32_t r = 0; r < rows; ++r)
        {
            int32_t length = ReadInt(buffer);
            if (!CountFits(buffer, length, budget))
            {
                GiveUp(buffer);
                return;
            }
            ScriptValue* items = SharedArray_SizeRow(array, r, length);
            for (int32_t c = 0; c < length; ++c)
                ReadValue(items[c], buffer, depth + 1, budget);
        }
        return;
    }
    default:
        value.kind = Value_SanitiseReadKind(kind);
        return;
    }
}

} // namespace

uint32_t Value_SanitiseReadKind(uint32_t kindWord)
{
    uint32_t kind = kindWord & ~kNestedMarks;
    uint32_t low = kind & VALUE_KIND_MASK;
    if (low == VALUE_KIND_STRING || low == VALUE_KIND_ARRAY) return VALUE_KIND_UNDEFINED;
    return kind;
}

SharedArray* SharedArray_MakeRows(ScriptValue& value, int32_t rowCount)
{
    SharedArray* array = SharedArray_New(&value);
    value.arr = array;
    value.kind = VALUE_KIND_ARRAY;
    if (rowCount > 0)
    {
        array->rows = static_cast<ArrayRow*>(MemoryManager::Alloc(
            static_cast<uint32_t>(sizeof(ArrayRow) * rowCount), "Code_Main", 1764, true));
        array->rowCount = rowCount;
    }
    return array;
}

ScriptValue* SharedArray_SizeRow(SharedArray* array, int32_t row, int32_t length)
{
    ArrayRow& r = array->rows[row];
    if (length > 0)
    {
        r.items = static_cast<ScriptValue*>(MemoryManager::Alloc(
            static_cast<uint32_t>(sizeof(ScriptValue) * length), "Code_Main", 1770, true));
        r.length = length;
    }
    return r.items;
}

void ScriptValue::WriteToBuffer(IBuffer* buffer) const
{
    if (buffer != nullptr) WriteValue(*this, buffer, 0);
}

void ScriptValue::ReadFromBuffer(IBuffer* buffer)
{
    if (buffer == nullptr) return;
    int64_t budget = buffer->GetSize();
    ReadValue(*this, buffer, 0, budget);
}
