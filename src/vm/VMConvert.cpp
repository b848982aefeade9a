// conv in classic mode: the top entry of the first type replaced by its
// conversion to the second type.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/BuiltInArguments.h"
#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "core/ValueText.h"
#include "objmodel/JsException.h"
#include "vm/VMExec.h"
#include "vm/VMFormat.h"
#include "vm/VMHandlers.h"
#include "vm/VMObjectModelOps.h"
#include "vm/VMOperand.h"

namespace
{

// Bits 8 and 9 of conv: the object model's conversions to boolean and number.
constexpr uint32_t kConvObjectModel = 0x300;

// Lets the parsing and comparing below take a string entry without a null test of their own: a
// missing holder and a holder without text both read as "".
const char* TextOf(const SharedString* holder)
{
    return holder != nullptr && holder->text != nullptr ? holder->text : "";
}

SharedString* PrintedString(const char* format, ...) __attribute__((format(printf, 1, 2)));
SharedString* PrintedString(const char* format, ...)
{
    // Room for any form printed here: a 64-bit integer takes at most 20 characters and %g fewer.
    // vsnprintf would cut off longer text rather than write past the end.
    char text[64];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return new SharedString(text);
}

// The converted entry, written over nothing: its type and bytes.
struct Converted
{
    // Says which one of the fields below is filled. A bool has no field of its own and travels in
    // `i`, as an int32 does.
    uint32_t type = VM_TYPE_DOUBLE;
    double d = 0;
    float f = 0;
    int32_t i = 0;
    int64_t l = 0;
    // May be the source entry's own holder, handed on without a new reference, or one freshly
    // made. The callers' `retained` tests tell the two apart.
    SharedString* s = nullptr;
    ScriptValue v;
};

uint8_t* PushConverted(VMFrame* frame, uint8_t* sp, const Converted& c)
{
    switch (c.type)
    {
    case VM_TYPE_DOUBLE:
        return VM_Push(frame, sp, c.d, VM_TYPE_DOUBLE);
    case VM_TYPE_FLOAT:
        return VM_Push(frame, sp, c.f, VM_TYPE_FLOAT);
    case VM_TYPE_INT32:
    case VM_TYPE_BOOL:
        return VM_Push(frame, sp, c.i, c.type);
    case VM_TYPE_INT64:
        return VM_Push(frame, sp, c.l, VM_TYPE_INT64);
    case VM_TYPE_STRING:
        return VM_Push(frame, sp, c.s, VM_TYPE_STRING);
    default:
        return VM_Push(frame, sp, c.v, VM_TYPE_VARIABLE);
    }
}

// A typed operand (double, int32, int64, bool or string) to a type; false
// for a target the conversion does not list.
bool ConvertOperand(const VMOperand& from, uint32_t to, Converted& out)
{
    const bool isString = from.form == VMForm::String;
    // strtod and strtoll read as far as the text makes a number, and give 0 when it starts with
    // none: "12abc" is 12 and "abc" is 0. The two can differ, as "3.7" is 3.7 for a double but 3
    // for an integer.
    const double number = isString ? std::strtod(TextOf(from.s), nullptr) : VM_OperandAsDouble(from);
    const int64_t parsed = isString ? std::strtoll(TextOf(from.s), nullptr, 10) : 0;
    out.type = to;
    switch (to)
    {
    case VM_TYPE_DOUBLE:
        // A bool counts by being nonzero, so a stored 2 still converts to 1.0.
        out.d = from.form == VMForm::Bool ? (from.i != 0 ? 1.0 : 0.0) : number;
        return true;
    case VM_TYPE_FLOAT:
        out.f = static_cast<float>(from.form == VMForm::Bool ? (from.i != 0 ? 1.0 : 0.0) : number);
        return true;
    case VM_TYPE_INT32:
        // An int64 keeps its low 32 bits here: 4294967297 becomes 1.
        out.i = from.form == VMForm::Double  ? VM_TruncateToInt32(from.d)
                : from.form == VMForm::Int32 ? from.i
                : from.form == VMForm::Int64 ? static_cast<int32_t>(from.l)
                : from.form == VMForm::Bool  ? int32_t{from.i != 0}
                                             : static_cast<int32_t>(parsed);
        return true;
    case VM_TYPE_INT64:
        out.l = from.form == VMForm::Double  ? VM_TruncateToInt64(from.d)
                : from.form == VMForm::Int32 ? from.i
                : from.form == VMForm::Int64 ? from.l
                : from.form == VMForm::Bool  ? int64_t{from.i != 0}
                                             : static_cast<int32_t>(parsed);
        return true;
    case VM_TYPE_BOOL:
        // Truth is a threshold and not a test for nonzero: 0.5 and -1 are both false, 0.6 and 1
        // are true. A string is true only when it is exactly "true", so "1" and "True" are false.
        out.i = from.form == VMForm::Double  ? from.d > 0.5
                : from.form == VMForm::Int32 ? from.i > 0
                : from.form == VMForm::Int64 ? from.l > 0
                : from.form == VMForm::Bool  ? from.i != 0
                                             : std::strcmp(TextOf(from.s), "true") == 0;
        return true;
    case VM_TYPE_VARIABLE:
        if (isString)
        {
            // The holder moves into the variable with the reference the entry had, so the caller
            // must not release the entry as well.
            out.v.str = from.s;
            out.v.kind = VALUE_KIND_STRING;
        }
        else if (from.form == VMForm::Bool)
            out.v = ScriptValue::Bool(from.i != 0);
        else
            out.v = ScriptValue::Real(number);
        return true;
    case VM_TYPE_STRING:
        // %g keeps six significant digits: 0.5 gives "0.5", but 1234567 gives "1.23457e+06". A
        // string source passes its own holder through, while the other forms get a new one.
        out.s = from.form == VMForm::Double  ? PrintedString("%g", from.d)
                : from.form == VMForm::Int32 ? PrintedString("%d", from.i)
                : from.form == VMForm::Int64 ? PrintedString("%lld", static_cast<long long>(from.l))
                : from.form == VMForm::Bool  ? new SharedString(from.i != 0 ? "true" : "false")
                                             : from.s;
        return true;
    default:
        return false;
    }
}

SharedString* TextFormOf(const ScriptValue& value)
{
    TextBuffer text;
    text.AppendValue(value);
    // The holder is built before the buffer is freed, since it takes its text from there. A value
    // that appended nothing leaves no data and becomes "".
    auto* holder = new SharedString(text.data != nullptr ? text.data : "");
    text.Free();
    return holder;
}

// A variable to a type: through the argument converters, a string compared
// with "true" for bool, its text form for string. False for an unlisted target.
bool ConvertValue(const ScriptValue& value, uint32_t to, Converted& out)
{
    out.type = to;
    switch (to)
    {
    case VM_TYPE_DOUBLE:
        out.d = ZXGR(&value, 0);
        return true;
    case VM_TYPE_FLOAT:
        out.f = ZXGF(&value, 0);
        return true;
    case VM_TYPE_INT32:
        out.i = ZXGI32(&value, 0);
        return true;
    case VM_TYPE_INT64:
        out.l = Arg_GetInt64(&value, 0);
        return true;
    case VM_TYPE_BOOL:
        // Strings are tested here so that they follow the same "true" rule as typed string
        // entries; ZXGB decides for the other kinds.
        out.i =
            value.Kind() == VALUE_KIND_STRING ? std::strcmp(TextOf(value.str), "true") == 0 : ZXGB(&value, 0);
        return true;
    case VM_TYPE_VARIABLE:
        out.v = VM_Read<ScriptValue>(reinterpret_cast<const uint8_t*>(&value));
        return true;
    case VM_TYPE_STRING:
        out.s = value.Kind() == VALUE_KIND_STRING ? value.str : TextFormOf(value);
        return true;
    default:
        return false;
    }
}

// The problem a variable of this kind is for conv; null when it converts.
const char* VariableProblem(uint32_t kind)
{
    // Kinds that are not listed, objects among them, fall to the default and are refused. The
    // unset kind is dealt with before this is asked.
    switch (kind)
    {
    case VALUE_KIND_REAL:
    case VALUE_KIND_BOOL:
    case VALUE_KIND_INT32:
    case VALUE_KIND_INT64:
    case VALUE_KIND_STRING:
    case VALUE_KIND_UNDEFINED:
    case VALUE_KIND_NULL:
        return nullptr;
    case VALUE_KIND_ARRAY:
        return "illegal array use";
    case VALUE_KIND_POINTER:
        return "illegal pointer use";
    default:
        return "Malformed variable";
    }
}

// Replaces the variable on top of the stack. The problem checks come first and return with `sp`
// unmoved, so a refused entry still lies whole on the stack with what it owns.
uint8_t* ConvertVariable(uint32_t to, uint8_t* sp, VMFrame* frame)
{
    const ScriptValue value = VM_Read<ScriptValue>(sp);
    if (value.Kind() == VALUE_KIND_UNSET)
    {
        JS_ThrowReferenceError("DoConv :1: Could not find variable");
        // When the throw did not start an unwinding, the run is stopped here, or it would go on
        // with the entry unconverted.
        if (!JS_ExceptionUnwinding()) VM_StopRun(frame);
        return sp;
    }
    if (const char* problem = VariableProblem(value.Kind()))
    {
        VM_Error(frame, "DoConv :1: %s", problem);
        return sp;
    }
    Converted converted;
    bool listed;
    // Undefined and null convert as a bool that is false.
    if (value.Kind() == VALUE_KIND_UNDEFINED || value.Kind() == VALUE_KIND_NULL)
    {
        VMOperand falseBool;
        falseBool.form = VMForm::Bool;
        // So undefined becomes the text "false" as a string, 0 as a number, and a false bool, no
        // longer undefined, as a variable.
        listed = ConvertOperand(falseBool, to, converted);
    }
    else
    {
        listed = ConvertValue(value, to, converted);
    }
    if (!listed)
    {
        VM_Error(frame, "DoConv :: Execution Error");
        return sp;
    }
    // In these cases the result holds the very reference the entry held, and releasing the entry
    // would free a text still in use. Otherwise the result is independent: a string turned into a
    // double has been parsed by now, and its holder can go.
    const bool retained =
        to == VM_TYPE_VARIABLE || (to == VM_TYPE_STRING && value.Kind() == VALUE_KIND_STRING);
    if (!retained) VM_ReleaseEntry(sp, VM_TYPE_VARIABLE);
    return VM_GrowStack(PushConverted(frame, sp + sizeof(ScriptValue), converted), frame);
}

} // namespace

// Checks that the entry is there before reading it, converts it into a local, and only then gives
// up the old entry and pushes the new one, as the push can write over the same bytes.
uint8_t* DoConv(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    if ((word & kConvObjectModel) != 0) return VM_ObjectModelConv(word, sp, frame);
    const uint32_t from = VM_Type1(word);
    const uint32_t to = VM_Type2(word);
    if (!VM_EntryIs(frame, sp, from)) return VM_MissingEntries(frame, sp, "DoConv");
    // Variables branch off before the operand is resolved, because they have kinds to refuse and
    // report that a typed entry cannot have.
    if (from == VM_TYPE_VARIABLE) return ConvertVariable(to, sp, frame);
    VMOperand operand;
    Converted converted;
    // An unlisted target fails before any holder is made, so the error path has nothing to free.
    if (!VM_ResolveOperand(from, sp, operand) || !ConvertOperand(operand, to, converted))
    {
        VM_Error(frame, "DoConv :: Execution Error");
        return sp;
    }
    // A string converted to a string or a variable keeps its holder, so only the other targets
    // release it.
    const bool retained = to == VM_TYPE_VARIABLE || to == VM_TYPE_STRING;
    if (operand.form == VMForm::String && !retained) VM_ReleaseEntry(sp, from);
    // The result can be larger than its source: an int32 of 4 bytes turned into a 16-byte variable
    // moves `sp` down by 12, hence the check for room after the push.
    return VM_GrowStack(PushConverted(frame, sp + VM_TypeSize(from), converted), frame);
}
