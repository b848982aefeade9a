// The text form of values (string(), messages, debug output, error reports)
// and the growing text buffers it writes into.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/ObjectModelHooks.h"
#include "core/ScriptArray.h"
#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "core/ValueInternal.h"
#include "core/ValueText.h"
#include "core/ZxObjectBase.h"

using namespace value_detail;

uint32_t g_TextPassCounter = 0;
uint32_t g_TextPassDepth = 0;
uint32_t g_TextPassStart = 0;

void Text_AppendToBlock(char*& cursor, char*& base, int32_t& capacity, const char* text)
{
    const int32_t used = static_cast<int32_t>(cursor - base) + 1;
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    if (capacity < used + length)
    {
        int32_t grown = capacity * 2;
        if (used + length + 1 > grown) grown = used + length + 1;
        char* moved = static_cast<char*>(GrowBlock(base, size_t(grown), "Code_Main", 811));
        cursor = moved + (used - 1);
        base = moved;
        capacity = grown;
    }
    std::memcpy(cursor, text, size_t(length) + 1);
    cursor += length;
}

namespace
{

// A whole number's decimal digits, after a '-' when it is negative, ended
// with a NUL: what printf's %d prints, without parsing a format,
// as counters and indices turn into text in loops.
template <size_t kSize> void WholeNumberText(char (&text)[kSize], int64_t n)
{
    *std::to_chars(text, text + kSize - 1, n).ptr = '\0';
}

// Every appended piece is copied as it stands: value texts are never used as
// a format.
void AppendFormattedReal(char*& cursor, char*& base, int32_t& capacity, double d)
{
    char text[400]; // "%.2f" of the largest double is 312 bytes
    if (std::isnan(d))
    {
        std::snprintf(text, sizeof text, "NaN");
    }
    else if (d >= -9223372036854775808.0 && d < 9223372036854775808.0 &&
             static_cast<double>(static_cast<int64_t>(d)) == d)
    {
        WholeNumberText(text, static_cast<int64_t>(d));
    }
    else
    {
        std::snprintf(text, sizeof text, "%.2f", d);
    }
    Text_AppendToBlock(cursor, base, capacity, text);
}

void AppendArray(char*& cursor, char*& base, int32_t& capacity, SharedArray* array)
{
    Text_AppendToBlock(cursor, base, capacity, "{ ");
    if (array != nullptr && array->visitStamp < g_TextPassStart)
    {
        array->visitStamp = g_TextPassCounter;
        for (int32_t r = 0; r < array->rowCount; ++r)
        {
            Text_AppendToBlock(cursor, base, capacity, "{ ");
            const ArrayRow& row = array->rows[r];
            for (int32_t c = 0; c < row.length; ++c)
            {
                if (c > 0) Text_AppendToBlock(cursor, base, capacity, ",");
                ScriptValue::ToText(cursor, base, capacity, row.items[c]);
            }
            Text_AppendToBlock(cursor, base, capacity, " }, ");
        }
    }
    Text_AppendToBlock(cursor, base, capacity, " }");
}

// An object prints through its callable toString, which only the script
// object model gives it; without one it prints nothing. Printed once per
// outermost pass, so a toString that prints its object ends.
void AppendObject(char*& cursor, char*& base, int32_t& capacity, ZxObjectBase* object)
{
    if (object == nullptr)
    {
        Text_AppendToBlock(cursor, base, capacity, "null");
        return;
    }
    if (object->textStamp >= g_TextPassStart || ObjectModel_Hooks().toText == nullptr) return;
    object->textStamp = g_TextPassCounter;
    ScriptValue text = ScriptValue::Unset();
    ObjectModel_Hooks().toText(object, &text);
    if (const char* answer = text.GetText()) Text_AppendToBlock(cursor, base, capacity, answer);
    text.Free();
}

} // namespace

void ScriptValue::ToText(char*& cursor, char*& base, int32_t& capacity, const ScriptValue& value)
{
    ++g_TextPassCounter;
    if (g_TextPassDepth == 0) g_TextPassStart = g_TextPassCounter;
    ++g_TextPassDepth;
    char text[64];
    switch (value.Kind())
    {
    case VALUE_KIND_REAL:
        AppendFormattedReal(cursor, base, capacity, value.real);
        break;
    case VALUE_KIND_STRING:
        if (value.str != nullptr && value.str->text != nullptr)
            Text_AppendToBlock(cursor, base, capacity, value.str->text);
        break;
    case VALUE_KIND_ARRAY:
        AppendArray(cursor, base, capacity, value.arr);
        break;
    case VALUE_KIND_POINTER:
        std::snprintf(text, sizeof text, "%p", value.ptr);
        Text_AppendToBlock(cursor, base, capacity, text);
        break;
    case VALUE_KIND_UNDEFINED:
        Text_AppendToBlock(cursor, base, capacity, "undefined");
        break;
    case VALUE_KIND_OBJECT:
        AppendObject(cursor, base, capacity, value.obj);
        break;
    case VALUE_KIND_INT32:
        WholeNumberText(text, value.v32);
        Text_AppendToBlock(cursor, base, capacity, text);
        break;
    case VALUE_KIND_INT64:
        WholeNumberText(text, value.v64);
        Text_AppendToBlock(cursor, base, capacity, text);
        break;
    case VALUE_KIND_BOOL:
        Text_AppendToBlock(cursor, base, capacity, value.real == 0.0 ? "0" : "1");
        break;
    default: // vec3, vec4, matrix, accessor, null, iterator, unset
        break;
    }
    --g_TextPassDepth;
}

// ---- TextBuffer ----

void TextBuffer::AppendValue(const ScriptValue& value)
{
    int32_t scratchCapacity = 256;
    char* scratch = static_cast<char*>(AllocBlock(size_t(scratchCapacity), "Code_Main", 1089));
    char* cursor = scratch;
    ScriptValue::ToText(cursor, scratch, scratchCapacity, value);
    const int32_t n = static_cast<int32_t>(cursor - scratch);
    if (capacity - 1 - length < n + 1)
    {
        int32_t grown = (capacity != 0 ? capacity : n + 1) * 3 / 2;
        if (grown < length + n + 1) grown = (length + n + 1) * 3 / 2;
        char* moved = static_cast<char*>(AllocBlock(size_t(grown), "Code_Main", 1089));
        if (data != nullptr) std::memcpy(moved, data, size_t(capacity));
        FreeBlock(data);
        data = moved;
        capacity = grown;
    }
    std::memcpy(data + length, scratch, size_t(n) + 1);
    length += n;
    FreeBlock(scratch);
}

char* TextBuffer::Reserve(int32_t n)
{
    if (n < capacity - length - 1) return data + length;
    int32_t grown = length == 0 && capacity == 0 ? n * 3 / 2 : capacity * 3 / 2;
    if ((length + n) * 3 / 2 > grown) grown = (length + n) * 3 / 2;
    if (grown < length + n + 1) grown = length + n + 1; // tiny requests still get room for the NUL
    char* moved = static_cast<char*>(AllocBlock(size_t(grown), "Code_Main", 1089));
    if (data != nullptr) std::memcpy(moved, data, size_t(length) + 1);
    FreeBlock(data);
    data = moved;
    capacity = grown;
    return data + length;
}

void TextBuffer::Append(const char* text)
{
    const int32_t n = static_cast<int32_t>(std::strlen(text));
    char* end = Reserve(n + 1);
    std::memcpy(end, text, size_t(n) + 1);
    length += n;
}

void TextBuffer::Free()
{
    FreeBlock(data);
    data = nullptr;
    capacity = 0;
    length = 0;
}
