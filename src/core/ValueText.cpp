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

constexpr size_t kScalarTextSize = kValueScalarTextSize;

void FormatReal(char (&text)[kScalarTextSize], double d)
{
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
}

// The text of a value that holds no other values, made in `text` when it is
// not already held somewhere; null for arrays and objects, whose text is
// built piece by piece. Every text is copied as it stands: value texts are
// never used as a format.
const char* ScalarText(const ScriptValue& value, char (&text)[kScalarTextSize])
{
    switch (value.Kind())
    {
    case VALUE_KIND_REAL:
        FormatReal(text, value.real);
        return text;
    case VALUE_KIND_STRING:
        return value.str != nullptr && value.str->text != nullptr ? value.str->text : "";
    case VALUE_KIND_ARRAY:
    case VALUE_KIND_OBJECT:
        return nullptr;
    case VALUE_KIND_POINTER:
        std::snprintf(text, sizeof text, "%p", value.ptr);
        return text;
    case VALUE_KIND_UNDEFINED:
        return "undefined";
    case VALUE_KIND_INT32:
        WholeNumberText(text, value.v32);
        return text;
    case VALUE_KIND_INT64:
        WholeNumberText(text, value.v64);
        return text;
    case VALUE_KIND_BOOL:
        return value.real == 0.0 ? "0" : "1";
    default: // vec3, vec4, matrix, accessor, null, iterator, unset
        return "";
    }
}

// Out of line so that the text's room is not on the stack of every level
// of a nested array's ToText.
[[gnu::noinline]] bool AppendScalar(char*& cursor, char*& base, int32_t& capacity, const ScriptValue& value)
{
    char text[kScalarTextSize];
    const char* scalar = ScalarText(value, text);
    if (scalar == nullptr) return false;
    Text_AppendToBlock(cursor, base, capacity, scalar);
    return true;
}

// One entry of ToText for the pass counters that stop a cyclic array or
// object from printing itself for ever.
class TextPass
{
  public:
    TextPass()
    {
        ++g_TextPassCounter;
        if (g_TextPassDepth == 0) g_TextPassStart = g_TextPassCounter;
        ++g_TextPassDepth;
    }
    ~TextPass() { --g_TextPassDepth; }
    TextPass(const TextPass&) = delete;
    TextPass& operator=(const TextPass&) = delete;
};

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
    const TextPass pass;
    if (AppendScalar(cursor, base, capacity, value)) return;
    if (value.Kind() == VALUE_KIND_ARRAY)
        AppendArray(cursor, base, capacity, value.arr);
    else
        AppendObject(cursor, base, capacity, value.obj);
}

// ---- TextBuffer ----

const char* Value_ScalarText(const ScriptValue& value, char (&text)[kValueScalarTextSize])
{
    const char* scalar = ScalarText(value, text);
    if (scalar != nullptr)
    {
        const TextPass pass;
    }
    return scalar;
}

void TextBuffer::AppendValue(const ScriptValue& value)
{
    // A value that holds no other values has its text at hand: only arrays
    // and objects, whose text grows piece by piece, are written into a
    // scratch block first.
    char text[kScalarTextSize];
    if (const char* scalar = Value_ScalarText(value, text))
    {
        AppendText(scalar, static_cast<int32_t>(std::strlen(scalar)));
        return;
    }
    int32_t scratchCapacity = 256;
    char* scratch = static_cast<char*>(AllocBlock(size_t(scratchCapacity), "Code_Main", 1089));
    char* cursor = scratch;
    ScriptValue::ToText(cursor, scratch, scratchCapacity, value);
    AppendText(scratch, static_cast<int32_t>(cursor - scratch));
    FreeBlock(scratch);
}

void TextBuffer::AppendText(const char* text, int32_t n)
{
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
    std::memcpy(data + length, text, size_t(n) + 1);
    length += n;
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
