/*
 * Converts script values by switching on their kind, and classifies characters for text parsing.
 * Objects take a detour: F_JS_ToPrimitive calls their valueOf or toString through
 * JS_Object_DefaultValue, and F_JS_ToNumber and F_JS_ToString then run a second time on the
 * primitive that comes back. Both pass a nonzero code from that step straight up to their caller.
 * The 32-bit conversions build on F_JS_ToNumber, and the ToObject pair wraps primitives in new
 * objects whose prototypes come from g_JSWellKnown.
 */
#include "objmodel/JsConvert.h"

#include <bit>
#include <cmath>
#include <limits>

#include "core/CompiledUnit.h"
#include "core/Error.h"
#include "core/ValueNumber.h"
#include "objmodel/JsCall.h"
#include "objmodel/JsContext.h"
#include "objmodel/JsException.h"
#include "objmodel/JsNumberText.h"
#include "objmodel/JsObject.h"
#include "objmodel/JsStandardLibrary.h"
#include "objmodel/UnicodeTable.h"

namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The number arrives by value, so it has been read before the old content of out is released, even
// when out is the very value being converted.
void SetRealResult(ScriptValue* out, double value)
{
    out->Free();
    *out = ScriptValue::Real(value);
}

bool StringOrder(ZxObjectBase* object, int hint)
{
    if (hint == kHintString) return true;
    if (hint == VALUE_KIND_REAL || hint == VALUE_KIND_INT32 || hint == VALUE_KIND_INT64) return false;
    // With no usable hint a Date prefers its text and other objects prefer their number.
    return JS_HasClass(object, "Date");
}

// The number a ToNumber answer holds; an answer left as it was reads as 0.
double NumberIn(const ScriptValue& value)
{
    return value.Kind() == VALUE_KIND_REAL ? value.real : 0.0;
}

void NumberText(ScriptValue* out, double d)
{
    if (std::isnan(d))
    {
        out->SetString("NaN");
        return;
    }
    // This also matches -0, which therefore prints without a sign.
    if (d == 0.0)
    {
        out->SetString("0");
        return;
    }
    if (std::isinf(d))
    {
        out->SetString(d > 0 ? "Infinity" : "-Infinity");
        return;
    }
    char text[kNumberTextBufferSize];
    JS_NumberToText(text, &d, 0, sizeof text);
    out->SetString(text);
}

// ToInt32 and ToUint32 share the integer step: the low 32 bits of the value
// truncated to 64 bits (a magnitude of 2^63 or more gives 0).
int ToLow32(ScriptValue* out, const ScriptValue& value, bool asSigned)
{
    UnitValue number;
    const int code = F_JS_ToNumber(&number, value);
    // On failure out keeps what it held.
    if (code != 0) return code;
    const double x = NumberIn(number);
    uint32_t low = 0;
    // Casting a double outside the int64 range is undefined in C++, so NaN, the infinities and
    // huge values are kept away from the cast and leave low at 0.
    if (!JS_IsNonFinite(x) && x != 0.0 && std::fabs(x) < 9223372036854775808.0)
        low = static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(std::trunc(x))));
    // The same 32 bits are read in two ways: 4294967295 gives -1 as signed, and -1.5 is truncated
    // to -1 and gives 4294967295 as unsigned.
    const double answer =
        asSigned ? static_cast<double>(static_cast<int32_t>(low)) : static_cast<double>(low);
    SetRealResult(out, answer);
    return 0;
}

// The format must take one int, the kind of the value. Undefined and null answer 1 without raising
// anything, which leaves the TypeError to the caller.
int ToObjectOf(ScriptValue* out, const ScriptValue& value, const char* unhandledFormat)
{
    switch (value.Kind())
    {
    case VALUE_KIND_REAL:
    case VALUE_KIND_INT32:
    case VALUE_KIND_INT64:
        // An int32 or int64 is stored as a real, so a Number object holds one kind of primitive
        // whatever it was made from.
        JS_NewPrimitiveObject(*out, "Number", g_JSWellKnown.numberPrototype,
                              ScriptValue::Real(JS_NumberOf(value)));
        return 0;
    case VALUE_KIND_STRING:
        JS_NewStringObject(*out, value);
        return 0;
    case VALUE_KIND_BOOL:
    {
        // The constructor takes a pointer to arguments it could change, so it gets a copy of the
        // const value.
        ScriptValue argument = value;
        JS_NewBooleanObject(*out, nullptr, nullptr, 1, &argument);
        return 0;
    }
    case VALUE_KIND_OBJECT:
        *out = value;
        return 0;
    case VALUE_KIND_UNDEFINED:
    case VALUE_KIND_NULL:
        return 1;
    default:
        Error_Raise(unhandledFormat, static_cast<int>(value.Kind()));
        return 1;
    }
}

} // namespace

bool JS_IsNumberKind(const ScriptValue& value)
{
    const ValueKind kind = value.Kind();
    return kind == VALUE_KIND_REAL || kind == VALUE_KIND_INT32 || kind == VALUE_KIND_INT64;
}

double JS_NumberOf(const ScriptValue& value)
{
    switch (value.Kind())
    {
    case VALUE_KIND_INT32:
        return value.v32;
    case VALUE_KIND_INT64:
        return static_cast<double>(value.v64);
    default:
        // A bool keeps its 0 or 1 in the same field, and F_JS_ToNumber relies on that when it
        // passes bools here. Kinds that hold no number must not be passed.
        return value.real;
    }
}

// ---- ToPrimitive ----

int F_JS_ToPrimitive(ScriptValue* out, const ScriptValue& value, int hint)
{
    // Primitives come back unchanged and the hint has no effect on them; it matters for objects
    // alone.
    switch (value.Kind())
    {
    case VALUE_KIND_REAL:
    case VALUE_KIND_STRING:
    case VALUE_KIND_UNDEFINED:
    case VALUE_KIND_INT32:
    case VALUE_KIND_INT64:
    case VALUE_KIND_NULL:
    case VALUE_KIND_BOOL:
        *out = value;
        return 0;
    case VALUE_KIND_OBJECT:
        if (value.obj == nullptr) return 1;
        return JS_Object_DefaultValue(value.obj, out, hint);
    default:
        Error_Raise("unhandled type for F_JS_ToPrimitive");
        return 1;
    }
}

// Tries valueOf and toString in the order the hint asks for and takes the first primitive answer.
// If neither method gives one, the answer is 1 and out is untouched.
int JS_Object_DefaultValue(ZxObjectBase* object, ScriptValue* out, int hint)
{
    static const char* const kStringOrder[] = {"toString", "valueOf"};
    static const char* const kNumberOrder[] = {"valueOf", "toString"};
    const char* const* order = StringOrder(object, hint) ? kStringOrder : kNumberOrder;
    for (int i = 0; i < 2; ++i)
    {
        UnitValue method;
        JS_Get(object, &method, order[i]);
        // JS_Get's result is not used to detect a throw, so the unwinding state is asked before
        // the fetched method is looked at.
        if (JS_ExceptionUnwinding()) return 2;
        if (method.Kind() != VALUE_KIND_OBJECT || !JS_IsCallable(method)) continue;
        UnitValue answer;
        if (JS_CallFunctionObject(object, &answer, method.obj, 0, nullptr) == 2) return 2;
        // An object as answer is no error: a valueOf that returns its own object just makes the
        // loop go on to toString.
        if (!JS_IsPrimitive(answer)) continue;
        *out = std::move(answer);
        return 0;
    }
    return 1;
}

// ---- ToBoolean, ToNumber, ToInteger, ToInt32, ToUint32 ----

bool JS_ToBoolean(const ScriptValue& value)
{
    switch (value.Kind())
    {
    case VALUE_KIND_REAL:
    case VALUE_KIND_INT32:
    case VALUE_KIND_INT64:
    {
        const double x = JS_NumberOf(value);
        return !(x == 0.0 || std::isnan(x));
    }
    case VALUE_KIND_BOOL:
        return value.real != 0.0;
    case VALUE_KIND_STRING:
    {
        const char* text = value.GetText();
        // Only emptiness counts, so the texts "0" and "false" are both true.
        return text != nullptr && *text != '\0';
    }
    case VALUE_KIND_UNDEFINED:
    case VALUE_KIND_NULL:
        return false;
    case VALUE_KIND_OBJECT:
        // The wrapped value is not consulted: a Boolean object holding false is still true.
        return true;
    default:
        Error_Raise("unhandled type (%d) for JS_ToBoolean", static_cast<int>(value.Kind()));
        return false;
    }
}

int F_JS_ToNumber(ScriptValue* out, const ScriptValue& value)
{
    switch (value.Kind())
    {
    case VALUE_KIND_REAL:
    case VALUE_KIND_BOOL:
    case VALUE_KIND_INT32:
    case VALUE_KIND_INT64:
        SetRealResult(out, JS_NumberOf(value));
        return 0;
    case VALUE_KIND_NULL:
        SetRealResult(out, 0.0);
        return 0;
    case VALUE_KIND_UNDEFINED:
        SetRealResult(out, kNaN);
        return 0;
    case VALUE_KIND_STRING:
        // The parser is given JS_IsWhiteSpace, so changing that test also changes which strings
        // read as numbers.
        SetRealResult(out, Text_ToNumber(value.GetText(), JS_IsWhiteSpace));
        return 0;
    case VALUE_KIND_OBJECT:
    {
        UnitValue primitive;
        const int code = F_JS_ToPrimitive(&primitive, value, kHintNumber);
        if (code != 0) return code;
        // This second call gets a primitive, so it does not come back to this case.
        return F_JS_ToNumber(out, primitive);
    }
    default:
        // Out stays as it was although the code is 0; NumberIn covers that for the integer
        // conversions.
        return 0;
    }
}

// There is no code to return, so a failed ToNumber goes unreported and a holder without a real
// reads as 0.
double F_JS_ToInteger(const ScriptValue& value)
{
    UnitValue number;
    F_JS_ToNumber(&number, value);
    const double x = NumberIn(number);
    if (std::isnan(x)) return 0.0;
    if (x == 0.0 || std::isinf(x)) return x;
    // Rounds toward zero and keeps the sign: -3.7 becomes 3.7, then 3, then -3, and -0.5 becomes
    // -0.
    return std::copysign(std::floor(std::fabs(x)), x);
}

int F_JS_ToInt32(ScriptValue* out, const ScriptValue& value)
{
    return ToLow32(out, value, true);
}

int F_JS_ToUint32(ScriptValue* out, const ScriptValue& value)
{
    return ToLow32(out, value, false);
}

// ---- ToString, ToObject, typeof ----

int F_JS_ToString(ScriptValue* out, const ScriptValue& value)
{
    // Out is emptied before value is read, so the two must not be the same variable. After a
    // nonzero code out is left unset.
    out->Free();
    *out = ScriptValue::Unset();
    switch (value.Kind())
    {
    case VALUE_KIND_REAL:
    case VALUE_KIND_INT32:
    case VALUE_KIND_INT64:
        NumberText(out, JS_NumberOf(value));
        return 0;
    case VALUE_KIND_STRING:
        *out = value;
        return 0;
    case VALUE_KIND_UNDEFINED:
        out->SetString("undefined");
        return 0;
    case VALUE_KIND_NULL:
        out->SetString("null");
        return 0;
    case VALUE_KIND_BOOL:
        out->SetString(value.real != 0.0 ? "true" : "false");
        return 0;
    case VALUE_KIND_OBJECT:
    {
        UnitValue primitive;
        // The string hint puts toString before valueOf, the reverse of what F_JS_ToNumber asks
        // for.
        const int code = F_JS_ToPrimitive(&primitive, value, kHintString);
        if (code != 0) return code;
        return F_JS_ToString(out, primitive);
    }
    default:
        out->SetString("[[unknown]]");
        return 0;
    }
}

int F_JS_ToObject(ScriptValue* out, const ScriptValue& value)
{
    return ToObjectOf(out, value, "unhandled type (%d) for F_JS_ToObject");
}

int F_JS_ArgumentToObject(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // The argument itself: a copy of a string would keep a reference.
    static const ScriptValue kUndefined = ScriptValue::Undefined();
    // A call without arguments is treated as a call with undefined and so answers 1.
    return ToObjectOf(&result, argc > 0 ? args[0] : kUndefined, "Calling ToObject on an unhandled type %d");
}

const char* JS_TypeOf(const ScriptValue& value)
{
    switch (value.Kind())
    {
    case VALUE_KIND_REAL:
    case VALUE_KIND_INT32:
    case VALUE_KIND_INT64:
        return "number";
    case VALUE_KIND_STRING:
        return "string";
    case VALUE_KIND_UNDEFINED:
    case VALUE_KIND_UNSET:
        return "undefined";
    case VALUE_KIND_NULL:
        return "object";
    case VALUE_KIND_BOOL:
        return "boolean";
    case VALUE_KIND_OBJECT:
        // An object counts as a function when it carries a script or a native call routine; one of
        // the two is enough.
        if (value.obj != nullptr && (JS_OwnInternal(value.obj, js_names::kCallScript) != nullptr ||
                                     JS_OwnInternal(value.obj, js_names::kCallCpp) != nullptr))
            return "function";
        return "object";
    default:
        return "[[unknown]]";
    }
}

// ---- character classes ----

bool JS_IsNonFinite(double value)
{
    // All eleven exponent bits are set for the infinities and for NaN, and for no finite double.
    // The mask leaves sign and fraction out.
    return (std::bit_cast<uint64_t>(value) & 0x7FF0000000000000ull) == 0x7FF0000000000000ull;
}

bool JS_IsWhiteSpace(uint32_t c)
{
    // Codes below 161 are settled here without the table, so control characters such as 133 are
    // not white space, although the control category counts further down.
    if (c < 161) return (c >= 9 && c <= 13) || c == 32 || c == 160;
    if (c == 8232) return true;
    // The categories take in more than spaces: U+FEFF, a format character, counts as white space
    // too.
    switch (Unicode_GetCharRecord(c).category)
    {
    case UNICODE_MC:
    case UNICODE_ZS:
    case UNICODE_ZL:
    case UNICODE_ZP:
    case UNICODE_CC:
    case UNICODE_CF:
    case UNICODE_CS:
    case UNICODE_CO:
        return true;
    default:
        return false;
    }
}

int JS_DigitValue(uint32_t character, int radix)
{
    int value = -1;
    if (character >= '0' && character <= '9') value = static_cast<int>(character - '0');
    if (character >= 'a' && character <= 'z') value = static_cast<int>(character - 'a') + 10;
    if (character >= 'A' && character <= 'Z') value = static_cast<int>(character - 'A') + 10;
    // In radix 16, 'f' gives 15 and is accepted, while 'g' gives 16 and becomes -1, as does any
    // character that is no digit or ASCII letter.
    return value >= 0 && value < radix ? value : -1;
}

bool JS_IsDigitOfRadix(uint32_t character, int radix)
{
    return JS_DigitValue(character, radix) >= 0;
}

void JS_NewPrimitiveObject(ScriptValue& out, const char* className, ZxObjectBase* prototype,
                           const ScriptValue& primitive)
{
    JS_NewObject(out);
    ZxObjectBase* object = out.obj;
    JS_SetPrototype(object, prototype);
    JS_SetClass(object, className);
    // The primitive goes under an internal name with no attribute flags. The prototype may still
    // be null if the library has not made it yet.
    object->AddValueProperty(js_names::kPrimitiveValue.text, primitive, 0);
}
